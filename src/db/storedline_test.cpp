// The stored-line reader against the record parser, one line form a row.
#include "storedline.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// Lines with descriptions of every length, so that each part of a line
// meets each edge of the 64-byte blocks.
std::vector<std::string> linesOfEveryLength() {
  std::vector<std::string> lines;
  for (std::size_t length = 0; length < 140; ++length)
    lines.push_back("[description:\"" + std::string(length, 'd') +
                    "\" due:\"1700000000\" entry:\"1600000000\" priority:\"H\" project:\"home\" "
                    "status:\"pending\" uuid:\"5f2c0d3e-0000-4000-8000-000000000001\"]");
  for (std::size_t length = 0; length < 70; ++length)
    for (const char* rest : {"\" depends:\"u2\" wait:\"1\"]", "\" b:\"]"})
      lines.push_back("[a:\"" + std::string(length, 'x') + rest);
  return lines;
}

// Each byte of `line` in turn replaced by each byte that means something
// to the readers, dropped or doubled.
template <class Check>
void forEveryChange(const std::string& line, Check check) {
  const std::string bytes = std::string("\"]: [&\t_-.a\x80\n\r", 15) + '\0';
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

bool sameView(std::string_view a, std::string_view b) {
  return a.data() == b.data() && a.size() == b.size();
}

::testing::AssertionResult sameFacts(const LineFacts& a, const LineFacts& b) {
  if (a.composed != b.composed || a.hasDepends != b.hasDepends)
    return ::testing::AssertionFailure() << "composed or hasDepends differ";
  for (auto fact : {&LineFacts::uuid, &LineFacts::status, &LineFacts::project, &LineFacts::due,
                    &LineFacts::priority, &LineFacts::wait, &LineFacts::depends})
    if (!sameView(a.*fact, b.*fact))
      return ::testing::AssertionFailure() << "\"" << a.*fact << "\" against \"" << b.*fact << "\"";
  return ::testing::AssertionSuccess();
}

// What a reading of a whole text gave: each line taken, and the answer.
struct Reading {
  struct Taken {
    std::string_view line;
    int lineNumber;
    LineFacts facts;
  };
  std::vector<Taken> taken;
  bool plain = false;
};

// A whole text read as one stream and one line after the other, `stopAt`
// lines taken at the most.
Reading readText(std::string_view text, bool oneByOne, std::size_t stopAt = SIZE_MAX) {
  Reading reading;
  auto take = [&](std::string_view line, int lineNumber, const LineFacts& facts) {
    reading.taken.push_back({line, lineNumber, facts});
    return reading.taken.size() < stopAt;
  };
  if (oneByOne) {
    using Take = decltype(take);
    reading.plain = readPlainLinesOneByOne(
        text,
        [](void* context, std::string_view line, int lineNumber, const LineFacts& facts) {
          return (*static_cast<Take*>(context))(line, lineNumber, facts);
        },
        &take);
  } else {
    reading.plain = readPlainLines(text, take);
  }
  return reading;
}

::testing::AssertionResult sameReading(std::string_view text, std::size_t stopAt = SIZE_MAX) {
  const Reading stream = readText(text, false, stopAt);
  const Reading lines = readText(text, true, stopAt);
  if (stream.plain != lines.plain || stream.taken.size() != lines.taken.size())
    return ::testing::AssertionFailure() << "answer " << stream.plain << " after "
                                         << stream.taken.size() << " lines against " << lines.plain
                                         << " after " << lines.taken.size() << " in:\n" << text;
  for (std::size_t i = 0; i < lines.taken.size(); ++i) {
    const auto& a = stream.taken[i];
    const auto& b = lines.taken[i];
    if (!sameView(a.line, b.line) || a.lineNumber != b.lineNumber)
      return ::testing::AssertionFailure() << "line " << i << " differs in:\n" << text;
    if (!sameFacts(a.facts, b.facts))
      return ::testing::AssertionFailure() << "the facts of line " << i << " differ in:\n" << text;
  }
  return ::testing::AssertionSuccess();
}

// The stream of a whole text against its lines one by one: every change of
// a line between two others, texts whose lines are short, empty, end in a
// carriage return or lack the last line feed, and a taker that stops.
TEST(StoredLine, AStreamOfLinesReadsAsItsLinesOneByOne) {
  const std::vector<std::string> lines = linesOfEveryLength();
  for (std::size_t i = 1; i + 1 < lines.size(); i += 3) {
    const std::string before = lines[i - 1] + "\n";
    const std::string after = "\n" + lines[i + 1] + "\n";
    ASSERT_TRUE(sameReading(before + lines[i] + after));
    forEveryChange(lines[i], [&](const std::string& changed) {
      ASSERT_TRUE(sameReading(before + changed + after));
    });
  }
  const std::string a = lines[3];
  const std::string b = lines[70];
  for (const std::string& text :
       std::vector<std::string>{"", "\n", a, a + "\n", a + "\n" + b, a + "\n\n" + b + "\n",
        a + "\n[]\n" + b + "\n", a + "\nab\n" + b + "\n", "ab\n" + a + "\n", a + "\r\n" + b + "\n",
        a + "\n" + b + "\nab", a + "\n" + b + "\nabcd", a + "\n" + b + "\n[a:\"", "\n\n\n" + a}) {
    ASSERT_TRUE(sameReading(text));
    ASSERT_TRUE(sameReading(text, 1));
  }
  std::string many;
  std::size_t plain = 0;
  for (const std::string& line : lines) {
    LineFacts facts;
    if (readPlainLine(line, facts)) {
      many += line + "\n";
      ++plain;
    }
  }
  for (std::size_t stopAt : {std::size_t(1), std::size_t(2), std::size_t(100), SIZE_MAX})
    ASSERT_TRUE(sameReading(many, stopAt));
  EXPECT_EQ(plain, readText(many, false).taken.size());
}

TEST(StoredLine, AValueThatMayHoldAnEscapeIsKnown) {
  EXPECT_TRUE(holdsEscape({"plain", "a &dquot; b"}));
  EXPECT_TRUE(holdsEscape({"&"}));
  EXPECT_FALSE(holdsEscape({"plain", "", "a;b"}));
}

}  // namespace
