#include "Nibbler.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The rest of the text, read through the debugging view.
std::string rest(Nibbler& n) {
  const std::string view = n.dump();
  const std::string open = "Nibbler \xe2\x80\xb9";
  const std::string close = "\xe2\x80\xba";
  return view.substr(open.size(), view.size() - open.size() - close.size());
}

TEST(Nibbler, EmptyTextIsDepleted) {
  Nibbler n("");
  std::string result = "x";
  EXPECT_TRUE(n.depleted());
  EXPECT_FALSE(n.getUntilEOS(result));
  EXPECT_EQ("x", result);
  EXPECT_EQ('\0', n.next());
  EXPECT_EQ("", n.next(0));
  EXPECT_EQ("Nibbler \xe2\x80\xb9\xe2\x80\xba", n.dump());
  EXPECT_TRUE(Nibbler().depleted());
  EXPECT_FALSE(Nibbler().skipN(0));
}

// Every operation that answers false leaves the cursor and its result alone.
TEST(Nibbler, FailureLeavesCursorAndResult) {
  using Op = std::function<bool(Nibbler&, std::string&)>;
  struct {
    const char* name;
    const char* text;
    Op op;
  } cases[] = {
      {"getQuoted other byte", "abc", [](Nibbler& n, std::string& r) { return n.getQuoted('"', r); }},
      {"getInt no digits", "x12", [](Nibbler& n, std::string&) { int i = 7; return n.getInt(i); }},
      {"getInt too big", "2147483648",
       [](Nibbler& n, std::string&) { int i = 7; return n.getInt(i); }},
      {"getInt too small", "-2147483649",
       [](Nibbler& n, std::string&) { int i = 7; return n.getInt(i); }},
      {"getUnsignedInt sign", "-12",
       [](Nibbler& n, std::string&) { int i = 7; return n.getUnsignedInt(i); }},
      {"getUnsignedInt plus", "+12",
       [](Nibbler& n, std::string&) { int i = 7; return n.getUnsignedInt(i); }},
      {"getLiteral", "rcx", [](Nibbler& n, std::string&) { return n.getLiteral("rc."); }},
      {"getLiteral longer", "rc", [](Nibbler& n, std::string&) { return n.getLiteral("rc."); }},
      {"getRx", "1abc", [](Nibbler& n, std::string& r) { return n.getRx("[a-z]+", r); }},
      {"getRx after line feed", "\nabc",
       [](Nibbler& n, std::string& r) { return n.getRx("[a-z]+", r); }},
      {"skip", "abc", [](Nibbler& n, std::string&) { return n.skip('b'); }},
      {"skipN too many", "abc", [](Nibbler& n, std::string&) { return n.skipN(4); }},
      {"skipN negative", "abc", [](Nibbler& n, std::string&) { return n.skipN(-1); }},
      {"skipAll", "abc", [](Nibbler& n, std::string&) { return n.skipAll('b'); }},
      {"skipAllOneOf", "abc", [](Nibbler& n, std::string&) { return n.skipAllOneOf("xyz"); }},
      {"skipWS", "x ", [](Nibbler& n, std::string&) { return n.skipWS(); }},
      {"skipRx", "1abc", [](Nibbler& n, std::string&) { return n.skipRx("[a-z]+"); }},
  };
  for (const auto& c : cases) {
    Nibbler n(c.text);
    std::string result = "untouched";
    EXPECT_FALSE(c.op(n, result)) << c.name;
    EXPECT_EQ(c.text, rest(n)) << c.name;
    EXPECT_EQ("untouched", result) << c.name;
  }
}

// A depleted scanner answers false to every get and skip.
TEST(Nibbler, DepletedRefusesEverything) {
  Nibbler n("ab");
  ASSERT_TRUE(n.skipN(2));
  ASSERT_TRUE(n.depleted());
  std::string r = "untouched";
  int i = 7;
  EXPECT_FALSE(n.getUntil(',', r));
  EXPECT_FALSE(n.getUntil(std::string(","), r));
  EXPECT_FALSE(n.getUntilOneOf(",", r));
  EXPECT_FALSE(n.getUntilWS(r));
  EXPECT_FALSE(n.getUntilEOL(r));
  EXPECT_FALSE(n.getUntilEOS(r));
  EXPECT_FALSE(n.getQuoted('"', r));
  EXPECT_FALSE(n.getUntilRx("x", r));
  EXPECT_FALSE(n.getRx("x", r));
  EXPECT_FALSE(n.getInt(i));
  EXPECT_FALSE(n.getUnsignedInt(i));
  EXPECT_FALSE(n.getLiteral(""));
  EXPECT_FALSE(n.skip('a'));
  EXPECT_FALSE(n.skipN(0));
  EXPECT_FALSE(n.skipAll('a'));
  EXPECT_FALSE(n.skipAllOneOf("a"));
  EXPECT_FALSE(n.skipWS());
  EXPECT_FALSE(n.skipRx("x"));
  EXPECT_EQ("untouched", r);
  EXPECT_EQ(7, i);
}

