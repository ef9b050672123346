/*
 * Runs Directory against real directories below a ScopedTempDir, covering creation, removal, both
 * listings and conversion from the related path types.
 */
#include "Directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "testutil.h"

namespace {

// Directory order is up to the file system, so listings are sorted before they are compared.
std::vector<std::string> sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

TEST(Directory, CreateAndRemove) {
  ScopedTempDir dir;
  // The umask clears bits from the mode given to mkdir, so it is fixed at 022, which leaves 0755
  // whole, and restored below.
  mode_t old = umask(022);

  Directory open(dir.file("open"));
  EXPECT_TRUE(open.create());
  EXPECT_TRUE(open.is_directory());
  EXPECT_EQ(0755u, open.mode() & 0777);
  EXPECT_FALSE(open.create());

  Directory closed(dir.file("closed"));
  EXPECT_TRUE(closed.create(0700));
  EXPECT_EQ(0700u, closed.mode() & 0777);
  umask(old);

  writeTextFile(dir.file("open/f"), "");
  // Refused while f is inside; the same call succeeds once the file is gone.
  EXPECT_FALSE(open.remove());
  EXPECT_TRUE(File::remove(dir.file("open/f")));
  EXPECT_TRUE(open.remove());
  EXPECT_FALSE(open.exists());

  // The parent "a" does not exist, and create() does not make it.
  EXPECT_FALSE(Directory(dir.file("a/b")).create());
}

TEST(Directory, Listings) {
  ScopedTempDir dir;
  Directory top(dir.path());
  EXPECT_TRUE(top.list().empty());
  EXPECT_TRUE(top.listRecursive().empty());
  // A missing directory lists as empty.
  EXPECT_TRUE(Directory(dir.file("missing")).list().empty());

  ASSERT_TRUE(Directory(dir.file("sub")).create());
  ASSERT_TRUE(Directory(dir.file("sub/deeper")).create());
  ASSERT_TRUE(Directory(dir.file("empty")).create());
  writeTextFile(dir.file("a"), "");
  writeTextFile(dir.file("sub/b"), "");
  writeTextFile(dir.file("sub/deeper/c"), "");

  EXPECT_EQ((std::vector<std::string>{dir.file("a"), dir.file("empty"), dir.file("sub")}),
            sorted(top.list()));
  EXPECT_EQ((std::vector<std::string>{dir.file("a"), dir.file("sub/b"), dir.file("sub/deeper/c")}),
            sorted(top.listRecursive()));
}

TEST(Directory, Construction) {
  EXPECT_EQ(Path::expand("~/d"), Directory("~/d").data);
  Directory d(File("/x"));
  Directory e = d;
  EXPECT_EQ("/x", Directory(Path(e)).data);
}

}  // namespace
