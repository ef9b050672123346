/*
 * Checks the four history reports against texts worked out by hand, and the two functions that
 * turn a stored time into the key of its period. A report test stores its tasks, sets the command
 * line with line() and lets run() call a handler, whose text then stands in `output`. The tests of
 * counts, bars and colours share the tasks of storeFixture(), so a change there changes the
 * expected numbers in all of them.
 */
#include "history.h"

#include <gtest/gtest.h>

#include <sstream>

#include "Color.h"
#include "Date.h"
#include "commandtest.h"

namespace {

// Noon by default, away from the borders of a day; tests pass hour 0 or 23 to stand at the edge of
// a period. The time is local.
std::string epoch(int m, int d, int y, int hr = 12) {
  return std::to_string(Date(m, d, y, hr, 0, 0).toEpoch());
}

class HistoryTest : public ReportTest {
 protected:

  // Nine tasks whose counts per month are worked out by hand (UTC):
  //   December 2010  added 5                         net  5
  //   January 2011               completed 1         net -1
  //   March 2011     added 2     completed 1 deleted 1 net 0
  //   May 2011       added 2     completed 1         net  1
  // February and April see nothing.  In all: added 9, completed 3,
  // deleted 1 over 4 months, 2 years.
  void storeFixture() {
    // Tasks 6, 8 and 9 lie in the first or last hour of a month, so a key that is off by an hour
    // or more could move them to a neighbouring period.
    storePending(testTaskLine(1, "a", "pending", {{"entry", epoch(12, 10, 2010)}}) +
                 testTaskLine(5, "e", "waiting",
                              {{"entry", epoch(3, 25, 2011)}, {"wait", epoch(1, 1, 2030)}}) +
                 testTaskLine(6, "f", "pending", {{"entry", epoch(5, 31, 2011, 23)}}) +
                 testTaskLine(8, "h", "pending", {{"entry", epoch(12, 1, 2010, 0)}}) +
                 testTaskLine(9, "i", "pending", {{"entry", epoch(12, 31, 2010, 23)}}));
    storeCompleted(
        testTaskLine(2, "b", "completed",
                     {{"entry", epoch(12, 20, 2010)}, {"end", epoch(1, 5, 2011)}}) +
        testTaskLine(3, "c", "deleted", {{"entry", epoch(12, 2, 2010)}, {"end", epoch(3, 2, 2011)}}) +
        testTaskLine(4, "d", "completed",
                     {{"entry", epoch(3, 15, 2011)}, {"end", epoch(3, 20, 2011)}}) +
        testTaskLine(7, "g", "completed", {{"entry", epoch(5, 2, 2011)}, {"end", epoch(5, 3, 2011)}}));
  }

