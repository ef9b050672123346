#include "text.h"

#include <gtest/gtest.h>

#include <climits>

#include "Ambient.h"

namespace {

// Two-byte UTF-8 "é".
const std::string kE = "\xc3\xa9";

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += "[" + item + "]";
  return out;
}

TEST(Text, Trim) {
  EXPECT_EQ("a b  ", trimLeft("  a b  ", " "));
  EXPECT_EQ("  a b", trimRight("  a b  ", " "));
  EXPECT_EQ("a \t b", trim(" \t a \t b\t ", " \t"));
  EXPECT_EQ("\ta", trim(" \ta ", " "));
  for (const char* only : {"", "   ", " \t "}) {
    EXPECT_EQ("", trim(only, " \t")) << "'" << only << "'";
    EXPECT_EQ("", trimLeft(only, " \t")) << "'" << only << "'";
    EXPECT_EQ("", trimRight(only, " \t")) << "'" << only << "'";
  }
}

TEST(Text, UnquoteText) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"'x'", "x"}, {"\"x y\"", "x y"}, {"\"\"", ""},       {"'", "'"},
      {"\"", "\""}, {"\"a'", "\"a'"},   {"'a\"", "'a\""}, {"x", "x"},
      {"", ""},     {"'a'b'", "a'b"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, unquoteText(c.in)) << c.in;
}

TEST(Text, CaseChangesTouchOnlyAsciiLetters) {
  EXPECT_EQ("abc-1" + kE + "z", lowerCase("AbC-1" + kE + "Z"));
  EXPECT_EQ("ABC-1" + kE + "Z", upperCase("abC-1" + kE + "z"));
  EXPECT_EQ("Hello world", ucFirst("hello world"));
  EXPECT_EQ("", ucFirst(""));
  EXPECT_EQ(kE, ucFirst(kE));
  // 0xC0..0xDE would be letters in Latin-1; they must stay as they are.
  EXPECT_EQ("\xc9", lowerCase("\xc9"));
}

TEST(Text, Predicates) {
  EXPECT_TRUE(digitsOnly(""));
  EXPECT_TRUE(digitsOnly("0123456789"));
  EXPECT_FALSE(digitsOnly("12a"));
  EXPECT_FALSE(digitsOnly("-1"));

  EXPECT_TRUE(noSpaces(""));
  EXPECT_TRUE(noSpaces("a,b"));
  for (const char* s : {"a b", "a\tb", "a\nb", "a\rb", "a\fb", "a\vb"})
    EXPECT_FALSE(noSpaces(s)) << s;

  EXPECT_TRUE(noVerticalSpace(""));
  EXPECT_TRUE(noVerticalSpace("a\tb c"));
  for (const char* s : {"a\nb", "a\rb", "a\fb"}) EXPECT_FALSE(noVerticalSpace(s)) << s;
}

TEST(Text, IsPunctuation) {
  for (char c : std::string("!\"%&'()*+,-./:;<=>?[\\]^_`{|}~")) EXPECT_TRUE(isPunctuation(c)) << c;
  for (char c : std::string("#$@aZ0 \t\x7f")) EXPECT_FALSE(isPunctuation(c)) << c;
  EXPECT_FALSE(isPunctuation('\xa1'));
}

TEST(Text, Compare) {
  EXPECT_TRUE(compare("", "", true));
  EXPECT_TRUE(compare("", "", false));
  EXPECT_TRUE(compare("abc", "abc", true));
  EXPECT_FALSE(compare("abc", "ABC", true));
  EXPECT_TRUE(compare("abc", "ABC", false));
  EXPECT_FALSE(compare("abc", "abcd", false));
  EXPECT_FALSE(compare("abc", "abd", false));
}

TEST(Text, Find) {
  const auto npos = std::string::npos;
  EXPECT_EQ(6u, find("hello world", "WORLD", false));
  EXPECT_EQ(npos, find("hello world", "WORLD", true));
  EXPECT_EQ(6u, find("hello world", "world", true));
  EXPECT_EQ(0u, find("hello", "", false));
  EXPECT_EQ(0u, find("hello", "", true));
  EXPECT_EQ(npos, find("ab", "abc", false));
  EXPECT_EQ(2u, find("ABAB", "ab", 1, false));
  EXPECT_EQ(2u, find("abab", "ab", 1, true));
  EXPECT_EQ(3u, find("hello", "", 3, false));
  EXPECT_EQ(3u, find("hello", "", 3, true));
  EXPECT_EQ(5u, find("hello", "", 5, false));
  EXPECT_EQ(npos, find("hello", "", 6, false));
  EXPECT_EQ(npos, find("hello", "", 6, true));
  EXPECT_EQ(npos, find("hello", "LO", 4, false));
  EXPECT_EQ(3u, find("hello", "LO", 3, false));
}

