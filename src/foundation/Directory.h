// A File that is a directory: made with mkdir, removed with rmdir, listed.
#ifndef PLOVIK_DIRECTORY_H
#define PLOVIK_DIRECTORY_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "File.h"

class Directory : public File {
 public:
  Directory();
  Directory(const Directory& other);
  Directory(const File& other);
  Directory(const Path& other);
  // Holds the expanded path.
  Directory(const std::string& in);
  Directory& operator=(const Directory& other);
  virtual ~Directory();

  // mkdir with mode 0755.
  virtual bool create();
  // mkdir with the given mode (before the umask).
  bool create(mode_t mode);
  // rmdir: the directory must be empty.
  virtual bool remove();

  // Every entry but "." and "..", as data + "/" + name, in directory order.
  std::vector<std::string> list();
  // Every entry below the directory that is not itself a directory.
  std::vector<std::string> listRecursive();

 private:
  static void list(const std::string& base, std::vector<std::string>& results, bool recursive);
};

#endif