TEST(Nibbler, GetUntilStopsOnTheDelimiter) {
  Nibbler n("a,b");
  std::string r;
  EXPECT_TRUE(n.getUntil(',', r));
  EXPECT_EQ("a", r);
  EXPECT_EQ(',', n.next());
  EXPECT_TRUE(n.getUntil(',', r));  // at the delimiter: empty and unmoved
  EXPECT_EQ("", r);
  EXPECT_EQ(",b", rest(n));
  EXPECT_TRUE(n.skip(','));
  EXPECT_TRUE(n.getUntil(',', r));
  EXPECT_EQ("b", r);
  EXPECT_TRUE(n.depleted());

  Nibbler whole("abc");
  EXPECT_TRUE(whole.getUntil(';', r));
  EXPECT_EQ("abc", r);
  EXPECT_TRUE(whole.depleted());
}

TEST(Nibbler, GetUntilFamily) {
  struct {
    const char* text;
    std::function<bool(Nibbler&, std::string&)> op;
    const char* result;
    const char* rest;
  } cases[] = {
      {"key::value", [](Nibbler& n, std::string& r) { return n.getUntil(std::string("::"), r); },
       "key", "::value"},
      {"key:value", [](Nibbler& n, std::string& r) { return n.getUntil(std::string("::"), r); },
       "key:value", ""},
      {"ab;c,d", [](Nibbler& n, std::string& r) { return n.getUntilOneOf(",;", r); }, "ab", ";c,d"},
      {"ab\tc d", [](Nibbler& n, std::string& r) { return n.getUntilWS(r); }, "ab", "\tc d"},
      {"ab\fc", [](Nibbler& n, std::string& r) { return n.getUntilWS(r); }, "ab", "\fc"},
      {"abc", [](Nibbler& n, std::string& r) { return n.getUntilWS(r); }, "abc", ""},
      {"one\ntwo", [](Nibbler& n, std::string& r) { return n.getUntilEOL(r); }, "one", "\ntwo"},
      {"one\ntwo", [](Nibbler& n, std::string& r) { return n.getUntilEOS(r); }, "one\ntwo", ""},
      {"ab12", [](Nibbler& n, std::string& r) { return n.getUntilRx("[0-9]", r); }, "ab", "12"},
      {"ab12", [](Nibbler& n, std::string& r) { return n.getUntilRx("x", r); }, "ab12", ""},
      // A leading group is the caller's own: the cursor stops where it begins.
      {"ab=12", [](Nibbler& n, std::string& r) { return n.getUntilRx("([0-9]+)$", r); }, "ab=",
       "12"},
      {"abc", [](Nibbler& n, std::string& r) { return n.getRx("[a-z]+", r); }, "abc", ""},
      {"abc1", [](Nibbler& n, std::string& r) { return n.getRx("[a-z]+", r); }, "abc", "1"},
      {"abc1", [](Nibbler& n, std::string& r) { return n.getRx("^(ab)c", r); }, "ab", "c1"},
  };
  for (const auto& c : cases) {
    Nibbler n(c.text);
    std::string r = "stale";
    EXPECT_TRUE(c.op(n, r)) << c.text;
    EXPECT_EQ(c.result, r) << c.text;
    EXPECT_EQ(c.rest, rest(n)) << c.text;
  }
}

TEST(Nibbler, GetQuoted) {
  const std::string escaped = "\"ab\\\"c\"";  // "ab\"c"
  struct {
    std::string text;
    bool unescape;
    bool quote;
    bool ok;
    std::string result;
    std::string rest;
  } cases[] = {
      {escaped, true, false, true, "ab\"c", ""},
      {escaped, false, false, true, "ab\\\"c", ""},
      {escaped, true, true, true, "\"ab\"c\"", ""},
      {escaped, false, true, true, "\"ab\\\"c\"", ""},
      {"\"\" tail", true, false, true, "", " tail"},
      {"\"a\\nb\"", true, false, true, "anb", ""},  // the backslash disappears
      // Two backslashes: both dropped, and the quote still counts as escaped.
      {"\"a\\\\\"b\"", true, false, true, "a\"b", ""},
      {"\"x\" \"y\"", true, false, true, "x", " \"y\""},
      // No closing quote: false, cursor stays, the bytes read are left behind.
      {"\"abc", true, false, false, "abc", "\"abc"},
      {"\"abc", true, true, false, "\"abc", "\"abc"},
      {"\"ab\\\"", true, false, false, "ab\"", "\"ab\\\""},
  };
  for (const auto& c : cases) {
    Nibbler n(c.text);
    std::string r = "stale";
    EXPECT_EQ(c.ok, n.getQuoted('"', r, c.unescape, c.quote)) << c.text;
    EXPECT_EQ(c.result, r) << c.text;
    EXPECT_EQ(c.rest, rest(n)) << c.text;
  }

  Nibbler single("'it''s'");
  std::string r;
  EXPECT_TRUE(single.getQuoted('\'', r));
  EXPECT_EQ("it", r);
  EXPECT_EQ("'s'", rest(single));
}

