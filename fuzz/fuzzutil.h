// Helpers shared by the fuzzing programs: a private scratch directory,
// silenced standard output and the split of one input into parts.
#ifndef PLOVIK_FUZZUTIL_H
#define PLOVIK_FUZZUTIL_H

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

inline std::string& scratchPath() {
  static std::string path;
  return path;
}

inline void removeScratch() {
  if (!scratchPath().empty()) nftw(scratchPath().c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// A fresh directory of this process (in memory where the system has
// /dev/shm, since the database syncs every write), removed at exit.
inline const std::string& scratchDir() {
  std::string& path = scratchPath();
  if (path.empty()) {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    if (const char* tmp = getenv("PLOVIK_FUZZ_TMP")) base = tmp;
    std::string pattern = base + "/plovik-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) abort();
    path = pattern;
    atexit(removeScratch);
  }
  return path;
}

inline void writeFile(const std::string& path, const std::string& contents) {
  FILE* out = fopen(path.c_str(), "w");
  if (!out) abort();
  if (!contents.empty() && fwrite(contents.data(), 1, contents.size(), out) != contents.size())
    abort();
  fclose(out);
}

// The reports, questions and notices that the code under test writes to
// standard output would drown the fuzzer's own lines on standard error.
inline void silenceStdout() {
  fflush(stdout);
  int null = open("/dev/null", O_WRONLY);
  if (null < 0) abort();
  dup2(null, STDOUT_FILENO);
  close(null);
}

// The input split at every byte `separator`; empty pieces are kept, and no
// input gives no pieces.
inline std::vector<std::string> split(const uint8_t* data, size_t size, char separator) {
  std::vector<std::string> pieces;
  if (size == 0) return pieces;
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || text[i] == separator) {
      pieces.emplace_back(text + start, i - start);
      start = i + 1;
    }
  }
  return pieces;
}

}  // namespace fuzz

#endif
