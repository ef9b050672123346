/*
 * Turns location settings into directory names and tells whether two paths reach one file. The
 * name helpers work on the text alone, while the comparison asks stat, which follows symbolic
 * links.
 */
#include "locations.h"

#include <sys/stat.h>

#include "text.h"

std::vector<std::string> dataDirectories(const std::string& location) {
  std::vector<std::string> pieces;
  split(pieces, location, ',');
  // One empty piece keeps a caller's loop over the directories running once, even when split
  // yields nothing.
  if (pieces.empty()) pieces.emplace_back();
  return pieces;
}

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {

bool sameInode(const std::string& left, const std::string& right) {
  struct stat l, r;
  return stat(left.c_str(), &l) == 0 && stat(right.c_str(), &r) == 0 && l.st_dev == r.st_dev &&
         l.st_ino == r.st_ino;
}

bool exists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

std::string baseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool sameFile(const std::string& left, const std::string& right) {
  // Inodes decide only when both exist; a link whose target is missing counts as missing here,
  // since stat follows it.
  if (exists(left) && exists(right)) return sameInode(left, right);
  // Writing the one that is missing would create it beside the other name.
  return baseName(left) == baseName(right) && sameInode(directoryOf(left), directoryOf(right));
}
