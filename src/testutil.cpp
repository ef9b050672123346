/*
 * Uses POSIX calls to set up directories, time zones, text files and lock probes for tests, with
 * the scoped classes undoing in the destructor what the constructor did.
 */
#include "testutil.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScopedTempDir::ScopedTempDir() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/plovik-test-XXXXXX";
  // mkdtemp writes the final name over the X characters, so it needs the string's own buffer.
  if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
  mPath = pattern;
}

ScopedTempDir::~ScopedTempDir() {
  std::string cmd = "rm -rf '" + mPath + "'";
  if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", mPath.c_str());
}

ScopedTZ::ScopedTZ(const std::string& zone) {
  const char* old = getenv("TZ");
  // An unset TZ and an empty one are kept apart, as the destructor must unset the first and
  // restore the second.
  mHad = old != nullptr;
  if (mHad) mOld = old;
  setenv("TZ", zone.c_str(), 1);
  tzset();
}

ScopedTZ::~ScopedTZ() {
  if (mHad)
    setenv("TZ", mOld.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

void writeTextFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) {
    fprintf(stderr, "could not write %s\n", path.c_str());
    abort();
  }
}

std::string readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string dataFiles(const std::string& dir) {
  std::string text;
  for (const char* name : {"pending.data", "completed.data", "undo.data"})
    text += std::string("== ") + name + "\n" + readTextFile(dir + "/" + name);
  return text;
}

bool lockFree(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR);
  if (fd < 0) return true;
  // The lock belongs to the open file, so this fresh descriptor competes even with a lock held by
  // the same process; closing it drops a lock gained here.
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

std::string testUuid(int n) {
  char text[40];
  snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}
