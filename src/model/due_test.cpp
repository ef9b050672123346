#include "due.h"

#include <gtest/gtest.h>

#include <string>

#include "Ambient.h"
#include "Date.h"
#include "testutil.h"

namespace {

std::string at(const Date& date) { return date.toString("M/D/Y H:N"); }

Date local(int m, int d, int y, int hr = 0, int mi = 0) { return Date(m, d, y, hr, mi, 0); }

std::string epoch(const Date& date) { return date.toEpochString(); }

class DueStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings().clear();
    settings().setDefaults();
  }

  void TearDown() override { Date::setNow(0); }

  ScopedTZ tz{"America/New_York"};
};

TEST_F(DueStateTest, AroundMidnightAndTheWindow) {
  const Date now = local(3, 10, 2010, 23, 30);
  Date::setNow(now.toEpoch());
  struct Case {
    std::string due;
    int days;
    int state;
  };
  const Case cases[] = {
      {"", 7, 0},
      {epoch(now - 60), 7, 3},
      {epoch(now), 7, 2},
      {epoch(local(3, 10, 2010, 23, 59)), 7, 2},
      {epoch(local(3, 11, 2010)), 7, 1},
      // The window ends at local midnight seven days on, although daylight-
      // saving time starts inside it.
      {epoch(local(3, 16, 2010, 23, 59)), 7, 1},
      {epoch(local(3, 17, 2010)), 7, 0},
      {epoch(local(3, 20, 2010)), 7, 0},
      {epoch(local(3, 20, 2010)), 0, 1},
      {epoch(local(12, 31, 2030)), 0, 1},
      {epoch(local(3, 11, 2010)), 1, 0},
      // A window wider than 2^31 seconds does not wrap.
      {epoch(local(3, 20, 2010)), 30000, 1},
      // Text that is no number reads as the epoch, long overdue.
      {"soon", 7, 3},
  };
  for (const auto& c : cases) {
    settings().set("due", c.days);
    EXPECT_EQ(c.state, getDueState(c.due)) << c.due << " with due " << c.days;
  }
}

TEST_F(DueStateTest, FollowsLocalDaysOnDaylightSavingChanges) {
  // 7 November 2010 is 25 hours long in New York, 14 March 23 hours.
  struct Case {
    Date now;
    Date due;
    int state;
  };
  const Case cases[] = {
      {local(11, 7, 2010, 0, 30), local(11, 7, 2010, 23, 30), 2},
      {local(11, 7, 2010, 0, 30), local(11, 8, 2010, 0, 10), 1},
      {local(3, 14, 2010, 0, 30), local(3, 14, 2010, 23, 30), 2},
      {local(3, 14, 2010, 0, 30), local(3, 15, 2010, 0, 0), 1},
  };
  for (const auto& c : cases) {
    Date::setNow(c.now.toEpoch());
    EXPECT_EQ(c.state, getDueState(epoch(c.due))) << at(c.now) << " " << at(c.due);
  }
}

TEST_F(DueStateTest, ReadsTheWindowOnEveryCall) {
  // The calendar widens the window in the middle of a command.
  Date::setNow(local(3, 10, 2010, 12, 0).toEpoch());
  const std::string later = epoch(local(3, 25, 2010));
  EXPECT_EQ(0, getDueState(later));
  settings().set("due", 0);
  EXPECT_EQ(1, getDueState(later));
}

}  // namespace
