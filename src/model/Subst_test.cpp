/*
 * Checks substitutions from parsing to their effect on a description and its annotations. Two
 * helpers build annotations from plain texts and turn them back into strings, so that expected
 * results can be written as lists. Parsing cases compare the members or the thrown message, and
 * the applying cases look at the edited texts, also after the loop guard has thrown.
 */
#include <gtest/gtest.h>

#include "Ambient.h"
#include "Att.h"
#include "Subst.h"
#include "testutil.h"

namespace {

class SubstTest : public ::testing::Test {
 protected:
  // Runs before each test, so the "no" that TheCaseSwitchApplies stores does not decide the result
  // of a test that runs after it.
  void SetUp() override { settings().set("search.case.sensitive", "yes"); }
};

// "///" has its three slashes and passes here although its from text is empty; parse is what
// refuses an empty from text, as "//b/" shows further down.
TEST_F(SubstTest, ValidLooksOnlyAtTheThreeSlashes) {
  struct {
    const char* input;
    bool valid;
  } cases[] = {
      {"/a/b/", true}, {"/a/b/g", true}, {"/a/b/gx", true}, {"///", true},
      {"/a/b", false}, {"a/b/", false},  {"", false},       {"/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, Subst::valid(c.input)) << c.input;
}

TEST_F(SubstTest, ParseReadsFromToAndGlobal) {
  Subst s("/milk/bread/");
  EXPECT_EQ("milk", s.mFrom);
  EXPECT_EQ("bread", s.mTo);
  EXPECT_FALSE(s.mGlobal);

  // Parsing again on a used object overwrites all three members, and an empty to text is allowed:
  // it deletes what it matches.
  s.parse("/a//g");
  EXPECT_EQ("a", s.mFrom);
  EXPECT_EQ("", s.mTo);
  EXPECT_TRUE(s.mGlobal);

  s.clear();
  EXPECT_EQ("", s.mFrom);
  EXPECT_EQ("", s.mTo);
  EXPECT_FALSE(s.mGlobal);
}

TEST_F(SubstTest, ParseRefusesMalformedInput) {
  struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"/a/b", "Malformed substitution."},
      {"//b/", "Cannot substitute an empty string."},
      {"/a/b/gx", "Unrecognized character(s) at end of substitution."},
      {"/a/b/c/", "Unrecognized character(s) at end of substitution."},
  };
  for (const auto& c : cases) {
    Subst s;
    EXPECT_EQ(c.message, thrownText([&] { s.parse(c.input); })) << c.input;
  }
}

std::vector<Att> annotations(std::initializer_list<const char*> texts) {
  std::vector<Att> list;
  // Counting up gives each annotation its own name; the tests compare only the values.
  int n = 1705104000;
  for (const char* text : texts) list.emplace_back("annotation_" + std::to_string(n++), text);
  return list;
}

std::vector<std::string> values(const std::vector<Att>& list) {
  std::vector<std::string> out;
  for (const auto& att : list) out.push_back(att.value());
  return out;
}

TEST_F(SubstTest, WithoutGOnlyTheFirstOccurrenceChanges) {
  std::string description = "milk and milk";
  auto notes = annotations({"more milk"});
  Subst("/milk/tea/").apply(description, notes);
  EXPECT_EQ("tea and milk", description);
  EXPECT_EQ((std::vector<std::string>{"more milk"}), values(notes));

  // No match in the description: the first annotation that has one.
  description = "shopping";
  // The second annotation holds two matches and the third one more, so a change past the first hit
  // would show in either.
  notes = annotations({"bread", "milk, milk", "milk"});
  Subst("/milk/tea/").apply(description, notes);
  EXPECT_EQ("shopping", description);
  EXPECT_EQ((std::vector<std::string>{"bread", "tea, milk", "milk"}), values(notes));
}

TEST_F(SubstTest, WithGEveryOccurrenceChangesOnce) {
  std::string description = "a-a-a";
  // "aa" becomes "aaaa" because each original "a" is replaced once and the inserted ones are not
  // searched again.
  auto notes = annotations({"x", "a", "aa"});
  Subst("/a/aa/g").apply(description, notes);
  EXPECT_EQ("aa-aa-aa", description);
  EXPECT_EQ((std::vector<std::string>{"x", "aa", "aaaa"}), values(notes));

  description = "one two one";
  notes.clear();
  // The blank belongs to the from text, so the last "one", with nothing behind it, stays.
  Subst("/one //g").apply(description, notes);
  EXPECT_EQ("two one", description);
}

TEST_F(SubstTest, TheCaseSwitchApplies) {
  std::string description = "Milk";
  std::vector<Att> notes;
  Subst("/milk/tea/").apply(description, notes);
  EXPECT_EQ("Milk", description);
  // With the switch off "milk" also matches "Milk", and the to text goes in as written, without
  // taking over the capital.
  settings().set("search.case.sensitive", "no");
  Subst("/milk/tea/").apply(description, notes);
  EXPECT_EQ("tea", description);
}

TEST_F(SubstTest, AnEmptySubstitutionChangesNothing) {
  std::string description = "milk";
  auto notes = annotations({"milk"});
  Subst().apply(description, notes);
  EXPECT_EQ("milk", description);
  EXPECT_EQ("milk", notes[0].value());
}

TEST_F(SubstTest, TheLoopGuardStopsAfterAThousandChanges) {
  const char* guard =
      "Terminated substitution because more than a thousand changes were made - infinite loop "
      "protection.";

  // Exactly 1000 changes are still allowed; one more character below is enough to trigger the
  // guard.
  std::string description(1000, 'x');
  std::vector<Att> notes;
  Subst("/x/y/g").apply(description, notes);
  EXPECT_EQ(std::string(1000, 'y'), description);

  description = std::string(1001, 'x');
  EXPECT_EQ(guard, thrownText([&] { Subst("/x/y/g").apply(description, notes); }));
  EXPECT_EQ(std::string(1001, 'y'), description) << "the replacements made stay";

  // The annotations share one count.
  description = "none here";
  // Neither annotation reaches the limit alone. The first uses 600 changes, the second makes 401
  // more before the guard throws at 1001, and its other 199 characters stay as they were.
  notes = annotations({std::string(600, 'x').c_str(), std::string(600, 'x').c_str()});
  EXPECT_EQ(guard, thrownText([&] { Subst("/x/y/g").apply(description, notes); }));
  EXPECT_EQ(std::string(600, 'y'), notes[0].value());
  EXPECT_EQ(std::string(401, 'y') + std::string(199, 'x'), notes[1].value());
}

}  // namespace
