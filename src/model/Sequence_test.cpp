/*
 * Checks the reading of ID lists at its edges: ranges, repeats, the largest int and the refusals.
 * Small results are compared as whole vectors, so order and repeats count, and refused text is
 * compared by the message it throws. One 20-digit run is valid in the first table yet refused in
 * the parsing table, because only parsing looks at the size of a number.
 */
#include <gtest/gtest.h>

#include "Sequence.h"
#include "testutil.h"

TEST(Sequence, ValidAcceptsIdsAndRangesOnly) {
  struct {
    const char* input;
    bool valid;
  } cases[] = {
      {"1", true},     {"1,3", true},  {"1-3", true},   {"1-3,7", true},
      {"0012", true},  {"1-", false},  {"-1", false},   {"1-2-3", false},
      {"1,,2", false}, {"a", false},   {"1,x", false},  {"1 2", false},
      {"+1", false},   {"12345678901234567890", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, Sequence::valid(c.input)) << c.input;
}

TEST(Sequence, ParseExpandsRangesKeepingOrderAndRepeats) {
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::vector<int>{3, 1, 3}), Sequence("3,1,3"));
  EXPECT_EQ((std::vector<int>{7, 2, 3, 4, 9}), Sequence("7,2-4,9"));
  EXPECT_EQ((std::vector<int>{5}), Sequence("5-5"));
  // A range that ends at the largest ID once counted on past it forever.
  EXPECT_EQ((std::vector<int>{2147483646, 2147483647}), Sequence("2147483646-2147483647"));

  // The widest range allowed: the ends differ by 999 and both count, which makes 1000 IDs.
  Sequence thousand("1-1000");
  ASSERT_EQ(1000u, thousand.size());
  EXPECT_EQ(1, thousand.front());
  EXPECT_EQ(1000, thousand.back());

  Sequence appended("1");
  appended.parse("2");
  EXPECT_EQ((std::vector<int>{1, 2}), appended);
}

TEST(Sequence, ParseRefusesBadItemsKeepingWhatCameBefore) {
  struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"1,,2", "Invalid ID in sequence."},
      {"1,x", "Invalid ID in sequence."},
      {"1-x", "Invalid ID in range."},
      {"1-", "Invalid ID in range."},
      {"5-3", "Inverted sequence range high-low."},
      {"1-1001", "ID Range too large."},
      {"1-2-3", "Not a sequence."},
      // IDs too large for a task number are refused, not wrapped.
      {"12345678901234567890", "Invalid ID in sequence."},
      {"2147483648", "Invalid ID in sequence."},
      {"1-12345678901234567890", "Invalid ID in range."},
  };
  for (const auto& c : cases) {
    // A fresh list for each case, since parse appends and a refused case may leave IDs behind.
    Sequence sequence;
    EXPECT_EQ(c.message, thrownText([&] { sequence.parse(c.input); })) << c.input;
  }

  Sequence partial;
  // The 6 is not reached, because the throw at x ends the loop over the items.
  EXPECT_THROW(partial.parse("4,5,x,6"), std::string);
  EXPECT_EQ((std::vector<int>{4, 5}), partial);

  EXPECT_EQ((std::vector<int>{2147483647}), Sequence("2147483647"));
}

TEST(Sequence, CombineIsTheSortedUnion) {
  // 5 repeats within one list and 1 occurs in both, so both sources of repeats are covered.
  Sequence left("5,1,5");
  left.combine(Sequence("3,1"));
  EXPECT_EQ((std::vector<int>{1, 3, 5}), left);

  Sequence empty;
  empty.combine(Sequence());
  EXPECT_TRUE(empty.empty());
}

TEST(Sequence, ValidId) {
  EXPECT_TRUE(Sequence::validId("42"));
  EXPECT_FALSE(Sequence::validId(""));
  EXPECT_FALSE(Sequence::validId("4a"));
  EXPECT_FALSE(Sequence::validId("-4"));
}