TEST(Text, WordBoundaries) {
  // In "a +b" words start at 0 and 3.
  const std::string s = "a +b";
  EXPECT_TRUE(isWordStart(s, 0));
  EXPECT_FALSE(isWordStart(s, 1));
  EXPECT_FALSE(isWordStart(s, 2));
  EXPECT_TRUE(isWordStart(s, 3));
  EXPECT_FALSE(isWordStart(s, 4));
  EXPECT_FALSE(isWordStart("", 0));
  // "#", "$" and "@" belong to words: no boundary around them.
  EXPECT_FALSE(isWordStart("x#y", 2));
  EXPECT_TRUE(isWordStart("x.y", 2));

  EXPECT_TRUE(isWordEnd(s, 0));
  EXPECT_FALSE(isWordEnd(s, 2));
  EXPECT_TRUE(isWordEnd(s, 3));
  EXPECT_FALSE(isWordEnd(s, 4));
  EXPECT_FALSE(isWordEnd("", 0));
  EXPECT_FALSE(isWordEnd("x@y", 0));
  EXPECT_TRUE(isWordEnd("x,y", 0));
  EXPECT_FALSE(isWordEnd("ab", 0));
}

TEST(Text, StrippedLengthAndCharacters) {
  EXPECT_EQ(3, strippedLength("\x1b[1;31mabc\x1b[0m"));
  EXPECT_EQ(0, strippedLength(""));
  EXPECT_EQ(2, strippedLength("ab\x1b[1;31"));  // no "m": the rest is hidden
  EXPECT_EQ(4, strippedLength(kE + kE));        // bytes, not characters

  EXPECT_EQ(0, characters(""));
  EXPECT_EQ(3, characters("abc"));
  EXPECT_EQ(2, characters(kE + kE));
  EXPECT_EQ(1, characters("\xe2\x80\xb9"));
  EXPECT_EQ(2, characters("\xc3\xc3"));  // two lead bytes, no continuation
  EXPECT_EQ(0, characters("\x80\xbf"));
}

