/*
 * Checks the three regexMatch overloads through their results alone: plain matching, group
 * offsets, group texts and the error thrown for a bad pattern. The vectors are filled by
 * appending, so the tests either seed them with a marker to prove that old entries survive or
 * clear them between calls.
 */
#include "rx.h"

#include <gtest/gtest.h>

namespace {

TEST(Rx, MatchAnywhere) {
  EXPECT_TRUE(regexMatch("hello world", "wor"));
  EXPECT_TRUE(regexMatch("hello world", "^h.*d$"));
  EXPECT_FALSE(regexMatch("hello world", "WOR"));
  EXPECT_TRUE(regexMatch("hello world", "WOR", false));
  // An empty subject can still match, because both anchors hold at offset 0.
  EXPECT_TRUE(regexMatch("", "^$"));
  // Extended syntax: "+" and "|" are operators.
  EXPECT_TRUE(regexMatch("aaa", "^a+$"));
  EXPECT_TRUE(regexMatch("dog", "cat|dog"));
}

TEST(Rx, NewlineSensitive) {
  // Under REG_NEWLINE neither a dot nor a negated bracket matches a line break, though the break
  // is not an x.
  EXPECT_FALSE(regexMatch("a\nb", "a.b"));
  EXPECT_FALSE(regexMatch("a\nb", "a[^x]b"));
  // The anchors also hold beside a line break, so b counts as a whole line and a as the end of
  // one.
  EXPECT_TRUE(regexMatch("a\nb", "^b$"));
  EXPECT_TRUE(regexMatch("a\nb", "a$"));
}

TEST(Rx, GroupOffsets) {
  std::vector<int> start = {99};
  std::vector<int> end = {99};
  // The key spans 0 to 3 and the equals sign sits at 3; the optional x is skipped, so the third
  // group takes value, 4 to 9.
  ASSERT_TRUE(regexMatch(start, end, "key=value", "([a-z]+)=(x)?([a-z]+)"));
  // Appended after what was there, a group that took no part as -1.
  EXPECT_EQ((std::vector<int>{99, 0, -1, 4}), start);
  EXPECT_EQ((std::vector<int>{99, 3, -1, 9}), end);

  start.clear();
  end.clear();
  EXPECT_TRUE(regexMatch(start, end, "abc", "b"));  // no groups: nothing reported
  EXPECT_TRUE(start.empty());
  // A failed match returns before anything is appended, so the caller's vectors stay as they were.
  EXPECT_FALSE(regexMatch(start, end, "abc", "(x)"));
  EXPECT_TRUE(start.empty());
  // Ignoring case, B is found at offset 2 and C at 3, after the leading x and A.
  EXPECT_TRUE(regexMatch(start, end, "xABCx", "(b)(c)", false));
  EXPECT_EQ((std::vector<int>{2, 3}), start);
}

TEST(Rx, GroupTexts) {
  std::vector<std::string> out = {"kept"};
  // The pattern stops after the month; the rest of the subject, -31, need not match.
  ASSERT_TRUE(regexMatch(out, "due:2010-01-31", "([a-z]+):([0-9]+)-([0-9]+)"));
  EXPECT_EQ((std::vector<std::string>{"kept", "due", "2010", "01"}), out);

  out.clear();
  EXPECT_FALSE(regexMatch(out, "abc", "([0-9])"));
  EXPECT_TRUE(out.empty());
  // The skipped group still takes its place as an empty text, so a text's position keeps telling
  // its group number.
  EXPECT_TRUE(regexMatch(out, "ac", "a(b)?(c)"));
  EXPECT_EQ((std::vector<std::string>{"", "c"}), out);
}

// Groups beyond the seventh are not reported.
TEST(Rx, AtMostSevenGroups) {
  std::vector<std::string> out;
  // Of the eight slots the whole match takes the first, which leaves seven for these nine groups;
  // h and i must still match but are dropped.
  ASSERT_TRUE(regexMatch(out, "abcdefghi", "(a)(b)(c)(d)(e)(f)(g)(h)(i)"));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}), out);
}

TEST(Rx, BadPatternThrowsItsDescription) {
  // An open group, an open bracket and a repeat whose lower bound exceeds its upper all fail in
  // regcomp, before any matching.
  for (const char* bad : {"(", "a[", "*{2,1}"}) {
    try {
      regexMatch("abc", bad);
      // Reached only if nothing was thrown; without it a pattern that compiled would pass
      // unnoticed.
      ADD_FAILURE() << "no failure for " << bad;
    } catch (const std::string& e) {
      EXPECT_FALSE(e.empty()) << bad;
      // The text comes from a 256-byte buffer that also holds the terminator, so it has at most
      // 255 characters.
      EXPECT_LT(e.size(), 256u) << bad;
    }
  }
  std::vector<std::string> out;
  // The thrown type is a plain std::string, not a std::exception, so a handler must name it; the
  // group overloads throw the same way.
  EXPECT_THROW(regexMatch(out, "abc", "(a"), std::string);
}

}  // namespace
