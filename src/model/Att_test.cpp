/*
 * Checks attributes from reading a token to writing it back, along with the name tables, the
 * integer reading and equality. Most tests walk a table of cases and stream the input into the
 * assertion, so a failing row names itself. Parsing has two entries: the string form goes through
 * a helper that turns results and thrown messages into comparable text, while the Nibbler form is
 * checked for where it leaves the cursor.
 */
#include "Att.h"

#include <gtest/gtest.h>

#include <climits>

#include "Nibbler.h"
#include "testutil.h"

namespace {

// What parse gives for one token: name, modifier and value, or the message.
std::string parsed(const std::string& token) {
  // A fresh attribute for each token, so nothing a failed parse leaves behind can reach the next
  // case.
  Att att;
  try {
    att.parse(token);
  } catch (const std::string& message) {
    // parse throws a plain std::string, so only that type becomes text here; anything else still
    // fails the test.
    return "error: " + message;
  }
  // The modifier's place stays even when it is empty: project:"Home" gives project||Home.
  return att.name() + "|" + att.mod() + "|" + att.value();
}

// An unquoted value ends at the first space, and the string form ignores what follows the token. A
// dot commits the token to a modifier, so "due.:x" fails on the empty name although the setter
// accepts an empty modifier.
TEST(AttParse, TokensAndTheirFailures) {
  struct {
    const char* token;
    const char* expected;
  } cases[] = {
      {"project:\"Home\"", "project||Home"},
      {"project:Home rest", "project||Home"},
      {"description:\"two words\" x:\"y\"", "description||two words"},
      {"project:", "project||"},
      {"due.before:\"123\"", "due|before|123"},
      {"desc.noword:x", "desc|noword|x"},
      {"value:\"a&open;b&close;&comma;\"", "value||a[b],"},
      {"value:a&tab;b", "value||a\tb"},
      // The command-line quoting: a backslash escapes a quote, and is
      // dropped before any other character.
      {"d:\"a\\\"b\"", "d||a\"b"},
      {"d:\"a\\nb\"", "d||anb"},
      // Without a closing quote the value reads like an unquoted one.
      {"d:\"open end", "d||\"open"},
      {"", "error: Missing : after attribute name."},
      {"name", "error: Missing : after attribute name."},
      {"due.before", "error: Missing : after attribute name."},
      {":value", "error: Missing attribute name"},
      {".before:x", "error: Missing attribute name"},
      {"due.", "error: Missing . or : after modifier."},
      {"due.sooner:x", "error: The name 'sooner' is not a valid modifier."},
      // Modifiers are not abbreviated here.
      {"due.bef:x", "error: The name 'bef' is not a valid modifier."},
      {"due.:x", "error: The name '' is not a valid modifier."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, parsed(c.token)) << c.token;
}

TEST(AttParse, NibblerFormLeavesTheCursorBehindTheToken) {
  Nibbler n("a:\"x y\" b.has:z");
  Att att;
  // The same attribute is parsed into twice, so the second token must replace name, modifier and
  // value.
  att.parse(n);
  EXPECT_EQ("x y", att.value());
  // parse stops at the space without consuming it; a caller reading several tokens must skip the
  // separator itself.
  ASSERT_TRUE(n.skip(' '));
  att.parse(n);
  EXPECT_EQ("b", att.name());
  EXPECT_EQ("has", att.mod());
  EXPECT_EQ("z", att.value());
  EXPECT_TRUE(n.depleted());
}

TEST(AttEscapes, EncodeWritesFourEscapesAndDecodeReadsEight) {
  EXPECT_EQ("a&tab;b&dquot;c&open;d&close;e", Att::encode("a\tb\"c[d]e"));
  // "&", commas, colons and single quotes are written as they are.
  EXPECT_EQ("R&D, x:'y'", Att::encode("R&D, x:'y'"));

  EXPECT_EQ("\t\"\"[]',:", Att::decode("&tab;&dquot;&quot;&open;&close;&squot;&comma;&colon;"));
  // An unknown name, a missing semicolon or capital letters leave the text as it stands.
  EXPECT_EQ("&amp; &open &x; &TAB;", Att::decode("&amp; &open &x; &TAB;"));
  EXPECT_EQ("&", Att::decode("&"));
  EXPECT_EQ("x&", Att::decode("x&"));
}

TEST(AttEscapes, DecodeIsOnePassOverTheText) {
  // A decoded character never forms a new escape with its neighbours.
  EXPECT_EQ("&[open;", Att::decode("&&open;open;"));
  EXPECT_EQ("&amp;\t", Att::decode("&amp;&tab;"));
}

TEST(AttCompose, TokenAndItsEmptyCases) {
  EXPECT_EQ("description:\"say &dquot;hi&dquot;\"", Att("description", "say \"hi\"").composeF4());
  EXPECT_EQ("", Att("description", "").composeF4());
  EXPECT_EQ("", Att("", "x").composeF4());
  // The modifier is never written.
  EXPECT_EQ("due:\"1\"", Att("due", "before", "1").composeF4());
}

TEST(AttModifier, SetterChecksTheName) {
  Att att("due", "1");
  att.mod("after");
  EXPECT_EQ("after", att.mod());
  // An empty name clears the modifier instead of being looked up.
  att.mod("");
  EXPECT_EQ("", att.mod());
  EXPECT_EQ("The name 'later' is not a valid modifier.", thrownText([&] { att.mod("later"); }));
}

// Only the shape counts: "a..b:x" passes here, although parse accepts nothing but known modifier
// names.
TEST(AttValid, CommandLineWordShapes) {
  struct {
    const char* word;
    bool valid;
  } cases[] = {
      {"pro:Home", true}, {"due.before:eom", true}, {"x:", true},       {"a.b.c:", true},
      {"a..b:x", true},   {"word", false},          {":x", false},      {".x:y", false},
      {"", false},        {"due.before", false},    {"a b:c", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, Att::valid(c.word)) << c.word;
}

TEST(AttNames, TypesKindsAndTables) {
  struct {
    const char* name;
    const char* type;
  } types[] = {{"due", "date"},      {"wait", "date"},    {"until", "date"},
               {"start", "date"},    {"entry", "date"},   {"end", "date"},
               {"recur", "duration"}, {"limit", "number"}, {"priority", "priority"},
               {"project", "text"},  {"Due", "text"}};
  for (const auto& t : types) EXPECT_EQ(t.type, Att::type(t.name)) << t.name;

  for (const char* m : {"hasnt", "isnt", "not", "noword"}) EXPECT_EQ("negative", Att::modType(m));
  for (const char* m : {"has", "is", "", "word"}) EXPECT_EQ("positive", Att::modType(m));

  // The old entry must vanish: 11 internal and 9 modifiable names make 20, so index 10 is the last
  // internal name and 11 the first modifiable one.
  std::vector<std::string> all{"stale"};
  Att::allNames(all);
  ASSERT_EQ(20u, all.size());
  EXPECT_EQ("entry", all.front());
  EXPECT_EQ("tags", all[10]);
  EXPECT_EQ("project", all[11]);
  EXPECT_EQ("depends", all.back());
  EXPECT_TRUE(Att::validInternalName("uuid"));
  EXPECT_FALSE(Att::validInternalName("project"));
  EXPECT_TRUE(Att::validModifiableName("wait"));
  EXPECT_TRUE(Att::validMod("startswith"));
  EXPECT_FALSE(Att::validMod("start"));
}

// INT_MAX and INT_MIN themselves must come through unchanged, and the 20-digit values clamp to
// them.
TEST(AttValueInt, LeadingDigitsSaturateInsteadOfOverflowing) {
  struct {
    const char* value;
    int expected;
  } cases[] = {
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-7", -7},
      {"2147483647", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, Att("n", c.value).value_int()) << c.value;
}

TEST(AttEquality, AllThreeFieldsCount) {
  // "m" is no known modifier; the constructor takes it unchecked, unlike the setter.
  EXPECT_EQ(Att("a", "m", "v"), Att("a", "m", "v"));
  EXPECT_NE(Att("a", "m", "v"), Att("a", "v"));
  EXPECT_EQ("\"x\"", Att::enquote("x"));
  // The quote in the middle goes as well as the outer pair.
  EXPECT_EQ("ab", Att::dequote("\"a\"b\""));
}

}  // namespace
