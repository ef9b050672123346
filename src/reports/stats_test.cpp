/*
 * Checks the text and return value of the statistics and project summary reports. A test stores
 * the task lines it needs as pending or completed data, sets the command with line(), runs the
 * handler and compares what is left in output. The clock is fixed at noon on 15 June 2011 and ages
 * are counted back from it, so spans and dates come out the same on each run. The summary tests
 * extend the statistics fixture, and two of them share one set of tasks.
 */
#include "stats.h"

#include <gtest/gtest.h>

#include "Color.h"
#include "Date.h"
#include "commandtest.h"
#include "util.h"

namespace {

const long kDay = 86400;

// Fixture with a fixed current time, from which daysAgo() derives stored epoch seconds. A negative
// age gives a future time: daysAgo(-30) lies thirty days ahead, as the wait date of a waiting task
// needs.
class StatsTest : public ReportTest {
 protected:

  // n days before now, as stored.
  std::string daysAgo(double n) const { return std::to_string(kNow - static_cast<long>(n * kDay)); }

  // Noon leaves twelve hours on either side, so counting back whole 24-hour days still lands on
  // the expected date when a one-hour clock change lies in between.
  const long kNow = Date(6, 15, 2011, 12, 0, 0).toEpoch();
  // Must stay below kNow: members are initialised in the order of their declaration, and this one
  // reads kNow.
  ScopedNow now{kNow};
};

TEST_F(StatsTest, EveryRowOverAllStatuses) {
  // Both tasks carry the tag diy, which counts once, so diy and outside make two unique tags.
  const std::string pendingText =
      testTaskLine(1, "Paint", "pending",
                   {{"entry", daysAgo(10)}, {"project", "home"}, {"tags", "diy,outside"},
                    {"annotation_1307000000", "note"}}) +
      testTaskLine(2, "Wait", "waiting",
                   {{"entry", daysAgo(20)}, {"tags", "diy"}, {"wait", daysAgo(-30)}});
  // The completed task was open for 30 - 5 = 25 days, the second value in the average time
  // pending; the deleted and the waiting task stay out of that average. The deleted task still
  // counts elsewhere: its two annotations bring the total to 3, while its project, home, is
  // already known from task 1.
  const std::string completedText =
      testTaskLine(3, "Cut", "completed",
                   {{"entry", daysAgo(30)}, {"end", daysAgo(5)}, {"project", "work"}}) +
      testTaskLine(4, "Gone", "deleted",
                   {{"entry", daysAgo(40)}, {"end", daysAgo(1)}, {"project", "home"},
                    {"annotation_1307000000", "x"}, {"annotation_1307000001", "y"}});
  // Two "---" lines close two transactions. The shorter "--" at the end must not be counted as a
  // third.
  const std::string undoText = "time 1\nnew [a]\n---\ntime 2\nold [a]\nnew [b]\n---\n--\n";
  storePending(pendingText);
  storeCompleted(completedText);
  writeTextFile(dir.file("undo.data"), undoText);
  // Summed from the very texts that were stored, so the expected size follows when a task line in
  // this test is edited.
  const std::string size =
      formatBytes(pendingText.size() + completedText.size() + undoText.size());

  line("stats");
  EXPECT_EQ(0, run(handleReportStats));
  // Spans: 30 days from the oldest to the newest entry; pending for 10 and
  // 25 days, 17.5 on average; descriptions of 5, 4, 3 and 4 bytes.
  EXPECT_EQ("\n"
            "Category              Data\n"
            "--------------------  ------------\n"
            "Pending               1\n"
            "Waiting               1\n"
            "Recurring             0\n"
            "Completed             1\n"
            "Deleted               1\n"
            "Total                 4\n"
            "Annotations           3\n"
            "Unique tags           2\n"
            "Projects              2\n"
            "Data size             " + size + "\n" +
            "Undo transactions     2\n"
            "Tasks tagged          50%\n"
            "Oldest task           5/6/2011\n"
            "Newest task           6/5/2011\n"
            "Plovik used for       4 wks\n"
            "Task added every      7 days\n"
            "Task completed every  4 wks\n"
            "Task deleted every    4 wks\n"
            "Average time pending  2 wks\n"
            "Average desc length   4 characters\n"
            "\n",
            output);
}

// Without tasks the rows for shares, dates and averages are left out instead of showing zeros or
// dividing by zero. The columns shrink to the rows that remain: 17 characters for "Undo
// transactions" where the full table needs 20.
TEST_F(StatsTest, NoTasksShowsOnlyTheCounts) {
  line("stats");
  EXPECT_EQ(0, run(handleReportStats));
  EXPECT_EQ("\n"
            "Category           Data\n"
            "-----------------  ----\n"
            "Pending            0\n"
            "Waiting            0\n"
            "Recurring          0\n"
            "Completed          0\n"
            "Deleted            0\n"
            "Total              0\n"
            "Annotations        0\n"
            "Unique tags        0\n"
            "Projects           0\n"
            "Data size          0 B\n"
            "Undo transactions  0\n"
            "\n",
            output);
}

// With a single task the oldest and newest entry are the same, so the span is 0 and the rows built
// on it show "-".
TEST_F(StatsTest, OneTaskHasZeroSpansAndThirdsRoundToThreeDigits) {
  storePending(testTaskLine(1, "a", "pending", {{"entry", daysAgo(1)}}));
  line("stats");
  EXPECT_EQ(0, run(handleReportStats));
  EXPECT_NE(std::string::npos, output.find("Plovik used for       -\n"
                                           "Task added every      -\n"));
  EXPECT_NE(std::string::npos, output.find("Tasks tagged          0%\n"));

  // Takes the place of the single task above: one tagged task out of three is 33.3%, where four
  // tasks would give 25%.
  storePending(testTaskLine(1, "a", "pending", {{"tags", "x"}}) + testTaskLine(2, "b") +
               testTaskLine(3, "c"));
  EXPECT_EQ(0, run(handleReportStats));
  EXPECT_NE(std::string::npos, output.find("Tasks tagged          33.3%\n"));
}

// A missing entry reads as epoch 0.
TEST_F(StatsTest, MissingEntryIsTheOldest) {
  // The line is written out in full so that it has no entry attribute at all.
  storePending("[description:\"a\" status:\"pending\" uuid:\"" + testUuid(1) + "\"]\n");
  line("stats");
  EXPECT_EQ(0, run(handleReportStats));
  EXPECT_NE(std::string::npos, output.find("Oldest task           1/1/1970\n"));
}

// The files are measured in the setting taken as one directory name.
TEST_F(StatsTest, DataLocationIsOneDirectory) {
  storePending(testTaskLine(1, "a"));
  // The two paths joined by a comma name no existing directory, so the size is 0 B although a task
  // has been stored.
  context.config.set("data.location", dir.path() + "," + dir.path());
  line("stats");
  EXPECT_EQ(0, run(handleReportStats));
  EXPECT_NE(std::string::npos, output.find("Data size             0 B\n"));
}

// With colour on, the header is underlined by an escape sequence and the dashed line disappears.
// Waiting is the second row, the first to get the alternate background.
TEST_F(StatsTest, ColourUnderlinesAndAlternates) {
  storePending(testTaskLine(1, "a"));
  context.config.set("_forcecolor", "on");
  line("stats");
  EXPECT_EQ(0, run(handleReportStats));
  EXPECT_EQ(std::string::npos, output.find("--------"));
  // The underline covers just the 20 characters of the column, while the row colour below also
  // runs over the two blanks between the columns.
  EXPECT_NE(std::string::npos, output.find(Color("underline").colorize("Category            ")));
  EXPECT_NE(std::string::npos, output.find(Color("on color233").colorize("Waiting               ")));
}

// Inherits the fixed clock and daysAgo(), so the ages in the fixture are exact.
class SummaryTest : public StatsTest {
 protected:
  // Worked out by hand:
  //   (none)  1 left, entered 4 days ago                      4 days   0%
  //   Home    2 left of 3 finished or not, and a deleted task: ages
  //           10 + 20 + 24 days over 4 tasks = 13.5 days     1 wk    33%
  //   garden  2 left, one without entry: 6 days over 2        3 days   0%
  // "Wait" has only a waiting task and "Done" only completed ones.
  void storeFixture() {
    // The projects are stored in another order than the report prints them, so that the order of
    // the output is tested too. The garden task without an entry is written out by hand; it adds 0
    // days to the sum but still counts in the divisor.
    storePending(
        testTaskLine(1, "s1", "pending", {{"project", "Home"}, {"entry", daysAgo(10)}}) +
        testTaskLine(2, "s2", "pending", {{"project", "Home"}, {"entry", daysAgo(20)}}) +
        testTaskLine(4, "s4", "pending", {{"entry", daysAgo(4)}}) +
        testTaskLine(5, "s5", "waiting",
                     {{"project", "Wait"}, {"entry", daysAgo(3)}, {"wait", daysAgo(-9)}}) +
        "[description:\"s8\" project:\"garden\" status:\"pending\" uuid:\"" + testUuid(8) +
        "\"]\n" +
        testTaskLine(9, "s9", "pending", {{"project", "garden"}, {"entry", daysAgo(6)}}));
    // Task 3 gives the 24 days in Home's sum, 30 - 6. The deleted task 7 adds no days but is the
    // fourth task in 54 / 4 = 13.5; for the share completed it does not count, which leaves 1 of
    // 3.
    storeCompleted(
        testTaskLine(3, "s3", "completed",
                     {{"project", "Home"}, {"entry", daysAgo(30)}, {"end", daysAgo(6)}}) +
        testTaskLine(7, "s7", "deleted",
                     {{"project", "Home"}, {"entry", daysAgo(2)}, {"end", daysAgo(1)}}) +
        testTaskLine(10, "d1", "completed", {{"project", "Done"}, {"end", daysAgo(1)}}) +
        testTaskLine(11, "d2", "completed", {{"project", "Done"}, {"end", daysAgo(1)}}));
  }
};

// Rows are sorted by bytes, so Home comes before garden, and tasks without a project come first as
// "(none)". The bar is 30 characters wide: a third completed gives 10 signs, and an empty bar
// leaves no trailing blanks.
TEST_F(SummaryTest, ProjectsWithPendingTasks) {
  storeFixture();
  line("summary");
  EXPECT_EQ(0, run(handleReportSummary));
  EXPECT_EQ("\n"
            "Project Remaining Avg age Complete 0%                        100%\n"
            "------- --------- ------- -------- ------------------------------\n"
            "(none)          1  4 days       0%\n"
            "Home            2    1 wk      33% ==========\n"
            "garden          2  3 days       0%\n"
            "\n"
            "3 projects\n",
            output);
}

// In colour the bar is made of blanks on two backgrounds, 10 for the completed third and 20 for
// the rest, so it fills all 30 characters.
TEST_F(SummaryTest, ColouredBar) {
  storeFixture();
  context.config.set("_forcecolor", "on");
  line("summary");
  EXPECT_EQ(0, run(handleReportSummary));
  const Color bar(context.config.get("color.summary.bar"));
  const Color rest(context.config.get("color.summary.background"));
  EXPECT_NE(std::string::npos, output.find("33% " + bar.colorize(std::string(10, ' ')) +
                                           rest.colorize(std::string(20, ' ')) + "\n"));
  // The bar's header is never underlined.
  EXPECT_NE(std::string::npos, output.find(" 0%                        100%\n"));
}

TEST_F(SummaryTest, OneProjectAndNone) {
  storePending(testTaskLine(1, "a", "pending", {{"project", "x"}}));
  line("summary");
  EXPECT_EQ(0, run(handleReportSummary));
  EXPECT_NE(std::string::npos, output.find("\n1 project\n"));

  // Projects x and y both exist here, but neither has a pending task, so the report returns 1 with
  // its message and no table.
  storePending(testTaskLine(1, "a", "waiting", {{"project", "x"}, {"wait", daysAgo(-1)}}));
  storeCompleted(testTaskLine(2, "b", "completed", {{"project", "y"}}));
  EXPECT_EQ(1, run(handleReportSummary));
  EXPECT_EQ("No projects.\n", output);
}

}  // namespace
