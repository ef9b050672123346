/*
 * Checks that listDiff, on texts and on integers, returns what each list has and the other lacks.
 */
#include "main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ListDiff, Texts) {
  // Old contents must vanish, since listDiff clears both outputs before filling them.
  std::vector<std::string> leftOnly = {"stale"};
  std::vector<std::string> rightOnly = {"stale"};
  // Only b is on both sides; a is looked up once per occurrence, so both copies are reported.
  listDiff(std::vector<std::string>{"a", "b", "a"}, std::vector<std::string>{"b", "c"}, leftOnly,
           rightOnly);
  EXPECT_EQ((std::vector<std::string>{"a", "a"}), leftOnly);
  EXPECT_EQ((std::vector<std::string>{"c"}), rightOnly);

  // Exact comparison, input order kept.
  listDiff(std::vector<std::string>{"Tag", "x", "tag"}, std::vector<std::string>{"tag", "y", "z"},
           leftOnly, rightOnly);
  EXPECT_EQ((std::vector<std::string>{"Tag", "x"}), leftOnly);
  EXPECT_EQ((std::vector<std::string>{"y", "z"}), rightOnly);
}

TEST(ListDiff, Integers) {
  std::vector<int> leftOnly, rightOnly;
  listDiff(std::vector<int>{3, 1, 2}, std::vector<int>{2, 3}, leftOnly, rightOnly);
  EXPECT_EQ((std::vector<int>{1}), leftOnly);
  EXPECT_TRUE(rightOnly.empty());

  // The outputs are reused, so an empty leftOnly also shows that the earlier 1 was cleared.
  listDiff(std::vector<int>{}, std::vector<int>{5, 5}, leftOnly, rightOnly);
  EXPECT_TRUE(leftOnly.empty());
  EXPECT_EQ((std::vector<int>{5, 5}), rightOnly);
}

}  // namespace
