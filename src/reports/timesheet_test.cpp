/*
 * Checks which weeks the timesheet shows and which tasks it puts in each. A test fixes the current
 * time, stores tasks that end or start on or near the limits of a week, runs the report and reads
 * its text, often cut into weeks by weeks(). The tests for June 2011 share one fixture and vary
 * the number of weeks or the colour; the last test repeats the check of the limits across time
 * zones, clock changes and both week starts.
 */
#include "timesheet.h"

#include <gtest/gtest.h>

#include <sstream>

#include "Color.h"
#include "Date.h"
#include "commandtest.h"

namespace {

// A local time as the decimal epoch seconds that task attributes hold; without a time of day it is
// local midnight, the moment at which weeks begin.
std::string at(int m, int d, int y, int hr = 0, int mi = 0, int se = 0) {
  return std::to_string(Date(m, d, y, hr, mi, se).toEpoch());
}

// The weeks of a timesheet, each from its title line on.
std::vector<std::string> weeks(const std::string& output) {
  // Text before the first title is dropped. The blank line printed ahead of a title ends up at the
  // end of the week before it, so each week but the last has one more newline than its own tables
  // write.
  std::vector<std::string> found;
  std::istringstream in(output);
  std::string text;
  while (std::getline(in, text)) {
    // A title is the line with " - " that does not begin with two blanks; count lines and table
    // rows are indented, so a description containing " - " starts no new week.
    if (text.find(" - ") != std::string::npos && text.find("  ") != 0)
      found.push_back("");
    if (!found.empty()) found.back() += text + "\n";
  }
  return found;
}

// Base fixture that sets the command but not the clock, so that a test can choose its own time and
// zone.
class TimesheetTest : public ReportTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, as line() works on what it prepares.
    ReportTest::SetUp();
    line("timesheet");
  }

  // The qualified name is needed: this run() hides the inherited one, so a plain call with the
  // handler as argument would not compile.
  int run() { return CommandTest::run(handleReportTimesheet); }
};

// Wednesday 15 June 2011: the Sunday week runs from the 12th to the 18th.
class JuneTimesheetTest : public TimesheetTest {
 protected:
  // Tasks 6 and 7 end on the limits of the week from 12 to 18 June: midnight on the 12th is
  // inside, midnight on the 19th is outside. Task 4 started in the last second of the week before.
  // The waiting and the deleted task have times within the week but the wrong status, and a
  // completed task without an end reads as epoch 0, long before any week shown.
  void storeFixture() {
    storePending(
        testTaskLine(1, "Started now", "pending",
                     {{"project", "home"}, {"start", at(6, 13, 2011, 9)}, {"due", at(6, 20, 2011)}}) +
        testTaskLine(2, "Not started") +
        testTaskLine(3, "Waiting", "waiting", {{"start", at(6, 13, 2011)}, {"wait", at(7, 1, 2011)}}) +
        testTaskLine(4, "Started last week", "pending", {{"start", at(6, 11, 2011, 23, 59, 59)}}));
    // Task 6 is stored ahead of task 5, and project zz ahead of aa, so sorting by ID or by project
    // would change the expected output.
    storeCompleted(
        testTaskLine(6, "Done at start", "completed", {{"project", "zz"}, {"end", at(6, 12, 2011)}}) +
        testTaskLine(5, "Done this week", "completed",
                     {{"project", "aa"}, {"end", at(6, 14, 2011, 10)}, {"due", at(6, 30, 2011)},
                      {"annotation_" + at(6, 14, 2011, 8), "checked"}}) +
        testTaskLine(7, "Done at the end", "completed", {{"end", at(6, 19, 2011)}}) +
        testTaskLine(8, "Done without end", "completed") +
        testTaskLine(9, "Deleted", "deleted", {{"end", at(6, 14, 2011)}}));
  }

  // Wednesday is day 3, so with weeks from Sunday the first day is 15 - (3 - 0 + 7) % 7 = 12.
  ScopedNow now{Date(6, 15, 2011, 12, 0, 0).toEpoch()};
};

// The title ends on the 18th, the last day shown, while the range runs up to midnight on the 19th.
// The count line says "tasks" even for one, and the annotation stands below its description with
// its own date.
TEST_F(JuneTimesheetTest, OneWeekOfCompletedAndStartedTasksInLoadOrder) {
  storeFixture();
  EXPECT_EQ(0, run());
  EXPECT_EQ("\n"
            "6/12/2011 - 6/18/2011\n"
            "  Completed (2 tasks)\n"
            "    Project Due       Description\n"
            "--- ------- --------- -----------------\n"
            "    zz                Done at start\n"
            "    aa      6/30/2011 Done this week\n"
            "                      6/14/2011 checked\n"
            "\n"
            "  Started (1 tasks)\n"
            "    Project Due       Description\n"
            "--- ------- --------- -----------\n"
            "    home    6/20/2011 Started now\n"
            "\n"
            "\n",
            output);
}

