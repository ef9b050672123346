/*
 * Writes small strings files to a temporary directory, loads them and compares the table with what
 * each line should yield. Together the tests cover parsing, the fallback text of a lookup, and the
 * state a load leaves behind, whether it succeeds or throws.
 */
#include "StringTable.h"

#include <gtest/gtest.h>

#include "testutil.h"

namespace {

std::string failure(StringTable& table, const std::string& file) {
  return thrownText([&] { table.load(file); }, "");
}

TEST(StringTable, ReadsNumberedTexts) {
  ScopedTempDir dir;
  writeTextFile(dir.file("strings.xx"),
                "# a comment line\n"
                "100 Erreur inconnue.\n"
                "  \t 201   ajouter  \t # the add command\n"
                "202 first\n"
                "202 second wins\n"
                "203\n"
                "204# text after the hash is gone\n"
                "205\ttab-is-no-separator\n"
                "\n"
                "word text without a number\n"
                "-5 negative\n"
                "300 crlf\r\n"
                "2147483647 last");
  StringTable table;
  table.load(dir.file("strings.xx"));

  using Entries = std::map<int32_t, std::string>;
  // The later 202 overwrites the earlier one. 203, 204 and 205 are absent because no blank is left
  // in their lines after comments and ends are cut. The carriage return stays in 300, since only
  // blanks and tabs are trimmed.
  Entries expected = {
      {100, "Erreur inconnue."}, {201, "ajouter"},  {202, "second wins"},
      {0, "text without a number"}, {-5, "negative"}, {300, "crlf\r"},
      {2147483647, "last"},
  };
  // The cast picks the comparison of the base map, so an entry too many fails as well as a missing
  // one.
  EXPECT_EQ(expected, static_cast<const Entries&>(table));
  EXPECT_EQ("ajouter", table.get(201, "add"));
  EXPECT_EQ("done", table.get(208, "done"));
}

TEST(StringTable, GetNeverAdds) {
  StringTable table;
  EXPECT_EQ("Unknown error.", table.get(100, "Unknown error."));
  EXPECT_EQ("x", table.get(104, "x"));
  EXPECT_TRUE(table.empty());
}

TEST(StringTable, LoadReplacesTheWholeTable) {
  ScopedTempDir dir;
  writeTextFile(dir.file("one"), "1 a\n2 b\n");
  writeTextFile(dir.file("two"), "2 c\n");
  writeTextFile(dir.file("empty"), "");

  StringTable table;
  table.load(dir.file("one"));
  table.load(dir.file("two"));
  // One entry, not two: number 1 from the first file must not survive the second load.
  EXPECT_EQ(1u, table.size());
  EXPECT_EQ("c", table.get(2, "-"));
  EXPECT_EQ("-", table.get(1, "-"));

  table.load(dir.file("empty"));
  EXPECT_TRUE(table.empty());

  // A missing file leaves the table empty too.
  table.load(dir.file("one"));
  // The table holds two entries at this point, so finding it empty afterwards shows that load
  // clears before it tries to read.
  EXPECT_EQ("Could not read string file '" + dir.file("missing") + "'",
            failure(table, dir.file("missing")));
  EXPECT_TRUE(table.empty());
}

}  // namespace
