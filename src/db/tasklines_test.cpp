// Whether the writer writes a stored line again as it stands, against the
// record parser and writer themselves.
#include "tasklines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Record.h"

namespace {

// What the parser and the writer make of the line; false where the parser
// refuses it.
bool writtenAlike(const std::string& line) {
  Record record;
  try {
    record.parse(line);
  } catch (const std::string&) {
    return false;
  }
  return record.composeF4() == line + "\n";
}

TEST(TaskLines, ALineComposesAsStoredExactlyWhenTheWriterWritesIt) {
  const struct {
    const char* name;
    std::string line;
    bool alike;
  } cases[] = {
      {"plain", "[description:\"a b\" status:\"pending\" uuid:\"u1\"]", true},
      {"the escapes the writer writes",
       "[description:\"say &dquot;hi&dquot; &open;x&close; a&tab;b\" uuid:\"u1\"]", true},
      {"an & that is no escape", "[description:\"fish &amp; chips & co;\" uuid:\"u1\"]", true},
      {"an older escape", "[description:\"say &quot;hi&quot;\" uuid:\"u1\"]", false},
      {"an older comma", "[description:\"a&comma; b\" uuid:\"u1\"]", false},
      {"a raw tab", "[description:\"a\tb\" uuid:\"u1\"]", false},
      {"a raw open bracket", "[description:\"a[b\" uuid:\"u1\"]", false},
      {"names out of order", "[uuid:\"u1\" description:\"x\"]", false},
      {"a repeated name", "[description:\"x\" description:\"y\" uuid:\"u1\"]", false},
      {"an empty value", "[annotation_1:\"\" description:\"x\" uuid:\"u1\"]", false},
      {"two blanks", "[description:\"x\"  uuid:\"u1\"]", false},
      {"a blank before the end", "[description:\"x\" uuid:\"u1\" ]", false},
      {"a name with a dot", "[a.b:\"x\" uuid:\"u1\"]", false},
      {"no tokens", "[]", false},
      {"no brackets", "description:\"x\"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.alike, composesAsStored(c.line)) << c.name;
    EXPECT_EQ(c.alike, writtenAlike(c.line)) << c.name << " (the parser and writer)";
  }
}

// Values of the bytes that escapes are made of, and names in and out of
// order: the answer is the parser's and writer's every time.
TEST(TaskLines, GeneratedLinesComposeAsStoredAsTheWriterSays) {
  std::mt19937 random(7);
  const std::string bytes = "&;adquotpenclsbmq \t[x";
  const char* names[] = {"annotation_1", "description", "due", "project", "uuid"};
  int alike = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string line = "[";
    const int tokens = 1 + static_cast<int>(random() % 3);
    for (int t = 0; t < tokens; ++t) {
      if (t) line += ' ';
      line += names[random() % 5];
      line += ":\"";
      const int length = static_cast<int>(random() % 9);
      for (int i = 0; i < length; ++i) line += bytes[random() % bytes.size()];
      line += '"';
    }
    line += ']';
    const bool expected = writtenAlike(line);
    alike += expected;
    ASSERT_EQ(expected, composesAsStored(line)) << line;
  }
  // Both answers came up often.
  EXPECT_GT(alike, 1000);
  EXPECT_LT(alike, 19000);
}

}  // namespace
