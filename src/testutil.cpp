#include "testutil.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Context.h"

// Each unit-test program has its own global context.
Context context;

ScopedTempDir::ScopedTempDir() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/plovik-test-XXXXXX";
  if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
  mPath = pattern;
}

ScopedTempDir::~ScopedTempDir() {
  std::string cmd = "rm -rf '" + mPath + "'";
  if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", mPath.c_str());
}

ScopedTZ::ScopedTZ(const std::string& zone) {
  const char* old = getenv("TZ");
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
