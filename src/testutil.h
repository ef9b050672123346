// Shared fixtures of the unit tests: a scratch directory that removes itself,
// a fixed time zone, and a text file writer.
#ifndef PLOVIK_TESTUTIL_H
#define PLOVIK_TESTUTIL_H

#include <string>

// A fresh directory under $TMPDIR (or /tmp), removed with its contents when
// the fixture goes out of scope.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return mPath; }
  // The path of `name` inside the directory.
  std::string file(const std::string& name) const { return mPath + "/" + name; }

 private:
  std::string mPath;
};

// Sets TZ for the life of the object and restores the previous value after.
class ScopedTZ {
 public:
  explicit ScopedTZ(const std::string& zone);
  ~ScopedTZ();
  ScopedTZ(const ScopedTZ&) = delete;
  ScopedTZ& operator=(const ScopedTZ&) = delete;

 private:
  bool mHad;
  std::string mOld;
};

// Writes `contents` to `path`, replacing it; aborts the test program on failure.
void writeTextFile(const std::string& path, const std::string& contents);
// The whole file, or "" when it cannot be read.
std::string readTextFile(const std::string& path);

#endif
