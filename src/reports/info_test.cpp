/*
 * Runs handleInfo against small task files and checks the text it leaves in output, its status
 * and, in places, what is stored afterwards. A test stores tasks, names IDs, runs the command and
 * then reads the result whole or through tables() and value(), which cut it into tables and rows.
 * The clock is fixed at three days after the common entry time, so ages and recurrence come out
 * the same on every run. Tests that run the command again first set up the line and the IDs anew.
 */
#include "info.h"

#include <gtest/gtest.h>

#include "Att.h"
#include "Date.h"
#include "text.h"
#include "commandtest.h"
#include "rules.h"

namespace {

// 2023-11-14 22:13:20 UTC, the entry time of every fixture task.
const long kEntry = 1700000000;

class InfoTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    line("info");
  }

  int run() { return CommandTest::run(handleInfo); }

  // Zero weights everywhere but `waiting`, which a plain pending task has.
  void urgencyFromWaiting(const std::string& weight) {
    for (const char* name : {"next", "blocking", "blocked", "due", "priority", "active",
                             "project", "tags", "annotations"})
      context.config.set(std::string("urgency.") + name + ".coefficient", "0");
    // With the other weights at zero the urgency is the weight itself, so 5.8 must print as
    // 5.800000.
    context.config.set("urgency.waiting.coefficient", weight);
  }

  // The tables of the output, each from its header line on.
  std::vector<std::string> tables() const {
    // After the first header, splits at each line that starts with "Name", which works because no
    // row label of the report begins with that word.
    std::vector<std::string> found;
    std::string::size_type at = output.find("Name");
    while (at != std::string::npos) {
      const std::string::size_type next = output.find("\nName", at);
      // Adding 1 keeps the newline that ends this table and leaves the next one starting at its
      // "N"; for the last table npos takes all the rest.
      found.push_back(output.substr(at, next == std::string::npos ? next : next + 1 - at));
      at = next == std::string::npos ? next : next + 1;
    }
    return found;
  }

  // The value of the row `label` in `table`, its first line only;
  // "(no row)" when the table has no such row.
  static std::string value(const std::string& table, const std::string& label) {
    const std::string::size_type header = table.find("Value");
    const std::string::size_type lineStart = table.rfind('\n', header);
    // Offset of the value column within its line, counted from the line start because the text may
    // open with a blank line. For "\nName  Value" header is 7 and lineStart 0, giving column 6.
    const std::string::size_type column =
        lineStart == std::string::npos ? header : header - lineStart - 1;
    std::istringstream in(table);
    std::string text;
    // The label must equal the whole trimmed name cell, so "Due" cannot match a longer label; a
    // line that ends before the value column counts as an empty value.
    while (std::getline(in, text))
      if (trim(text.substr(0, column)) == label)
        return text.size() > column ? text.substr(column) : "";
    return "(no row)";
  }

  // Now is 2023-11-17 22:13:20 UTC, which makes the age "3 days". As a member, it lasts as long as
  // the fixture object.
  ScopedNow now{kEntry + 3 * 86400};
};

// Compares the full text, so row order, spacing and wording are all pinned. Dependencies show both
// ways: 1 depends on 2, and 3 depends on 1. There are no Recurrence, Mask, Parent or End rows, as
// the task lacks those facts.
TEST_F(InfoTest, OneTaskWithEverything) {
  urgencyFromWaiting("0");
  storePending(taskLine(1, "Paint the fence",
                        "annotation_1700086400:\"bought paint\" due:\"1700172800\" "
                        "priority:\"H\" project:\"home\" start:\"1700090000\" "
                        "tags:\"diy,outside\" wait:\"1700010000\" fg:\"red\" bg:\"on blue\" "
                        "depends:\"" + testUuid(2) + "\"") +
               taskLine(2, "Buy paint") +
               taskLine(3, "Clean brushes", "depends:\"" + testUuid(1) + "\""));
  ids("1");
  EXPECT_EQ(0, run());
  EXPECT_EQ(
      "\n"
      "Name                  Value\n"
      "--------------------- ------------------------------------\n"
      "ID                    1\n"
      "Description           Paint the fence\n"
      "                      11/15/2023 bought paint\n"
      "Status                Pending\n"
      "Project               home\n"
      "Priority              H\n"
      "This task blocked by  2 Buy paint\n"
      "This task is blocking 3 Clean brushes\n"
      "Due                   11/16/2023\n"
      "Waiting until         11/15/2023\n"
      "Start                 11/15/2023\n"
      "Tags                  diy outside\n"
      "UUID                  " + testUuid(1) + "\n"
      "Entered               11/14/2023 (3 days)\n"
      "Foreground color      red\n"
      "Background color      on blue\n"
      "Urgency               0.000000\n"
      "\n",
      output);
}