TEST(Nibbler, Integers) {
  struct {
    const char* text;
    bool isSigned;
    int value;
    const char* rest;
  } cases[] = {
      {"-12x", true, -12, "x"},       {"+7", true, 7, ""},
      {"+", true, 0, ""},             {"-x", true, 0, "x"},
      {"0042", true, 42, ""},         {"2147483647", true, 2147483647, ""},
      {"-2147483648", true, INT32_MIN, ""},
      {"12 3", false, 12, " 3"},      {"2147483647x", false, 2147483647, "x"},
  };
  for (const auto& c : cases) {
    Nibbler n(c.text);
    int value = 99;
    EXPECT_TRUE(c.isSigned ? n.getInt(value) : n.getUnsignedInt(value)) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
    EXPECT_EQ(c.rest, rest(n)) << c.text;
  }
  Nibbler big("2147483648");
  int value = 99;
  EXPECT_FALSE(big.getUnsignedInt(value));
  EXPECT_EQ(99, value);
}

TEST(Nibbler, Skips) {
  Nibbler n("  \t x,,;y");
  EXPECT_TRUE(n.skipN(0));
  EXPECT_EQ("  \t x,,;y", rest(n));
  EXPECT_TRUE(n.skipWS());
  EXPECT_EQ('x', n.next());
  EXPECT_TRUE(n.skip('x'));
  EXPECT_TRUE(n.skipAll(','));
  EXPECT_EQ(";y", rest(n));
  EXPECT_TRUE(n.skipAllOneOf(";"));
  EXPECT_TRUE(n.skipN(1));
  EXPECT_TRUE(n.depleted());

  Nibbler all("aaab");
  EXPECT_TRUE(all.skipAllOneOf("ab"));
  EXPECT_TRUE(all.depleted());

  Nibbler rx("abc1");
  EXPECT_TRUE(rx.skipRx("[a-z]+"));
  EXPECT_EQ("1", rest(rx));

  Nibbler lit("rc.color:off");
  EXPECT_TRUE(lit.getLiteral("rc."));
  EXPECT_EQ("color:off", rest(lit));
}

TEST(Nibbler, Lookahead) {
  Nibbler n("abc");
  EXPECT_EQ('a', n.next());
  EXPECT_EQ("ab", n.next(2));
  EXPECT_EQ("abc", n.next(3));
  EXPECT_EQ("", n.next(4));
  EXPECT_EQ("", n.next(-1));
  EXPECT_EQ("abc", rest(n));  // looking consumes nothing
}

TEST(Nibbler, SaveRestoreAndCopies) {
  Nibbler n("abcdef");
  n.skipN(1);
  n.save();
  n.skipN(3);
  n.restore();
  EXPECT_EQ("bcdef", rest(n));

  // A copy takes text and cursor but starts with saved position 0.
  n.skipN(2);
  Nibbler copy(n);
  EXPECT_EQ("def", rest(copy));
  copy.restore();
  EXPECT_EQ("abcdef", rest(copy));

  // Assignment keeps the target's own saved position.
  Nibbler target("xyz");
  target.skipN(2);
  target.save();
  target = n;
  EXPECT_EQ("def", rest(target));
  target.restore();
  EXPECT_EQ("cdef", rest(target));

  Nibbler& alias = target;
  target = alias;
  EXPECT_EQ("cdef", rest(target));

  // The scanner holds its own copy of the text.
  std::string source = "own";
  Nibbler owned(source);
  source = "changed";
  EXPECT_EQ("own", rest(owned));
}

TEST(Nibbler, BadPatternIsPassedOnWithCursorUnchanged) {
  Nibbler n("abc");
  std::string r = "untouched";
  EXPECT_THROW(n.getRx("[a-", r), std::string);
  EXPECT_THROW(n.getUntilRx("(b", r), std::string);
  EXPECT_THROW(n.skipRx("(b"), std::string);
  EXPECT_EQ("abc", rest(n));
  EXPECT_EQ("untouched", r);
}

}  // namespace
