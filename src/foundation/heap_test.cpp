#include "heap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool hugePagesOff() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  std::getline(setting, text);
  return text.empty() || text.find("[never]") != std::string::npos;
}

// The VmFlags of the mapping of /proc/self/smaps that holds `address`.
std::string flagsAt(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.compare(0, 8, "VmFlags:") == 0) {
      return line;
    }
  }
  return "";
}

TEST(Heap, ReservedGrowthIsMarkedForHugePagesAndStaysUsable) {
#if defined(__SANITIZE_ADDRESS__)
  // Under the sanitizer's allocator nothing is done.
  EXPECT_FALSE(preferHugePages());
  GTEST_SKIP() << "the sanitizer's allocator has no brk heap";
#endif
  if (hugePagesOff()) GTEST_SKIP() << "transparent huge pages are off";
  ASSERT_TRUE(preferHugePages(std::size_t(64) << 20));

  // Past what the heap held before, its blocks lie in a marked range.
  void* small[256];
  for (void*& each : small) ASSERT_NE(each = malloc(32 * 1024), nullptr);
  EXPECT_NE(flagsAt(small[255]).find(" hg"), std::string::npos) << flagsAt(small[255]);

  // Blocks beyond the reserve, and large ones, still come and go.
  for (int round = 0; round < 2; ++round) {
    void* blocks[40];
    for (void*& each : blocks) {
      each = malloc(4 << 20);
      ASSERT_NE(each, nullptr);
      memset(each, round, 4 << 20);
    }
    for (void* each : blocks) free(each);
  }
  for (void* each : small) free(each);
}

TEST(Heap, RefusesAReserveTheAllocatorCannotTake) {
  EXPECT_FALSE(preferHugePages(std::size_t(4) << 30));
}

}  // namespace