TEST_F(InfoTest, ATaskOfFewFactsHasFewRows) {
  storePending(taskLine(1, "plain"));
  ids("1");
  run();
  const std::vector<std::string> rows = {"ID", "Description", "Status", "UUID", "Entered",
                                         "Urgency"};
  std::vector<std::string> shown;
  std::istringstream in(tables().at(0));
  std::string text;
  std::getline(in, text);  // header
  std::getline(in, text);  // dashes
  // The blank line after the table is skipped, and each label is cut at its first space; the six
  // expected labels are single words.
  while (std::getline(in, text))
    if (!text.empty()) shown.push_back(text.substr(0, text.find(' ')));
  EXPECT_EQ(rows, shown) << output;
}

TEST_F(InfoTest, TasksShowInIdOrderAndRepeatsShowTwice) {
  storePending(taskLine(1, "one") + taskLine(2, "two") + taskLine(3, "three"));
  const struct {
    const char* sequence;
    std::vector<std::string> ids;
  } cases[] = {
      {"3,1", {"1", "3"}},
      {"2,2", {"2", "2"}},
  };
  for (const auto& c : cases) {
    line("info");
    ids(c.sequence);
    EXPECT_EQ(0, run()) << c.sequence;
    std::vector<std::string> shown;
    for (const auto& table : tables()) shown.push_back(value(table, "ID"));
    EXPECT_EQ(c.ids, shown) << c.sequence;
  }
}

TEST_F(InfoTest, NothingToShow) {
  storePending(taskLine(1, "one", "project:\"home\"") + taskLine(2, "two"));
  storeCompleted(taskLine(3, "long gone", "end:\"1700000100\"", "completed"));

  // No IDs, even with a filter that a task passes.
  context.filter.push_back(Att("project", "home"));
  EXPECT_EQ(1, run());
  EXPECT_EQ("No matches.\n", output);

  // A task of the pending file outside the filter is not found; nor is a
  // completed task, which has no ID.
  for (const char* sequence : {"2", "0"}) {
    line("info");
    context.filter.push_back(Att("project", "home"));
    ids(sequence);
    // Snapshot taken before the failing run, to show that the throw leaves the task files
    // unchanged.
    const std::string before = files();
    EXPECT_EQ(std::string("Task ") + sequence + " not found.", thrownText([&] { run(); }))
        << sequence;
    // handleInfo assigns its result only at the end, so a throw leaves the marker text in place.
    EXPECT_EQ("(untouched)", output);
    EXPECT_EQ(before, files());
  }
  // The files were released: the next command locks again.
  EXPECT_EQ(2u, stored().size());
}

TEST_F(InfoTest, DependencyRows) {
  // Task 1 waits for a task that is gone; nobody waits for task 1.
  storePending(taskLine(1, "orphan", "depends:\"" + testUuid(9) + "\"") +
               taskLine(2, "waits", "depends:\"" + testUuid(3) + "," + testUuid(4) + "\"") +
               taskLine(3, "first") + taskLine(4, "second"));
  ids("1,2");
  run();
  const auto shown = tables();
  ASSERT_EQ(2u, shown.size()) << output;
  // The row is there with an empty value: the depends attribute exists, but its UUID matches no
  // stored task.
  EXPECT_EQ("", value(shown[0], "This task blocked by")) << output;
  EXPECT_EQ("(no row)", value(shown[0], "This task is blocking")) << output;
  // One line per task, in the order of the pending file.
  EXPECT_NE(std::string::npos, shown[1].find("3 first\n                     4 second\n"))
      << output;
}

TEST_F(InfoTest, BlockingRowsAndUrgencyOfTasksBeforeAndAfter) {
  urgencyFromWaiting("1");
  context.config.set("urgency.blocking.coefficient", "3");
  auto on = [](int n) { return "depends:\"" + testUuid(n) + "\""; };
  storePending(taskLine(1, "early", on(3)) + taskLine(2, "done", on(3), "completed") +
               taskLine(3, "shown", on(1)) + taskLine(4, "late", on(3), "waiting") +
               taskLine(5, "other", on(4)));
  ids("3,5");
  run();
  const auto shown = tables();
  ASSERT_EQ(2u, shown.size()) << output;
  EXPECT_EQ("1 early", value(shown[0], "This task blocked by")) << output;
  // Every task that waits for it, whatever its status.
  EXPECT_NE(std::string::npos,
            shown[0].find("This task is blocking 1 early\n                      2 done\n"
                          "                      4 late\n"))
      << output;
  // 1 for waiting plus 3 for blocking; task 5, which nobody depends on, keeps just the 1.
  EXPECT_EQ("4.000000", value(shown[0], "Urgency")) << output;
  EXPECT_EQ("(no row)", value(shown[1], "This task is blocking")) << output;
  EXPECT_EQ("1.000000", value(shown[1], "Urgency")) << output;
}

