/*
 * Checks path expansion, splitting, access tests and globbing against the running user's own
 * password entry and real files in temporary directories. The expected home directory is read from
 * the password database, so the cases hold for whichever user runs them. Expansion and splitting
 * go through tables of inputs, with the input printed on a mismatch.
 */
#include "Path.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "testutil.h"

namespace {

// The entry lives in storage the library may reuse on the next lookup, and expand() makes lookups
// of its own, so callers copy the strings they need.
struct passwd* me() { return getpwuid(getuid()); }

TEST(Path, ExpandUsesThePasswordEntry) {
  // Ends the test at once when the user has no entry, because the next lines dereference it.
  ASSERT_NE(nullptr, me());
  const std::string home = me()->pw_dir;
  const std::string user = me()->pw_name;

  struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"~", home},
      {"~/.plovikrc", home + "/.plovikrc"},
      {"a~/b", "a" + home + "/b"},
      {"~" + user + "/x", home + "/x"},
      {"/tmp/~" + user + "/y", "/tmp/" + home + "/y"},
      // Only the first "~" counts.
      {"~/a~/b", home + "/a~/b"},
      // Left alone: no "~", an unknown user, or no "/" after the name.
      {"/a/b", "/a/b"},
      {"", ""},
      {"~nosuchuser-plovik/x", "~nosuchuser-plovik/x"},
      {"/tmp/~x", "/tmp/~x"},
      {"~" + user, "~" + user},
      {"a~", "a~"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, Path::expand(c.in)) << c.in;
}

TEST(Path, ExpandIgnoresHome) {
  // HOME may point anywhere; the password entry decides.
  const char* old = getenv("HOME");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("HOME", "/nowhere-plovik", 1);
  std::string expanded = Path::expand("~/x");
  // HOME is put back before the check, so a mismatch cannot affect later tests; if it was unset it
  // is removed again, not left as an empty value.
  if (old)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
  EXPECT_EQ(std::string(me()->pw_dir) + "/x", expanded);
}

TEST(Path, ConstructionExpandsAndCopies) {
  Path p("~/a");
  EXPECT_EQ(Path::expand("~/a"), p.data);
  EXPECT_EQ(p.data, static_cast<std::string>(p));
  Path q;
  EXPECT_EQ("", q.data);
  q = p;
  // Path(q) runs the copy constructor, which takes data as it stands, without expanding it again.
  EXPECT_EQ(p.data, Path(q).data);
}

TEST(Path, Parts) {
  struct {
    const char* in;
    const char* name;
    const char* parent;
    const char* extension;
  } cases[] = {
      {"/a/b.txt", "b.txt", "/a", "txt"},
      {"/a/b/", "", "/a/b", ""},
      {"/a", "a", "", ""},
      {"plain", "plain", "", ""},
      {"", "", "", ""},
      // The last "." anywhere, also in a directory name.
      {"/a.b/c", "c", "/a.b", "b/c"},
  };
  for (const auto& c : cases) {
    // No input here holds a "~", so the constructor stores each one unchanged.
    Path p(c.in);
    EXPECT_EQ(c.name, p.name()) << c.in;
    EXPECT_EQ(c.parent, p.parent()) << c.in;
    EXPECT_EQ(c.extension, p.extension()) << c.in;
  }
}

TEST(Path, AccessTests) {
  ScopedTempDir dir;
  writeTextFile(dir.file("f"), "x");

  Path file(dir.file("f"));
  EXPECT_TRUE(file.exists());
  EXPECT_TRUE(file.readable());
  EXPECT_TRUE(file.writable());
  EXPECT_FALSE(file.executable());
  EXPECT_FALSE(file.is_directory());
  EXPECT_TRUE(file.is_absolute());

  EXPECT_TRUE(Path(dir.path()).is_directory());

  Path missing(dir.file("missing"));
  EXPECT_FALSE(missing.exists());
  EXPECT_FALSE(missing.readable());
  EXPECT_FALSE(missing.is_directory());

  EXPECT_FALSE(Path().is_absolute());
  EXPECT_FALSE(Path("relative/x").is_absolute());
}

TEST(Path, Glob) {
  ScopedTempDir dir;
  for (const char* name : {"pending.data", "completed.data", "undo.txt"})
    writeTextFile(dir.file(name), "");

  // glob sorts its matches by name, so "completed.data" comes first although it is written second.
  std::vector<std::string> expected = {dir.file("completed.data"), dir.file("pending.data")};
  EXPECT_EQ(expected, Path::glob(dir.path() + "/*.data"));
  // Braces expand in their own order.
  std::vector<std::string> braced = {dir.file("pending.data"), dir.file("undo.txt")};
  EXPECT_EQ(braced, Path::glob(dir.path() + "/{pending.data,undo.txt}"));
  EXPECT_TRUE(Path::glob(dir.path() + "/*.nothing").empty());
  // A directory that does not exist gives the same empty list as a pattern without matches.
  EXPECT_TRUE(Path::glob(dir.file("missing-dir") + "/*").empty());
}

}  // namespace
