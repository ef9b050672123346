/*
 * Wraps mkdir, rmdir and readdir around the path held in data. Both public listings run through
 * one static helper, which appends to a shared vector as it descends; failures come back as false
 * or as an empty list, not as exceptions.
 */
#include "Directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

Directory::Directory() = default;

Directory::Directory(const Directory& other) = default;

Directory::Directory(const File& other) : File(other) {}

Directory::Directory(const Path& other) : File(other) {}

Directory::Directory(const std::string& in) : File(in) {}

Directory& Directory::operator=(const Directory& other) = default;

Directory::~Directory() = default;

bool Directory::create() { return create(0755); }

// The parent must exist, and an existing directory also gives false.
bool Directory::create(mode_t mode) { return mkdir(data.c_str(), mode) == 0; }

bool Directory::remove() { return rmdir(data.c_str()) == 0; }

std::vector<std::string> Directory::list() {
  std::vector<std::string> results;
  list(data, results, false);
  return results;
}

std::vector<std::string> Directory::listRecursive() {
  std::vector<std::string> results;
  list(data, results, true);
  return results;
}

void Directory::list(const std::string& base, std::vector<std::string>& results,
                     bool recursive) {
  DIR* dir = opendir(base.c_str());
  if (!dir) return;
  while (struct dirent* entry = readdir(dir)) {
    // Without this, recursion would enter the same directory again through ".".
    if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
    std::string path = base + "/" + entry->d_name;
    // An entry type that the file system does not report counts as a file.
    if (recursive && entry->d_type == DT_DIR)
      list(path, results, true);
    else
      results.push_back(path);
  }
  // Reached after the subdirectories are done, so a deep tree holds one open handle per level.
  closedir(dir);
}