// A week without tasks prints its two count lines and no table header. Of the three blank lines
// that close the second week, two follow its Started table and the third precedes the next title.
TEST_F(JuneTimesheetTest, EarlierWeeksFollowAndEmptyWeeksShowTheirCounts) {
  storeFixture();
  ids("3");
  EXPECT_EQ(0, run());
  const std::vector<std::string> found = weeks(output);
  ASSERT_EQ(3u, found.size());
  EXPECT_EQ(0u, found[0].find("6/12/2011 - 6/18/2011\n"));
  EXPECT_EQ("6/5/2011 - 6/11/2011\n"
            "  Completed (0 tasks)\n"
            "  Started (1 tasks)\n"
            "    Project Due Description\n"
            "--- ------- --- -----------------\n"
            "                Started last week\n"
            "\n"
            "\n"
            "\n",
            found[1]);
  // The third week begins on day 12 - 14 = -2 of June, which the calendar turns into 29 May.
  EXPECT_EQ("5/29/2011 - 6/4/2011\n"
            "  Completed (0 tasks)\n"
            "  Started (0 tasks)\n",
            found[2]);
}

// The sequence is a count of weeks, not a filter: one ID counts, anything
// else means one week.
TEST_F(JuneTimesheetTest, NumberOfWeeksFromTheSequence) {
  storeFixture();
  // "1-3" and "2,5" name several IDs and so fall back to one week. A lone 0 is taken as a count
  // like any other: no week is printed and the output is empty.
  const struct {
    const char* sequence;
    size_t weeks;
  } cases[] = {{"", 1}, {"1-3", 1}, {"2,5", 1}, {"0", 0}, {"1", 1}, {"4", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence);
    // The context is shared by all cases, so the IDs of the case before must go first; the empty
    // case then runs with no sequence at all.
    context.sequence.clear();
    if (*c.sequence) ids(c.sequence);
    EXPECT_EQ(0, run());
    EXPECT_EQ(c.weeks, weeks(output).size());
    if (c.weeks == 0) {
      EXPECT_EQ("", output);
    }
  }
}

// The row takes its colour from the task's fg attribute. The coloured cell is padded to 11
// characters, the width of the header "Description".
TEST_F(JuneTimesheetTest, ColourOn) {
  storePending(testTaskLine(1, "Red one", "pending", {{"start", at(6, 13, 2011)}, {"fg", "red"}}));
  context.config.set("_forcecolor", "on");
  EXPECT_EQ(0, run());
  const Color bold(Color::nocolor, Color::nocolor, false, true, false);
  EXPECT_EQ(0u, output.find("\n" + bold.colorize("6/12/2011 - 6/18/2011") + "\n"));
  EXPECT_NE(std::string::npos, output.find(Color("red").colorize("Red one    ")));
  // The indent column's header is never underlined.
  EXPECT_NE(std::string::npos, output.find("\n    " + Color("underline").colorize("Project")));
}

