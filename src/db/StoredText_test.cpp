// A mapped text: the file's bytes, a lock that goes with its descriptor,
// and no mapping of a file that is no longer the one locked.
#include "StoredText.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "testutil.h"

namespace {

TEST(StoredText, MapsTheLockedFileAndLeavesTheLockToItsDescriptor) {
  ScopedTempDir dir;
  const std::string file = dir.file("pending.data");
  for (const std::string& contents : {std::string("[a:\"1\"]\n[b:\"2\"]\n"), std::string(),
                                     std::string(70000, 'x')}) {
    SCOPED_TRACE(contents.size());
    writeTextFile(file, contents);
    const int fd = open(file.c_str(), O_RDWR);
    ASSERT_EQ(0, flock(fd, LOCK_EX | LOCK_NB));
    StoredText text;
    ASSERT_TRUE(text.map(fd, file));
    EXPECT_EQ(contents, text.view());
    close(fd);
    // The mapping outlives the descriptor, but not its lock.
    EXPECT_TRUE(lockFree(file));
    StoredText moved(std::move(text));
    EXPECT_EQ(contents, moved.view());
    EXPECT_EQ(contents, moved.release());
    EXPECT_EQ("", moved.view());
  }
}

TEST(StoredText, RefusesAFileThatIsNoLongerTheOneLocked) {
  ScopedTempDir dir;
  const std::string file = dir.file("pending.data");
  writeTextFile(file, "[a:\"old\"]\n");
  const int fd = open(file.c_str(), O_RDWR);
  writeTextFile(dir.file("other"), "[a:\"new\"]\n");
  ASSERT_EQ(0, std::rename(dir.file("other").c_str(), file.c_str()));
  StoredText text;
  EXPECT_FALSE(text.map(fd, file));
  EXPECT_EQ("", text.view());
  close(fd);
}

}  // namespace