TEST(Text, ExtractLine) {
  struct {
    std::string text;
    int length;
    std::string line;
    std::string rest;
  } cases[] = {
      {"hello world again", 10, "hello", "world again"},
      {"abcdefghijklmnop", 10, "abcdefghi-", "jklmnop"},
      {"ab\ncd", 10, "ab", "cd"},
      {"abcdefghij klm", 10, "abcdefghij", "klm"},
      {"abc", 1, "a", "bc"},
      {"a bc", 1, "a", "bc"},
      {"short", 10, "short", ""},
      {"exactly10!", 10, "exactly10!", ""},
      {"", 5, "", ""},
      {"\nabc", 5, "", "abc"},
      // A line feed at or past the width is handled by the break search.
      {"abcde\nfg", 5, "abcde", "fg"},
      {"abcdef\ng", 5, "abcd-", "ef\ng"},
      {"ab cdef\ng", 5, "ab", "cdef\ng"},
      // Fit test counts characters: three "é" fit in 3 columns.
      {kE + kE + kE, 3, kE + kE + kE, ""},
      // Four do not, and the cut falls on bytes.
      {kE + kE + kE + kE, 3, kE + "-", kE + kE + kE},
      // A later line feed spoils the fit even when the characters would fit.
      {kE + kE + "\n", 3, kE + "-", kE + "\n"},
      // An odd width cuts inside a character.
      {kE + kE + kE + kE + kE, 4, "\xc3\xa9\xc3-", "\xa9" + kE + kE + kE},
      // Widths below 1 behave as 1 instead of looping.
      {"abc", 0, "a", "bc"},
      {"abc", -4, "a", "bc"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    std::string line = "old";
    extractLine(text, line, c.length);
    EXPECT_EQ(c.line, line) << "'" << c.text << "' at " << c.length;
    EXPECT_EQ(c.rest, text) << "'" << c.text << "' at " << c.length;
  }
}

TEST(Text, WrapText) {
  struct {
    std::string text;
    int width;
    std::string lines;
  } cases[] = {
      {"", 5, ""},
      {"a\n", 5, "[a]"},
      {"a\n\nb", 5, "[a][][b]"},
      {"hello world again", 10, "[hello][world][again]"},
      {"abcdefghijklmnop", 10, "[abcdefghi-][jklmnop]"},
      {"abc", 1, "[a][b][c]"},
      {"ab cd", 1, "[a][b][c][d]"},
      {"one two three four", 9, "[one two][three][four]"},
      {"abc", 0, "[a][b][c]"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    wrapText(lines, c.text, c.width);
    EXPECT_EQ(c.lines, joined(lines)) << "'" << c.text << "' at " << c.width;
  }

  // Appends without clearing.
  std::vector<std::string> lines = {"kept"};
  wrapText(lines, "x y", 1);
  EXPECT_EQ("[kept][x][y]", joined(lines));
}

// The position-tracking wrapper must agree with cutting lines one by one.
TEST(Text, WrapTextMatchesRepeatedExtractLine) {
  const std::string text = "The quick brown fox " + kE + kE + kE +
                           " jumps\nover the\n\nlazydogwithaverylongname and more words";
  for (int width = 1; width <= 20; ++width) {
    std::vector<std::string> expected;
    std::string copy = text;
    std::string line;
    while (!copy.empty()) {
      extractLine(copy, line, width);
      expected.push_back(line);
    }
    std::vector<std::string> lines;
    wrapText(lines, text, width);
    EXPECT_EQ(joined(expected), joined(lines)) << "width " << width;
  }
}

TEST(Text, Commify) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"1234567", "1,234,567"},   {"-1234.5678", "-1,234.5678"}, {"12345 KB", "12,345 KB"},
      {"999", "999"},             {"abc", "abc"},                {"", ""},
      {"1000", "1,000"},          {"100", "100"},                {"1234.5.6", "12,34.5.6"},
      {"12a345", "12a345"},       {"1234a", "1,234a"},           {"$1234567.89", "$1,234,567.89"},
      {"1234567890123", "1,234,567,890,123"},                    {".1234", ".1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, commify(c.in)) << c.in;
}

TEST(Text, Split) {
  struct {
    std::string input;
    std::string all;
    std::string minimal;
  } cases[] = {
      {"a,,b,", "[a][][b][]", "[a][b][]"},
      {",", "[][]", "[]"},
      {"a", "[a]", "[a]"},
      {"", "", ""},
      {",a", "[][a]", "[a]"},
      {"a,b", "[a][b]", "[a][b]"},
      {",,", "[][][]", "[]"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> out = {"stale"};
    split(out, c.input, ',');
    EXPECT_EQ(c.all, joined(out)) << "split '" << c.input << "'";
    split(out, c.input, std::string(","));
    EXPECT_EQ(c.all, joined(out)) << "split text '" << c.input << "'";
    split_minimal(out, c.input, ',');
    EXPECT_EQ(c.minimal, joined(out)) << "split_minimal '" << c.input << "'";
    split_minimal(out, c.input, std::string(","));
    EXPECT_EQ(c.minimal, joined(out)) << "split_minimal text '" << c.input << "'";
  }
}

TEST(Text, SplitOnTextDelimiter) {
  std::vector<std::string> out;
  split(out, "a\r\nb\r\n\r\nc", "\r\n");
  EXPECT_EQ("[a][b][][c]", joined(out));
  split(out, "a--b---c", "--");
  EXPECT_EQ("[a][b][-c]", joined(out));
  split_minimal(out, "--a----b--", "--");
  EXPECT_EQ("[a][b][]", joined(out));
  // An empty delimiter separates nothing.
  split(out, "abc", "");
  EXPECT_EQ("[abc]", joined(out));
  split_minimal(out, "abc", "");
  EXPECT_EQ("[abc]", joined(out));
  split(out, "", "");
  EXPECT_EQ("", joined(out));
}

TEST(Text, Join) {
  std::string result = "stale";
  join(result, ", ", std::vector<std::string>{});
  EXPECT_EQ("", result);
  join(result, ", ", std::vector<std::string>{"a"});
  EXPECT_EQ("a", result);
  join(result, ", ", std::vector<std::string>{"a", "", "c"});
  EXPECT_EQ("a, , c", result);

  result = "stale";
  join(result, ",", std::vector<int>{});
  EXPECT_EQ("", result);
  join(result, ",", std::vector<int>{1, -22, 0, INT_MIN});
  EXPECT_EQ("1,-22,0,-2147483648", result);
}

TEST(Text, OptionalBlankLineFollowsSetting) {
  settings().set("blanklines", "true");
  EXPECT_EQ("\n", optionalBlankLine());
  settings().set("blanklines", "off");
  EXPECT_EQ("", optionalBlankLine());
}

}  // namespace
