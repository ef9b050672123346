// The ID maps: the latest recording counts in both directions, and every
// text stays readable however many are kept.
#include "IdMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IdMap, TheLatestRecordingCountsInBothDirections) {
  IdMap map;
  EXPECT_EQ("", map.uuid(1));
  EXPECT_EQ(0, map.id("a"));

  map.record(1, "a");
  map.record(2, "b");
  map.record(1, "c");  // a later reading puts another task at ID 1
  EXPECT_EQ("c", map.uuid(1));
  EXPECT_EQ("b", map.uuid(2));
  EXPECT_EQ(1, map.id("c"));
  EXPECT_EQ(1, map.id("a"));  // kept: nothing is forgotten
  map.record(3, "a");
  EXPECT_EQ(3, map.id("a"));
  EXPECT_EQ("a", map.uuid(3));

  EXPECT_EQ("", map.uuid(0));
  EXPECT_EQ("", map.uuid(-1));
  EXPECT_EQ("", map.uuid(1000));
  map.record(0, "z");  // no ID to record
  EXPECT_EQ(0, map.id("z"));
}

TEST(IdMap, KeepsManyTextsAndOnesLongerThanABlock) {
  IdMap map;
  const std::string longText(200000, 'x');
  map.record(1, "");  // a line without a uuid
  for (int id = 2; id < 5000; ++id) map.record(id, "uuid-" + std::to_string(id));
  map.record(5000, longText);
  map.record(5001, "after");
  EXPECT_EQ(1, map.id(""));
  for (int id = 2; id < 5000; ++id) {
    ASSERT_EQ("uuid-" + std::to_string(id), map.uuid(id));
    ASSERT_EQ(id, map.id("uuid-" + std::to_string(id)));
  }
  EXPECT_EQ(longText, map.uuid(5000));
  EXPECT_EQ(5001, map.id("after"));
}

}  // namespace