  ScopedNow now{Date(6, 15, 2011).toEpoch()};
};

TEST_F(HistoryTest, MonthlyCountsPerActivePeriodWithTheirAverage) {
  storeFixture();
  line("history.monthly");
  EXPECT_EQ(0, run(handleReportHistoryMonthly));
  // Averages drop the fraction: 9 / 4 = 2, 3 / 4 = 0 and 1 / 4 = 0. The net comes from the totals,
  // 5 / 4 = 1, and not from 2 - 0 - 0.
  EXPECT_EQ(
      "\n"
      "Year Month    Added Completed Deleted Net\n"
      "---- -------- ----- --------- ------- ---\n"
      "2010 December     5         0       0   5\n"
      "2011 January      0         1       0  -1\n"
      "     March        2         1       1   0\n"
      "     May          2         1       0   1\n"
      "\n"
      "     Average      2         0       0   1\n"
      "\n",
      output);
}

TEST_F(HistoryTest, AnnualCountsShowTheYearOnEveryRow) {
  storeFixture();
  line("history.annual");
  EXPECT_EQ(0, run(handleReportHistoryAnnual));
  // Over two years the averages are 9 / 2 = 4, 3 / 2 = 1, 1 / 2 = 0 and 5 / 2 = 2. The word
  // Average shares the column of the years and widens it to 7.
  EXPECT_EQ(
      "\n"
      "Year    Added Completed Deleted Net\n"
      "------- ----- --------- ------- ---\n"
      "2010        5         0       0   5\n"
      "2011        4         3       1   0\n"
      "\n"
      "Average     4         1       0   2\n"
      "\n",
      output);
}

// The added parts end in one column (65 * 5 / 7 = 46 of 65); each part is
// 65 * count / 7 long.
TEST_F(HistoryTest, MonthlyBarsShareOneScale) {
  storeFixture();
  line("ghistory.monthly");
  EXPECT_EQ(0, run(handleReportGHistoryMonthly));
  const std::string blanks(28, ' ');
  // March is the widest row with 46 + 9 + 9 = 64 columns, which sets the length of the dashes; the
  // 65th column is lost to rounding down.
  EXPECT_EQ("\n"
            "Year Month    Number Added/Completed/Deleted\n"
            "---- -------- " + std::string(64, '-') + "\n" +
            "2010 December " + std::string(46, '+') + "\n" +
            "2011 January  " + std::string(46, ' ') + std::string(9, 'X') + "\n" +
            "     March    " + blanks + std::string(18, '+') + std::string(9, 'X') +
                std::string(9, '-') + "\n" +
            "     May      " + blanks + std::string(18, '+') + std::string(9, 'X') + "\n" +
            "\n"
            "Legend: + added, X completed, - deleted\n",
            output);
}

TEST_F(HistoryTest, AnnualBarsFillAtMostTheWidthLessTheirLabels) {
  storeFixture();
  line("ghistory.annual");
  EXPECT_EQ(0, run(handleReportGHistoryAnnual));
  // Width 75, maxLine 5 + 4: 2010 is 41 added; 2011 is 33 added, 25
  // completed and 8 deleted, its added part ending where 2010's does.
  EXPECT_NE(std::string::npos, output.find("\n2010 " + std::string(41, '+') + "\n"));
  // The 8 blanks are 41 - 33, and the 8 dashes are 75 * 1 / 9 rounded down. The row fills 74 of
  // the 75 columns.
  EXPECT_NE(std::string::npos, output.find("\n2011 " + std::string(8, ' ') +
                                           std::string(33, '+') + std::string(25, 'X') +
                                           std::string(8, '-') + "\n"));
}

TEST_F(HistoryTest, ColourMarksNetAverageAndBars) {
  storeFixture();
  context.config.set("_forcecolor", "on");
  context.config.set("fontunderline", "off");

  line("history.monthly");
  EXPECT_EQ(0, run(handleReportHistoryMonthly));
  // The colour covers the cell with its padding, three columns under the heading Net.
  EXPECT_NE(std::string::npos, output.find(Color(Color::red).colorize("  5") + "\n"));
  EXPECT_NE(std::string::npos, output.find(Color(Color::green).colorize(" -1") + "\n"));
  // A net of 0 stays plain.
  EXPECT_NE(std::string::npos, output.find("     March        2         1       1   0\n"));
  const Color bold(Color::nocolor, Color::nocolor, false, true, false);
  // The Month column is 8 wide because of December, and the blank before the next column is styled
  // with the cell, hence two blanks after Average.
  EXPECT_NE(std::string::npos, output.find(bold.colorize("Average  ")));

  line("ghistory.monthly");
  EXPECT_EQ(0, run(handleReportGHistoryMonthly));
  // Read from the configuration, as the report does, so the test holds whatever the default
  // colours are.
  const Color add(context.config.get("color.history.add"));
  const Color done(context.config.get("color.history.done"));
  const Color gone(context.config.get("color.history.delete"));
  // Counts right-aligned in their parts; the added parts end in column 46.
  EXPECT_NE(std::string::npos, output.find("     March    " + std::string(28, ' ') +
                                           add.colorize(std::string(17, ' ') + "2") +
                                           done.colorize(std::string(8, ' ') + "1") +
                                           gone.colorize(std::string(8, ' ') + "1") + "\n"));
  EXPECT_NE(std::string::npos, output.find("Legend: " + add.colorize("added") + ", " +
                                           done.colorize("completed") + ", " +
                                           gone.colorize("deleted") + "\n\n"));
}

TEST_F(HistoryTest, NoTasksIsStatusOne) {
  for (auto handler : {handleReportHistoryMonthly, handleReportHistoryAnnual,
                       handleReportGHistoryMonthly, handleReportGHistoryAnnual}) {
    line("history");
    EXPECT_EQ(1, run(handler));
    EXPECT_EQ("No tasks.\n", output);
  }
}

// The example of the reference: added in March, completed in May.
TEST_F(HistoryTest, OneTaskTwoPeriods) {
  storeCompleted(testTaskLine(1, "a", "completed",
                              {{"entry", epoch(3, 10, 2011)}, {"end", epoch(5, 10, 2011)}}));
  line("history.monthly");
  EXPECT_EQ(0, run(handleReportHistoryMonthly));
  // April has no row and does not count in the average, so added and completed both give 1 / 2 =
  // 0.
  EXPECT_NE(std::string::npos, output.find("2011 March       1         0       0   1\n"
                                           "     May         0         1       0  -1\n"
                                           "\n"
                                           "     Average     0         0       0   0\n"));
}

// A task without an entry counts in the period of key 0, before all others.
TEST_F(HistoryTest, MissingEntryCountsAtEpochZero) {
  // Written out by hand so that the line carries no entry.
  storePending("[description:\"old\" status:\"pending\" uuid:\"" + testUuid(1) + "\"]\n" +
               testTaskLine(2, "b", "pending", {{"entry", epoch(4, 1, 2011)}}));
  line("history.monthly");
  EXPECT_EQ(0, run(handleReportHistoryMonthly));
  EXPECT_NE(std::string::npos, output.find("1970 January     1         0       0   1\n"
                                           "2011 April       1         0       0   1\n"));
}

// Bars of no columns where the terminal is narrower than the labels: the
// reports still end, with every row and a bounded text.
TEST_F(HistoryTest, NarrowWidthsGiveShortBars) {
  storeFixture();
  // The first three widths leave no column for a bar under either reserve; 20 leaves 5 for the
  // monthly and 15 for the annual bars.
  for (const int width : {0, 1, -5, 20}) {
    SCOPED_TRACE(width);
    context.config.set("defaultwidth", width);
    for (const bool color : {false, true}) {
      context.config.set("_forcecolor", color ? "on" : "off");
      for (auto [handler, reserve] : {std::pair{handleReportGHistoryMonthly, 15},
                                      std::pair{handleReportGHistoryAnnual, 5}}) {
        line("ghistory");
        EXPECT_EQ(0, run(handler));
        // A negative length turned into a size would ask for an enormous string; the small bound
        // shows that none did.
        EXPECT_LT(output.size(), 2000u);
        // Coloured bars hold counts instead of marks, so there is nothing to measure.
        if (color) continue;
        const int bar = std::max(0, width - reserve);
        std::istringstream lines(output);
        std::string text;
        while (std::getline(lines, text)) {
          // The dashed rule and the legend contain the marks without being bars.
          if (text.compare(0, 3, "---") == 0 || text.compare(0, 7, "Legend:") == 0) continue;
          int drawn = 0;
          for (char c : text) drawn += c == '+' || c == 'X' || c == '-';
          EXPECT_LE(drawn, bar) << text;
        }
      }
    }
  }
}

TEST_F(HistoryTest, PeriodKeysAreLocalMidnights) {
  // Summer time starts in Berlin on 27 March 2011, so the 1st and the 31st differ in their offset
  // from UTC: a key made by subtracting whole days would miss midnight by an hour.
  ScopedTZ berlin("Europe/Berlin");
  // 31 March 2011, 23:30 local, is in March; 1 January 00:30 in the new year.
  EXPECT_EQ(Date(3, 1, 2011).toEpoch(), monthlyEpoch(epoch(3, 31, 2011, 23)));
  EXPECT_EQ(Date(1, 1, 2011).toEpoch(), yearlyEpoch(epoch(3, 31, 2011, 23)));
  // 00:30 in Berlin is 23:30 UTC on the day before, so a key taken in UTC would fall in 2011.
  EXPECT_EQ(Date(1, 1, 2012).toEpoch(),
            yearlyEpoch(std::to_string(Date(1, 1, 2012, 0, 30, 0).toEpoch())));
  EXPECT_EQ(0, monthlyEpoch(""));
  EXPECT_EQ(0, yearlyEpoch(""));
}

}  // namespace
