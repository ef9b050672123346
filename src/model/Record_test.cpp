#include "Record.h"

#include <gtest/gtest.h>

#include "Context.h"
#include "testutil.h"

extern Context context;

namespace {

std::string parseError(const std::string& line) {
  Record record;
  return thrownText([&] { record.parse(line); }, "no error");
}

TEST(RecordRoundTrip, TrickyValuesComeBackUnchanged) {
  const char* values[] = {
      "say \"hi\"",
      "[bracketed] and ]reversed[",
      "a, b, c",
      "key:value:more",
      "tab\there",
      "R&D and &amp; and a lone &",
      "ünïcödé ✓ 日本語",
      // Backslashes: inside, doubled, before a quote, and at the very end,
      // where they used to run into the next attribute.
      "C:\\path\\to",
      "two \\\\ backslashes",
      "before \\\" a quote",
      "ends in a backslash\\",
      "\\",
      "'single' quotes",
  };
  for (const char* value : values) {
    Record record;
    record.set("description", value);
    record.set("status", "pending");
    record.set("uuid", "u");
    const std::string line = record.composeF4();
    ASSERT_EQ('\n', line.back());

    Record back;
    back.parse(line.substr(0, line.size() - 1));
    EXPECT_EQ(value, back.get("description")) << line;
    EXPECT_EQ("pending", back.get("status")) << line;
    EXPECT_EQ(3u, back.size()) << line;
  }
}

TEST(RecordRoundTrip, BackslashesAreWrittenAsTheyAre) {
  // Stored files stay byte-identical: the writer does not escape a
  // backslash, and a line with one reads back as written.
  Record record;
  record.set("description", "dir\\");
  record.set("status", "pending");
  EXPECT_EQ("[description:\"dir\\\" status:\"pending\"]\n", record.composeF4());

  Record stored;
  stored.parse("[description:\"a\\b\\\" project:\"x\"]");
  EXPECT_EQ("a\\b\\", stored.get("description"));
  EXPECT_EQ("x", stored.get("project"));
}

TEST(RecordCompose, NameOrderEscapesAndDroppedEmptyValues) {
  Record record;
  record.set("status", "pending");
  record.set("description", "d [1]");
  record.set("annotation_1200000000", "note");
  record.set("Zulu", "upper");
  record.set("tags", "");
  EXPECT_EQ(
      "[Zulu:\"upper\" annotation_1200000000:\"note\" description:\"d &open;1&close;\" "
      "status:\"pending\"]\n",
      record.composeF4());

  Record empty;
  empty.set("project", "");
  EXPECT_EQ("[]\n", empty.composeF4());
  EXPECT_EQ("[]\n", Record().composeF4());

  std::string buffer = "x";
  record.composeF4(buffer);
  EXPECT_EQ("x" + record.composeF4(), buffer);
}

TEST(RecordParse, ShapeFailures) {
  const std::string notF4 = "Record not recognized as format 4.";
  struct {
    const char* line;
    std::string expected;
  } cases[] = {
      {"", notF4},
      {"[", notF4},
      {"]", notF4},
      {"a:\"b\"]", notF4},
      {"[a:\"b\"", notF4},
      {"[a:\"b\"] ", notF4},
      {"[a:\"b\"]x", notF4},
      {"[a:\"]\" b:\"c\"]", notF4},
      {"[]", "Empty record in input."},
      {"[a]", "Missing : after attribute name."},
      {"[a:\"1\" :\"2\"]", "Missing attribute name"},
      {"[due.soon:\"1\"]", "The name 'soon' is not a valid modifier."},
      {"[due.]", "Missing . or : after modifier."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, parseError(c.line)) << c.line;
}

// The flag says that composeF4 gives the line back byte for byte, so that a
// rewrite may copy the line instead of composing it; it must never say so
// for a line that composes otherwise.
TEST(RecordParse, TellsWhetherComposeWritesTheLineAsItIs) {
  struct {
    const char* line;
    bool composed;
  } cases[] = {
      {"[a:\"1\" b:\"two words\"]", true},
      {"[a:\"1\"]", true},
      {"[ a:\"1\"]", true},                  // the blank belongs to the name
      {"[b:\"2\" a:\"1\"]", false},            // out of name order
      {"[a:\"1\" a:\"2\"]", false},            // a name twice
      {"[a:\"1\"  b:\"2\"]", false},           // two blanks
      {"[a:\"1\" b:\"2\" ]", false},           // a blank before the bracket
      {"[a:\"1\"b:\"2\"]", false},             // no blank
      {"[a:\"\" b:\"2\"]", false},             // an empty value is dropped
      {"[a:1 b:\"2\"]", false},                // unquoted
      {"[due.before:\"1\"]", false},           // a modifier
      {"[a:\"x[y\"]", false},                  // written back as &open;
      {"[a:\"x\ty\"]", false},                 // written back as &tab;
      {"[a:\"say &quot;hi&quot;\"]", false},   // written back as &dquot;
      {"[a:\"say &dquot;hi&dquot;\"]", false}, // an escape: composed to be sure
      {"[a:\"R&D\"]", false},
  };
  for (const auto& c : cases) {
    Record record;
    bool composed = !c.composed;
    record.parse(c.line, &composed);
    EXPECT_EQ(c.composed, composed) << c.line;
    if (composed) {
      EXPECT_EQ(std::string(c.line) + "\n", record.composeF4()) << c.line;
    }
    Record plain;
    plain.parse(c.line);
    EXPECT_EQ(plain.all(), record.all()) << c.line;
  }

  // A failed read says no.
  Record record;
  bool composed = true;
  EXPECT_THROW(record.parse("[a]", &composed), std::string);
  EXPECT_FALSE(composed);
}

TEST(RecordParse, MessagesComeFromTheMessageTable) {
  context.stringtable[111] = "Pas un enregistrement.";
  EXPECT_EQ("Pas un enregistrement.", parseError("x"));
  context.stringtable.erase(111);
}

TEST(RecordParse, LooseTokens) {
  Record record;
  // Unquoted values end at a blank; a repeated name replaces the earlier one.
  record.parse("[a:1 b:two a:3]");
  EXPECT_EQ(2u, record.size());
  EXPECT_EQ("3", record.get("a"));
  EXPECT_EQ("two", record.get("b"));

  // Two blanks make the second one part of the next name.
  record.parse("[a:\"1\"  b:\"2\"]");
  EXPECT_TRUE(record.has(" b"));
  EXPECT_FALSE(record.has("b"));

  // A name and ":" at the end give an empty value, which writing drops.
  record.parse("[x:\"1\" project:]");
  EXPECT_TRUE(record.has("project"));
  EXPECT_EQ("[x:\"1\"]\n", record.composeF4());

  // A stored modifier is read; tokens need no blank between them.
  record.parse("[due.before:\"5\"x:\"y\"]");
  EXPECT_EQ("before", record["due"].mod());
  EXPECT_EQ("y", record.get("x"));

  // Escape words in the stored text come back as their characters.
  record.parse("[d:\"&open;&comma;&colon;&squot;&quot;\"]");
  EXPECT_EQ("[,:'\"", record.get("d"));
}

TEST(RecordParse, ParsingReplacesThePreviousContents) {
  Record record;
  record.set("old", "1");
  record.parse("[new:\"2\"]");
  EXPECT_FALSE(record.has("old"));
  EXPECT_EQ(1u, record.size());
}

// One record read line after line holds exactly what a fresh one reads
// from each: names, labels, values, their order and the composed form,
// whatever the record held before (more names, fewer, the same names with
// other values, annotations, a repeated name, escapes, a modifier set).
TEST(RecordParse, ReadingAgainEqualsAFreshReading) {
  const char* lines[] = {
      "[description:\"a long description that needs room\" due:\"1700000000\" "
      "entry:\"1600000000\" priority:\"H\" project:\"home\" status:\"pending\" "
      "tags:\"x,y\" uuid:\"00000000-0000-0000-0000-000000000001\"]",
      "[description:\"b\" status:\"pending\"]",
      "[annotation_1700000000:\"note\" annotation_1700000001:\"more\" description:\"c\"]",
      "[annotation_1700000002:\"other\" description:\"d &dquot;q&dquot; &open;x&close;\"]",
      "[description:\"first\" description:\"second\" zz:\"\"]",
      "[a:\"1\" b:\"2\" c:\"3\" d:\"4\" e:\"5\" f:\"6\" g:\"7\" h:\"8\" i:\"9\"]",
      "[status:\"completed\"]",
  };
  Record reused;
  for (int round = 0; round < 2; ++round) {
    for (const char* line : lines) {
      reused.parse(line);
      const Record fresh(line);
      ASSERT_EQ(fresh.size(), reused.size()) << line;
      auto r = reused.cbegin();
      for (auto f = fresh.begin(); f != fresh.end(); ++f, ++r) {
        EXPECT_EQ(f->first, r->first) << line;
        EXPECT_EQ(f->second.name(), r->second.name()) << line;
        EXPECT_EQ("", r->second.mod()) << line;
        EXPECT_EQ(f->second.value(), r->second.value()) << line;
      }
      EXPECT_EQ(fresh.composeF4(), reused.composeF4()) << line;
      // A modifier set on a kept attribute does not outlive the next read.
      if (!reused.empty()) reused.begin()->second.mod("is");
    }
  }
}

TEST(RecordAccess, GetSetRemove) {
  Record record;
  EXPECT_EQ("", record.get("missing"));
  EXPECT_FALSE(record.has("missing"));
  EXPECT_EQ(0, record.get_int("missing"));

  record.set("n", 42);
  EXPECT_EQ("42", record.get("n"));
  EXPECT_EQ(42, record.get_int("n"));
  EXPECT_EQ(42ul, record.get_ulong("n"));

  // set replaces the attribute whole, modifier included.
  record["due"] = Att("due", "before", "1");
  record.set("due", "2");
  EXPECT_EQ("", record["due"].mod());

  record.remove("n");
  record.remove("n");
  EXPECT_FALSE(record.has("n"));
  ASSERT_EQ(1u, record.all().size());
  EXPECT_EQ("due", record.all()[0].name());
}

}  // namespace