TEST_F(InfoTest, RecurrenceRows) {
  // Due after now: the template needs no new instance.
  const std::string parent = testUuid(1);
  storePending(taskLine(1, "rent",
                        "due:\"1700300000\" mask:\"-\" recur:\"monthly\" until:\"1710000000\"",
                        "recurring") +
               taskLine(2, "rent", "due:\"1700300000\" imask:\"0\" parent:\"" + parent +
                                       "\" recur:\"monthly\""));
  // Set apart from dateformat to show which rows follow it: Due and Recur until do, Entered does
  // not.
  context.config.set("reportdateformat", "Y-M-D");
  ids("1,2");
  EXPECT_EQ(0, run());
  const auto shown = tables();
  ASSERT_EQ(2u, shown.size()) << output;

  EXPECT_EQ("Recurring", value(shown[0], "Status"));
  EXPECT_EQ("monthly", value(shown[0], "Recurrence"));
  EXPECT_EQ("-", value(shown[0], "Mask"));
  EXPECT_EQ("2024-03-09", value(shown[0], "Recur until"));
  EXPECT_EQ("2023-11-18", value(shown[0], "Due"));
  EXPECT_EQ("(no row)", value(shown[0], "Parent task"));
  // dateformat still writes the other dates.
  EXPECT_EQ("11/14/2023 (3 days)", value(shown[0], "Entered"));

  EXPECT_EQ("(no row)", value(shown[1], "Mask"));
  EXPECT_NE(std::string::npos, shown[1].find("Parent task " + parent + "\nMask Index  0\n"))
      << output;
}

TEST_F(InfoTest, TaskWithoutEntryShowsEpochZero) {
  // Written out by hand because the lines from taskLine() carry an entry time.
  storePending("[description:\"no entry\" status:\"pending\" uuid:\"" + testUuid(1) + "\"]\n");
  ids("1");
  run();
  EXPECT_EQ("1/1/1970 ()", value(output, "Entered")) << output;
}

TEST_F(InfoTest, UrgencyHasSixDecimals) {
  urgencyFromWaiting("5.8");
  storePending(taskLine(1, "one"));
  ids("1");
  run();
  EXPECT_EQ("5.800000", value(output, "Urgency")) << output;
}

TEST_F(InfoTest, BlankLinesAroundTables) {
  storePending(taskLine(1, "one") + taskLine(2, "two"));
  ids("1,2");
  run();
  EXPECT_EQ(0u, output.find("\nName")) << output;
  // Three newlines meet between tables: the end of the last row, the one added after each table,
  // and the blank line before the next.
  EXPECT_NE(std::string::npos, output.find("\n\n\nName")) << output;

  context.config.set("blanklines", "false");
  line("info");
  ids("1,2");
  run();
  EXPECT_EQ(0u, output.find("Name")) << output;
  EXPECT_NE(std::string::npos, output.find("\n\nName")) << output;
  EXPECT_EQ(std::string::npos, output.find("\n\n\n")) << output;
}

TEST_F(InfoTest, ColourUnderlinesHeadersAndAlternatesRows) {
  storePending(taskLine(1, "one"));
  context.config.set("_forcecolor", "on");
  ids("1");
  run();
  EXPECT_EQ(std::string::npos, output.find("----")) << output;
  EXPECT_NE(std::string::npos, output.find("\033[4mName")) << output;
  EXPECT_NE(std::string::npos, output.find("\033[48;5;233m")) << output;

  context.config.set("fontunderline", "no");
  // Without font underline and without an alternate colour nothing is left that writes an escape,
  // even with colour still forced on.
  context.config.set("color.alternate", "");
  line("info");
  ids("1");
  run();
  EXPECT_NE(std::string::npos, output.find("----")) << output;
  EXPECT_EQ(std::string::npos, output.find("\033[")) << output;

  // A colour word the parser does not know fails the report.
  context.config.set("color.alternate", "on plaid");
  line("info");
  ids("1");
  EXPECT_THROW(run(), std::string);
  EXPECT_EQ("(untouched)", output);
}

TEST_F(InfoTest, TheDescriptionTakesTheRowColour) {
  storePending(taskLine(1, "urgent", "priority:\"H\"") + taskLine(2, "calm"));
  context.config.set("color.pri.H", "red");
  context.config.set("rule.precedence.color", "pri");
  // Turns the settings into rules, so it has to follow them.
  initializeColorRules();
  ids("1,2");
  run();
  // Back to no rules for the tests that follow in this process.
  context.config.clear();
  initializeColorRules();
  const auto shown = tables();
  ASSERT_EQ(2u, shown.size()) << output;
  EXPECT_NE(std::string::npos, shown[0].find("\033[31murgent")) << output;
  EXPECT_EQ(std::string::npos, shown[1].find("\033")) << output;
}

TEST_F(InfoTest, RecurrencePassRunsAndIsStored) {
  // A weekly template due three days before now gets its instances for
  // then and for next week; the report shows them and stores them.
  storePending(taskLine(1, "rent", "due:\"1700000000\" mask:\"\" recur:\"weekly\"",
                        "recurring"));
  // ID 2 is not in the stored text; the recurrence pass has to create it before the IDs are looked
  // up.
  ids("2");
  EXPECT_EQ(0, run());
  EXPECT_EQ(testUuid(1), value(output, "Parent task")) << output;
  // The template and two instances, due at 1700000000 and one week later at 1700604800.
  EXPECT_EQ(3u, stored().size());
}

}  // namespace
