// The stored-line reader against the record parser, one line form a row.
#include "storedline.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Record.h"

namespace {

TEST(StoredLine, ReadsWhatTheParserReadsAndKnowsWhenTheWriterWouldWriteIt) {
  const struct {
    const char* name;
    std::string line;
    bool plain;
    bool composed;
    const char* status;  // as it stands in the line
  } cases[] = {
      {"plain", "[description:\"a b\" status:\"pending\" uuid:\"u1\"]", true, true, "pending"},
      {"composed, every fact", "[depends:\"u2,u3\" description:\"x\" due:\"1700000000\" "
                               "priority:\"H\" project:\"home\" status:\"waiting\" uuid:\"u1\" "
                               "wait:\"1800000000\"]",
       true, true, "waiting"},
      {"escaped", "[description:\"say &dquot;hi&dquot;\" status:\"pending\" uuid:\"u1\"]", true,
       false, "pending"},
      {"names out of order", "[uuid:\"u1\" status:\"pending\" description:\"x\"]", true, false,
       "pending"},
      {"a repeated name, the last counts",
       "[description:\"x\" status:\"pending\" status:\"deleted\" uuid:\"u1\"]", true, false,
       "deleted"},
      {"a tab", "[description:\"a\tb\" status:\"pending\" uuid:\"u1\"]", true, false, "pending"},
      {"an open bracket", "[description:\"a[b\" status:\"pending\" uuid:\"u1\"]", true, false,
       "pending"},
      {"an empty value", "[annotation_1:\"\" description:\"x\" status:\"pending\" uuid:\"u1\"]",
       true, false, "pending"},
      {"\"]\" in a value", "[description:\"a]b\" status:\"pending\" uuid:\"u1\"]", false, false, ""},
      {"two blanks", "[description:\"x\"  uuid:\"u1\"]", false, false, ""},
      {"a blank before the end", "[description:\"x\" uuid:\"u1\" ]", false, false, ""},
      {"a value without its quote", "[description:\"x uuid:\"u1\"]", false, false, ""},
      {"a name of another character", "[descr.iption:\"x\" uuid:\"u1\"]", false, false, ""},
      {"a value that runs to the end", "[description:\"x\" uuid:\"u1]", false, false, ""},
      {"a value opened at the end", "[description:\"x\" uuid:\"]", false, false, ""},
      {"a name without its value", "[description:\"x\" uuid]", false, false, ""},
      {"a name and its colon only", "[description:\"x\" uuid:]", false, false, ""},
      {"no brackets", "description:\"x\" uuid:\"u1\"", false, false, ""},
      {"empty", "[]", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineFacts facts;
    ASSERT_EQ(c.plain, readPlainLine(c.line, facts));
    if (!c.plain) continue;
    EXPECT_EQ(c.composed, facts.composed);
    EXPECT_EQ(c.status, facts.status);

    // Every plain line is one the parser reads, to the same tokens, and a
    // line called composed is one the writer gives back.  An escape may be
    // what the writer writes, but only a decode can tell, so it never
    // counts as composed.
    Record record;
    record.parse(c.line);
    const bool escaped = holdsEscape({c.line});
    EXPECT_EQ(c.composed || escaped, record.composeF4() == c.line + "\n");
    if (!c.composed) continue;
    EXPECT_EQ(record.get("uuid"), facts.uuid);
    EXPECT_EQ(record.get("status"), facts.status);
    EXPECT_EQ(record.get("project"), facts.project);
    EXPECT_EQ(record.get("due"), facts.due);
    EXPECT_EQ(record.get("priority"), facts.priority);
    EXPECT_EQ(record.get("wait"), facts.wait);
    EXPECT_EQ(record.get("depends"), facts.depends);
    EXPECT_EQ(record.has("depends"), facts.hasDepends);
  }
}

TEST(StoredLine, NamesHoldLettersDigitsUnderscoresAndDashesOnly) {
  // Names long and short, with a byte next to each range of the name's
  // bytes, and bytes above 0x7f.
  const std::string rest = ":\"x\" status:\"pending\" uuid:\"u1\"]";
  LineFacts facts;
  for (const char* name : {"d", "annotation_1700000000",
                           "AZaz09_-AZaz09_-AZaz09_-AZaz09_-AZaz09_-"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(readPlainLine("[" + std::string(name) + rest, facts));
  }
  for (const char* odd : {"@", "[", "`", "{", "/", ".", ",", "\x80", "\xc3\xa9", "\xff", "\x01"}) {
    for (const std::string& name :
         {std::string("d") + odd, std::string("annotation_17000") + odd + "00000"}) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(readPlainLine("[" + name + rest, facts));
    }
  }
}

// The two readers on lines whose every byte is, in turn, each byte that
// means something to them, dropped or doubled, with descriptions of every
// length so that each part of a line meets each edge of the 64-byte blocks.
TEST(StoredLine, BothReadersGiveTheSameAnswerForEveryLine) {
  if (!blockReaderRuns()) GTEST_SKIP() << "the processor has no AVX2";
  std::vector<std::string> lines;
  for (std::size_t length = 0; length < 140; ++length)
    lines.push_back("[description:\"" + std::string(length, 'd') +
                    "\" due:\"1700000000\" entry:\"1600000000\" priority:\"H\" project:\"home\" "
                    "status:\"pending\" uuid:\"5f2c0d3e-0000-4000-8000-000000000001\"]");
  for (std::size_t length = 0; length < 70; ++length)
    for (const char* rest : {"\" depends:\"u2\" wait:\"1\"]", "\" b:\"]"})
      lines.push_back("[a:\"" + std::string(length, 'x') + rest);
  const std::string bytes = std::string("\"]: [&\t_-.a\x80", 13) + '\0';
  auto same = [](std::string_view a, std::string_view b) {
    return a.data() == b.data() && a.size() == b.size();
  };
  std::size_t plain = 0;
  auto check = [&](const std::string& line) {
    LineFacts tokens;
    LineFacts blocks;
    const bool byTokens = readPlainLineByTokens(line, tokens);
    ASSERT_EQ(byTokens, readPlainLineByBlocks(line, blocks)) << line;
    if (!byTokens) return;
    ++plain;
    ASSERT_EQ(tokens.composed, blocks.composed) << line;
    ASSERT_EQ(tokens.hasDepends, blocks.hasDepends) << line;
    for (auto fact : {&LineFacts::uuid, &LineFacts::status, &LineFacts::project, &LineFacts::due,
                      &LineFacts::priority, &LineFacts::wait, &LineFacts::depends})
      ASSERT_TRUE(same(tokens.*fact, blocks.*fact)) << line;
  };
  for (const std::string& line : lines) {
    check(line);
    for (std::size_t at = 0; at < line.size(); ++at) {
      for (char byte : bytes) {
        std::string changed = line;
        changed[at] = byte;
        check(changed);
      }
      check(line.substr(0, at) + line.substr(at + 1));
      check(line.substr(0, at + 1) + line.substr(at));
    }
  }
  // The changes that leave a line plain are many: the table reaches both.
  EXPECT_GT(plain, lines.size() * 10);
}

TEST(StoredLine, AValueThatMayHoldAnEscapeIsKnown) {
  EXPECT_TRUE(holdsEscape({"plain", "a &dquot; b"}));
  EXPECT_TRUE(holdsEscape({"&"}));
  EXPECT_FALSE(holdsEscape({"plain", "", "a;b"}));
}

}  // namespace
