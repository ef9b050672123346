// Shared fixtures of the unit tests at every level: a scratch directory that
// removes itself, a fixed time zone and clock, text files, file locks, the
// message a call throws and the UUIDs of test tasks.  The fixtures of stored
// tasks and of the database sit beside their code (testtask_test.h,
// loadedtasks_test.h), so that a test of the lower layers links none of it.
#ifndef PLOVIK_TESTUTIL_H
#define PLOVIK_TESTUTIL_H

#include <ctime>
#include <string>

#include "Date.h"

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

// Pins the time that Date reads as "now" while it lives; the real clock after.
// Inline, so that only a test that pins the clock links the date code.
class ScopedNow {
 public:
  explicit ScopedNow(time_t now) { Date::setNow(now); }
  ~ScopedNow() { Date::setNow(0); }
  ScopedNow(const ScopedNow&) = delete;
  ScopedNow& operator=(const ScopedNow&) = delete;
};

// Writes `contents` to `path`, replacing it; aborts the test program on failure.
void writeTextFile(const std::string& path, const std::string& contents);
// The whole file, or "" when it cannot be read.
std::string readTextFile(const std::string& path);

// The three data files of the directory, each after a "== <name>" line: one
// text to compare byte for byte before and after a change.
std::string dataFiles(const std::string& dir);

// True when another open file could take the lock on `path` now (a missing
// file is free).
bool lockFree(const std::string& path);

// The message text that `f` throws, or `none` when it throws nothing.
template <class F>
std::string thrownText(F&& f, const std::string& none = "(nothing thrown)") {
  try {
    f();
  } catch (const std::string& message) {
    return message;
  }
  return none;
}

// A UUID made from `n`, so that a test can name the tasks it stores.
std::string testUuid(int n);

#endif
