// The data files of a directory at the level of descriptors: their names,
// whole reads, positioned writes and sizes.  datafiles.cpp is the one place
// that locks, syncs, renames and truncates them.  The files and the order
// of the steps of a change: doc/data-files.md.
#ifndef PLOVIK_DATAFILES_H
#define PLOVIK_DATAFILES_H

#include <sys/types.h>

#include <set>
#include <string>

const char kPendingName[] = "pending.data";
const char kCompletedName[] = "completed.data";
const char kUndoName[] = "undo.data";
const char kJournalName[] = "commit.journal";
const char kNewSuffix[] = ".new";
const char kJournalHeader[] = "plovik journal 1\n";
const char kJournalTrailer[] = "end\n";

// ---- Descriptor helpers: none of them throws. ----

// Reads the whole open file into `out`; false (and `out` empty) on failure.
bool readAll(int fd, std::string& out);
bool readFileByName(const std::string& file, std::string& out);
bool writeAt(int fd, const std::string& data, off_t offset);
// The size of the open file, or -1.
off_t sizeOf(int fd);
bool isDataName(const std::string& name);

class Location;
// The descriptor that `location` holds for the data file of this name.
int& descriptorOf(Location& location, const std::string& name);

// ---- The steps of a journalled change ----

// Makes the entries of the directory durable: the files created, renamed
// or removed in it.  False, with errno set, when it cannot; a file system
// that cannot sync a directory at all (EINVAL) counts as done.
bool syncDirectory(const std::string& dir);
// Removes the journal for good, the removal synced.
void removeJournal(const std::string& journal, const std::string& dir);
// The file that a write of the data file `path` goes to: the file itself,
// or the one a symbolic link leads to.
std::string writeTarget(const std::string& path);
// Syncs the directory of each file once, failures aside: a change stands
// once its renames are made.
void syncDirectoriesOf(const std::set<std::string>& files);
// Removes the replacement files that a process killed while it wrote them
// left beside the data file `path` (or beside the file its link leads to).
void removeLeftover(const std::string& path);
// Opens a replacement file that is already there and, when `locking`,
// takes its lock; -1 when it is not there.
int openReplacement(const std::string& temp, bool locking);
bool renameOver(const std::string& from, const std::string& to);
// Cuts the file back to `offset`, writes `bytes` there and syncs the data.
bool rewriteFrom(int fd, off_t offset, const std::string& bytes);
// Closes the descriptor `held` and holds `fd` in its place.
void replaceDescriptor(int& held, int fd);

#endif
