/*
 * Runs File against real files, with a temporary directory for each test that touches the disk.
 * Contents are planted with writeTextFile and inspected with readTextFile, so an error in File's
 * reading cannot hide one in its writing. The cases go from reading by name to writing, failures,
 * object methods and construction.
 */
#include "File.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "testutil.h"

namespace {

// An empty file has no lines, while two bare line feeds make two empty ones.
TEST(File, ReadEndsEveryLine) {
  ScopedTempDir dir;
  struct {
    const char* stored;
    const char* read;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb", "a\nb\n", {"a", "b"}},
      {"a\nb\n", "a\nb\n", {"a", "b"}},
      {"", "", {}},
      {"\n\n", "\n\n", {"", ""}},
      // A carriage return is part of its line.
      {"a\r\nb\r\n", "a\r\nb\r\n", {"a\r", "b\r"}},
  };
  for (const auto& c : cases) {
    writeTextFile(dir.file("f"), c.stored);
    EXPECT_EQ(c.read, File::read(dir.file("f"))) << c.stored;
    std::vector<std::string> lines;
    EXPECT_TRUE(File::read(dir.file("f"), lines));
    EXPECT_EQ(c.lines, lines) << c.stored;
  }
}

TEST(File, ReadReplacesWhatTheCallerHeld) {
  ScopedTempDir dir;
  writeTextFile(dir.file("f"), "new\n");

  std::string contents = "stale\n";
  EXPECT_TRUE(File::read(dir.file("f"), contents));
  EXPECT_EQ("new\n", contents);

  std::vector<std::string> lines = {"stale"};
  EXPECT_TRUE(File::read(dir.file("f"), lines));
  EXPECT_EQ(std::vector<std::string>{"new"}, lines);

  // Both are filled again, since a failed read must also clear what the caller held.
  contents = "stale\n";
  lines = {"stale"};
  EXPECT_FALSE(File::read(dir.file("missing"), contents));
  EXPECT_FALSE(File::read(dir.file("missing"), lines));
  EXPECT_EQ("", contents);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ("", File::read(dir.file("missing")));
}

// fopen with "r" can succeed on a directory, so the failure has to be noticed in the read itself.
TEST(File, ReadOfADirectoryFails) {
  ScopedTempDir dir;
  std::string contents;
  EXPECT_FALSE(File::read(dir.path(), contents));
  EXPECT_EQ("", contents);
}

TEST(File, ReadTakesTheNameAsGiven) {
  // "~/a" names the file "a" in a directory "~" of the working directory.
  ScopedTempDir dir;
  ASSERT_EQ(0, mkdir(dir.file("~").c_str(), 0700));
  writeTextFile(dir.file("~/a"), "local");

  char cwd[PATH_MAX];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  std::string contents = File::read("~/a");
  // The working directory belongs to the whole process, so it is put back before the result is
  // checked.
  ASSERT_EQ(0, chdir(cwd));
  EXPECT_EQ("local\n", contents);
}

TEST(File, WriteAndAppendRoundTrip) {
  ScopedTempDir dir;
  const std::string f = dir.file("f");

  EXPECT_TRUE(File::write(f, "one\ntwo"));
  EXPECT_EQ("one\ntwo", readTextFile(f));
  // The shorter text shows that "w" drops the old contents: no tail of "one\ntwo" may remain.
  EXPECT_TRUE(File::write(f, "x"));
  EXPECT_EQ("x", readTextFile(f));

  std::vector<std::string> lines = {"a", "", "b"};
  EXPECT_TRUE(File::write(f, lines));
  EXPECT_EQ("a\n\nb\n", readTextFile(f));
  EXPECT_TRUE(File::write(f, lines, false));
  EXPECT_EQ("ab", readTextFile(f));

  // The file holds "ab" from the write above, and both appends add behind it.
  EXPECT_TRUE(File::append(f, "+"));
  EXPECT_TRUE(File::append(f, lines, true));
  EXPECT_EQ("ab+a\n\nb\n", readTextFile(f));

  const std::string fresh = dir.file("fresh");
  EXPECT_TRUE(File::append(fresh, std::vector<std::string>{"c", "d"}, false));
  EXPECT_EQ("cd", readTextFile(fresh));

  // No byte is written here; opening with "w" is what empties the file.
  EXPECT_TRUE(File::write(f, ""));
  EXPECT_EQ("", readTextFile(f));
}

TEST(File, WriteReportsEveryFailure) {
  ScopedTempDir dir;
  const std::string nowhere = dir.file("missing-dir/f");
  // These need no special device, so they run before the skip below can end the test.
  EXPECT_FALSE(File::write(nowhere, "x"));
  EXPECT_FALSE(File::append(nowhere, "x"));
  EXPECT_FALSE(File::write(dir.path(), "x"));

  // /dev/full opens, then refuses every byte as a full disk would: the
  // small text fails only at the flush, the large one already in fwrite.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string large(1 << 20, 'x');
  std::vector<std::string> lines = {"a", "b"};
  EXPECT_FALSE(File::write("/dev/full", "x"));
  EXPECT_FALSE(File::write("/dev/full", large));
  EXPECT_FALSE(File::write("/dev/full", lines));
  EXPECT_FALSE(File::append("/dev/full", "x"));
  EXPECT_FALSE(File::append("/dev/full", lines, false));
}

TEST(File, ObjectOperations) {
  ScopedTempDir dir;
  writeTextFile(dir.file("f"), "12345");

  File f(dir.file("f"));
  EXPECT_EQ(5u, f.size());
  EXPECT_TRUE(S_ISREG(f.mode()));
  EXPECT_TRUE(f.create());
  EXPECT_EQ(0u, f.size());
  EXPECT_TRUE(f.remove());
  EXPECT_FALSE(f.exists());
  // Once the file is gone, a second remove() reports false, and size() and mode() fall back to 0
  // because stat fails.
  EXPECT_FALSE(f.remove());
  EXPECT_EQ(0u, f.size());
  EXPECT_EQ(0u, f.mode());

  EXPECT_TRUE(File::create(dir.file("g")));
  EXPECT_EQ("", readTextFile(dir.file("g")));
  EXPECT_TRUE(File::remove(dir.file("g")));
  EXPECT_FALSE(File::remove(dir.file("g")));
  EXPECT_FALSE(File::create(dir.file("missing-dir/g")));
}

TEST(File, ConstructionExpands) {
  EXPECT_EQ(Path::expand("~/x"), File("~/x").data);
  // A Path that is already expanded must come through unchanged.
  EXPECT_EQ(Path::expand("~/x"), File(Path("~/x")).data);
  File f("/a");
  File g = f;
  EXPECT_EQ("/a", g.data);
}

}  // namespace