// Names are accepted in any case and shortened to three letters. Tuesday and Saturday are real
// days but not permitted ones, and they fail with the same message as text that names no day.
TEST_F(TimesheetTest, WeekstartOnlySundayOrMonday) {
  storePending(testTaskLine(1, "a"));
  const std::string before = files();
  const struct {
    const char* value;
    bool accepted;
  } cases[] = {{"Sunday", true}, {"sun", true}, {"mon", true}, {"MONDAY", true},
               {"Tuesday", false}, {"Saturday", false}, {"xyz", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    context.config.set("weekstart", c.value);
    // Reset for each case, because an accepted value leaves a report behind; the marker then shows
    // that a rejected one threw before writing any output.
    output = "(untouched)";
    const std::string thrown = thrownText([&] { run(); });
    if (c.accepted) {
      EXPECT_EQ("(nothing thrown)", thrown);
    } else {
      EXPECT_EQ("The 'weekstart' configuration variable may only contain 'Sunday' or 'Monday'.",
                thrown);
      EXPECT_EQ("(untouched)", output);
      // The setting is checked before the database is locked, so no lock may remain after the
      // throw.
      EXPECT_TRUE(pendingFree());
    }
  }
  // Neither the rejected nor the accepted settings may alter the stored files.
  EXPECT_EQ(before, files());
}

// Every week starts at local midnight of its first day, by the calendar:
// across a daylight-saving change a week is 167 or 169 hours long, and the
// day "today" falls on is its date, not 24-hour steps back from now.  For
// each shown week k, a task ends at its start (in week k) and one second
// before it (in week k + 1).
TEST_F(TimesheetTest, WeeksStartAtLocalMidnightByTheCalendar) {
  struct Week {
    int m, d, y;
  };
  // The times of day are chosen to expose 24-hour steps. On Monday 30 March 2026 at 00:30, one
  // such step back crosses the 23-hour Sunday and lands on Saturday at 23:30, a week too early. On
  // Sunday 25 October at 23:30, six steps back give Tuesday the 20th at 00:30 instead of Monday
  // the 19th.
  const struct {
    const char* zone;
    int m, d, y, hr, mi;  // now, local
    const char* weekstart;
    std::vector<std::string> titles;
    std::vector<Week> starts;
  } cases[] = {
      // Summer time begins on Sunday 29 March 2026 at 02:00.
      {"Europe/Berlin", 3, 30, 2026, 0, 30, "Sunday",
       {"3/29/2026 - 4/4/2026", "3/22/2026 - 3/28/2026", "3/15/2026 - 3/21/2026"},
       {{3, 29, 2026}, {3, 22, 2026}, {3, 15, 2026}}},
      {"Europe/Berlin", 3, 31, 2026, 12, 0, "Monday",
       {"3/30/2026 - 4/5/2026", "3/23/2026 - 3/29/2026", "3/16/2026 - 3/22/2026"},
       {{3, 30, 2026}, {3, 23, 2026}, {3, 16, 2026}}},
      // It ends on Sunday 25 October 2026 at 03:00.
      {"Europe/Berlin", 10, 25, 2026, 23, 30, "Monday",
       {"10/19/2026 - 10/25/2026", "10/12/2026 - 10/18/2026", "10/5/2026 - 10/11/2026"},
       {{10, 19, 2026}, {10, 12, 2026}, {10, 5, 2026}}},
      {"Europe/Berlin", 11, 2, 2026, 0, 30, "Monday",
       {"11/2/2026 - 11/8/2026", "10/26/2026 - 11/1/2026", "10/19/2026 - 10/25/2026"},
       {{11, 2, 2026}, {10, 26, 2026}, {10, 19, 2026}}},
      {"Europe/Berlin", 11, 1, 2026, 23, 30, "Sunday",
       {"11/1/2026 - 11/7/2026", "10/25/2026 - 10/31/2026", "10/18/2026 - 10/24/2026"},
       {{11, 1, 2026}, {10, 25, 2026}, {10, 18, 2026}}},
      // The first day of the week is today; the day before it ends a week.
      {"UTC", 6, 12, 2011, 10, 0, "Sunday",
       {"6/12/2011 - 6/18/2011", "6/5/2011 - 6/11/2011", "5/29/2011 - 6/4/2011"},
       {{6, 12, 2011}, {6, 5, 2011}, {5, 29, 2011}}},
      {"UTC", 6, 12, 2011, 10, 0, "Monday",
       {"6/6/2011 - 6/12/2011", "5/30/2011 - 6/5/2011", "5/23/2011 - 5/29/2011"},
       {{6, 6, 2011}, {5, 30, 2011}, {5, 23, 2011}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.titles[0]);
    // The zone has to be set before any Date is built, since the current time and the stored times
    // below are converted from local time.
    ScopedTZ zone(c.zone);
    ScopedNow now(Date(c.m, c.d, c.y, c.hr, c.mi, 0).toEpoch());
    std::string lines;
    // Even IDs go to the tasks that end at a week's start and odd ones to those a second earlier,
    // so no two tasks share an ID.
    for (size_t k = 0; k < c.starts.size(); ++k) {
      const Week& w = c.starts[k];
      const int n = static_cast<int>(k);
      lines += testTaskLine(10 + 2 * n, "start" + std::to_string(k), "completed",
                            {{"end", at(w.m, w.d, w.y)}});
      // The second is taken off the epoch value, so this is the last moment of the week before,
      // whatever the clock does that day.
      lines += testTaskLine(11 + 2 * n, "before" + std::to_string(k), "completed",
                            {{"end", std::to_string(Date(w.m, w.d, w.y).toEpoch() - 1)}});
    }
    storeCompleted(lines);
    context.config.set("weekstart", c.weekstart);
    line("timesheet");
    ids("3");
    EXPECT_EQ(0, run());
    const std::vector<std::string> found = weeks(output);
    ASSERT_EQ(3u, found.size());
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(0u, found[k].find(c.titles[k] + "\n")) << found[k];
      // Week 0 holds only its own start task, since nothing is stored for the week after it. Week
      // k holds start k and before k - 1; "before2" belongs to a fourth week, which is not shown.
      const std::string expected = k == 0 ? "  Completed (1 tasks)" : "  Completed (2 tasks)";
      EXPECT_NE(std::string::npos, found[k].find(expected)) << found[k];
      EXPECT_NE(std::string::npos, found[k].find(" start" + std::to_string(k) + "\n")) << found[k];
      if (k > 0) {
        EXPECT_NE(std::string::npos, found[k].find(" before" + std::to_string(k - 1) + "\n"))
            << found[k];
      }
    }
  }
}

}  // namespace
