// File-system names as the application context reads them from settings.
#ifndef PLOVIK_LOCATIONS_H
#define PLOVIK_LOCATIONS_H

#include <string>
#include <vector>

// The directories of a data location, split at ",", at least one (an empty
// location gives "", so that the database names the missing directory).
std::vector<std::string> dataDirectories(const std::string& location);

// The directory part of a path: "." for a bare name, "/" for a name at the
// root.
std::string directoryOf(const std::string& path);

// True when both names reach the same file: the same device and inode, or,
// while either does not exist yet, the same name in the same directory.
bool sameFile(const std::string& left, const std::string& right);

#endif
