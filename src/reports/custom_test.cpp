/*
 * Runs custom reports end to end and compares their text, status or failure message with values
 * worked out beforehand. A test describes a report with define(), collects stored task lines with
 * addPending() and addCompleted(), and run() writes both files before it calls
 * handleCustomReport(). Two tests go below that and call getLimits() and buildCustomTable()
 * directly. Everything works on the one global context, so SetUp() resets it, and a test that
 * clears it midway sets the location of the task files again before the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Context.h"
#include "Date.h"
#include "Duration.h"
#include "Sequence.h"
#include "Table.h"
#include "Task.h"
#include "custom.h"
#include "customTable.h"
#include "next.h"
#include "testutil.h"

extern Context context;

namespace {

// 14 November 2023, 22:13:20 UTC.
const time_t kNow = 1700000000;

std::string at(long offset) { return std::to_string(kNow + offset); }

// Gives each test its own data directory, the UTC zone and a clock standing at kNow, so that ages,
// countdowns and dates do not depend on when or where the tests run.
class CustomReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Date::setNow(kNow);
    // The order counts: clearing and loading the defaults come first, since they would replace the
    // settings made below. The fixed width and the missing colour keep the expected texts
    // independent of the terminal.
    context.clear();
    context.config.clear();
    context.config.setDefaults();
    context.config.set("data.location", dir.path());
    context.config.set("curses", "off");
    context.config.set("color", "off");
    context.config.set("defaultwidth", "100");
    context.tdb.location(dir.path());
    pending.clear();
    completed.clear();
    serial = 0;
  }
  void TearDown() override {
    Date::setNow(0);
    context.clear();
  }

  // Appends a stored task line; attributes are name:"value" pairs.
  void addPending(const std::string& attributes) { pending += line(attributes); }
  void addCompleted(const std::string& attributes) { completed += line(attributes); }

  // Runs a report over the tasks written so far.
  int run(const std::string& report, std::string& out) {
    // Both files are written from the buffers on each run, so a second run in a test starts from
    // the buffers' text and not from what the first one stored.
    writeTextFile(dir.file("pending.data"), pending);
    writeTextFile(dir.file("completed.data"), completed);
    return handleCustomReport(report, out);
  }
  std::string run(const std::string& report) {
    std::string out;
    run(report, out);
    return out;
  }
  // The message of the failure the report throws, or "".
  std::string failure(const std::string& report) {
    // The preset text shows whether a failing report wrote to its output: it must still be there
    // when the message is caught. Only std::string is caught, so an exception of another type
    // fails the test.
    std::string out = "untouched";
    try {
      run(report, out);
    } catch (const std::string& message) {
      EXPECT_EQ("untouched", out);
      return message;
    }
    return "";
  }

  void define(const std::string& name, const std::string& columns, const std::string& labels,
              const std::string& sort, const std::string& filter) {
    context.config.set("report." + name + ".columns", columns);
    context.config.set("report." + name + ".labels", labels);
    context.config.set("report." + name + ".sort", sort);
    context.config.set("report." + name + ".filter", filter);
  }

  ScopedTempDir dir;
  ScopedTZ tz{"UTC"};
  std::string pending;
  std::string completed;

 private:
  // Counts the lines of both buffers. Clearing a buffer does not reset it: after four tasks and
  // pending.clear(), the next task has ID 1 but serial 5.
  int serial = 0;
  // Completes the attributes with an entry one day before kNow, shown as an age of 1d, and a uuid
  // ending in the serial. The first line of a test ends in 000000000001, so a depends value can be
  // written by hand.
  std::string line(const std::string& attributes) {
    char uuid[64];
    snprintf(uuid, sizeof uuid, "00000000-0000-0000-0000-%012d", ++serial);
    return "[" + attributes + " entry:\"" + at(-86400) + "\" uuid:\"" + uuid + "\"]\n";
  }
};

// Names are compared exactly, so a capital or a leading blank makes them unknown, and one message
// lists all the unknown ones. The sort "due+,project" shows that the signs of the sort columns are
// checked before their membership: due is not in the report either, yet the missing sign is what
// is reported. A trailing comma counts as one more, empty sort column. Empty labels are not held
// against the number of columns.
TEST_F(CustomReportTest, DefinitionFailures) {
  struct Case {
    const char* columns;
    const char* labels;
    const char* sort;
    const char* message;
  } cases[] = {
      {"id,Project,description,prio", "", "",
       "Unrecognized column name: Project, prio."},
      {"id, project", "", "", "Unrecognized column name:  project."},
      {"id,project", "ID", "", "There are a different number of columns than labels for "
                               "report 'mine'."},
      {"id,project", "", "due+,project", "Sort column 'project' does not have a +/- "
                                         "ascending/descending indicator."},
      {"id,project", "", "id+,", "Sort column '' does not have a +/- ascending/descending "
                                 "indicator."},
      {"id,project", "", "due+,priority-,id+",
       "Sort column is not part of the report: due+, priority-."},
  };
  for (const Case& c : cases) {
    define("mine", c.columns, c.labels, c.sort, "");
    EXPECT_EQ(c.message, failure("mine")) << c.columns << " / " << c.sort;
  }
}

TEST_F(CustomReportTest, CellsOfEachKind) {
  context.config.set("annotations", "sparse");
  define("cells", "id,priority_long,wait,countdown,age_compact,due,active,tags,"
         "recurrence_indicator,tag_indicator,description",
         "", "", "");
  addPending("description:\"one\" priority:\"H\" status:\"pending\" due:\"" + at(86400) +
             "\" start:\"" + at(-60) + "\" tags:\"a,b\"");
  // Priority X has no long name and is shown as it stands. Due exactly now is a span of 0, written
  // "-", unlike the blank of a task without a due date.
  addPending("description:\"two\" priority:\"X\" status:\"waiting\" wait:\"" + at(2 * 86400) +
             "\" due:\"" + at(0) + "\" recur:\"weekly\" depends:\"00000000-0000-0000-0000-"
             "000000000001\"");
  // With sparse annotations only the newer one is printed, 1293926400 being 1/2/2011 in UTC, and
  // the description gains a leading "+".
  addPending("description:\"three\" priority:\"L\" status:\"waiting\" wait:\"" +
             at(3 * 86400) + "\" annotation_1293840000:\"old\" annotation_1293926400:\"new\"");
  addCompleted("description:\"four\" priority:\"M\" status:\"completed\" end:\"" + at(0) +
               "\"");

  std::string out;
  EXPECT_EQ(0, run("cells", out));
  EXPECT_EQ(
      "\n"
      "ID Pri    Wait       Countdown Age Due        Active Tags R T Description\n"
      "-- ------ ---------- --------- --- ---------- ------ ---- - - ------------\n"
      " 1 High                 -1 day  1d 11/15/2023 *      a b    + one\n"
      " 2 X      11/16/2023         -  1d 11/14/2023             R   two\n"
      " 3 Low    11/17/2023            1d                            +three\n"
      "                                                              1/2/2011 new\n"
      " - Medium                       1d                            four\n"
      "\n"
      "4 tasks\n",
      out);
}

// The IDs keep the order of the uuids in the attribute, not their numeric order, and a uuid that
// no task has shows as 0.
TEST_F(CustomReportTest, DependsColumnShowsIds) {
  define("deps", "id,depends", "", "", "status:pending");
  addPending("description:\"first\" status:\"pending\"");
  addPending("description:\"second\" status:\"pending\"");
  addPending("description:\"third\" status:\"pending\" depends:\"00000000-0000-0000-0000-"
             "000000000002,00000000-0000-0000-0000-000000000001,gone\"");
  EXPECT_EQ("\nID Deps\n-- -------\n 1\n 2\n 3 2, 1, 0\n\n3 tasks\n", run("deps"));
}

// An empty label leaves the column its own heading, Project. A column named twice has a single
// label, the later one, so M stands over both ID columns and N is not shown.
TEST_F(CustomReportTest, LabelsAndRepeatedColumns) {
  define("twice", "id,project,id", "N,,M", "id-", "");
  addPending("description:\"a\" project:\"home\" status:\"pending\"");
  addPending("description:\"b\" status:\"pending\"");
  EXPECT_EQ("\nM Project M\n- ------- -\n2         2\n1 home    1\n\n2 tasks\n", run("twice"));
}

TEST_F(CustomReportTest, SortOrders) {
  // A countdown is now minus due: 5 days for task 2, -1 for task 3 and -5 for task 1, so the
  // expected order is 2, 3, 1.
  define("order", "id,countdown,priority", "", "countdown+", "status:pending");
  addPending("description:\"later\" status:\"pending\" due:\"" + at(5 * 86400) + "\"");
  addPending("description:\"past\" status:\"pending\" due:\"" + at(-5 * 86400) + "\"");
  addPending("description:\"soon\" status:\"pending\" due:\"" + at(86400) + "\"");
  addPending("description:\"none\" status:\"pending\"");
  // countdown+ puts the largest span first, as an age sorted with "-".
  std::string out = run("order");
  EXPECT_LT(out.find(" 2 "), out.find(" 3 "));
  EXPECT_LT(out.find(" 3 "), out.find(" 1 "));

  // The due date only decides between equal priorities: tasks 3 and 2 are both H, and 3 is due
  // sooner. A task without a priority comes after L.
  define("order", "id,due,priority", "", "priority-,due+", "status:pending");
  pending.clear();
  addPending("description:\"a\" status:\"pending\" priority:\"L\"");
  addPending("description:\"b\" status:\"pending\" priority:\"H\" due:\"" + at(9000) + "\"");
  addPending("description:\"c\" status:\"pending\" priority:\"H\" due:\"" + at(100) + "\"");
  addPending("description:\"d\" status:\"pending\"");
  out = run("order");
  // From here on the vector hides the function at(), so tasks must be added above this line.
  // Rising positions mean that the rows stand in the order listed.
  std::vector<size_t> at;
  for (const char* id : {"\n 3", "\n 2", "\n 1", "\n 4"}) at.push_back(out.find(id));
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << out;
}

TEST_F(CustomReportTest, SpanAndDateCellsOverManyTasks) {
  // Spans on both sides of every step of the long and compact forms, and
  // spans and times all over four years, each cell as its own value writes.
  std::vector<long> offsets = {0, 1, -1, 59, 60, -60, 61, 3599, 3600, -3600, 86399, 86400, -86400};
  for (long days : {13L, 14L, 84L, 85L, 364L, 365L, 366L, 730L}) {
    for (long delta : {-1L, 0L, 1L}) {
      offsets.push_back(days * 86400 + delta);
      offsets.push_back(-(days * 86400 + delta));
    }
  }
  unsigned seed = 11;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The remainder is made signed before the subtraction, or the lower half would wrap to huge
    // values. Results run from -63072000 to 63071999 seconds, two years of 365 days either way.
    offsets.push_back(static_cast<long>(seed % (4 * 365 * 86400u)) - 2 * 365 * 86400L);
  }

  std::vector<Task> tasks;
  // The entry lies one offset back from now, so the age equals the offset, and a negative offset
  // puts the entry in the future. Due dates are cut toward zero to whole weeks from now, 700000 to
  // 604800 for instance, and one task in three has none.
  for (size_t i = 0; i < offsets.size(); ++i) {
    Task task;
    task.id = static_cast<int>(i + 1);
    task.set("description", "task");
    task.set("entry", at(-offsets[i]));
    // Due dates on few days, so that each day is written once and reused.
    if (i % 3) task.set("due", at(offsets[i] - offsets[i] % (7 * 86400)));
    tasks.push_back(task);
  }

  const std::vector<std::string> columns = {"age", "age_compact", "countdown",
                                            "countdown_compact", "entry", "due"};
  // From the list, and handed over one at a time through one task that is
  // overwritten for each row, as a report that keeps no task hands them.
  Table listed;
  buildCustomTable(listed, "list", tasks, columns, {}, {});
  Table streamed;
  buildCustomTable(
      streamed, "list",
      [&](const std::function<void(const Task&)>& take) {
        // Each assignment overwrites the row before, so a builder that kept a reference to the
        // task instead of its values would show later data in earlier rows.
        Task reused;
        for (const Task& task : tasks) {
          reused = task;
          take(reused);
        }
      },
      columns, {}, {});
  for (Table* built : {&listed, &streamed}) {
    const Table& table = *built;
    ASSERT_EQ(static_cast<int>(tasks.size()), table.rowCount());
    for (size_t i = 0; i < tasks.size(); ++i) {
      const Task& task = tasks[i];
      const Duration age(kNow - std::stol(task.get("entry")));
      EXPECT_EQ(age.format(), table.getCell(i, 0)) << offsets[i];
      EXPECT_EQ(age.formatCompact(), table.getCell(i, 1)) << offsets[i];
      EXPECT_EQ(Date(std::stol(task.get("entry"))).toString("m/d/Y"), table.getCell(i, 4));
      if (task.has("due")) {
        const Duration countdown(kNow - std::stol(task.get("due")));
        EXPECT_EQ(countdown.format(), table.getCell(i, 2)) << offsets[i];
        EXPECT_EQ(countdown.formatCompact(), table.getCell(i, 3)) << offsets[i];
        EXPECT_EQ(Date(std::stol(task.get("due"))).toString("m/d/Y"), table.getCell(i, 5));
      } else {
        EXPECT_EQ("", table.getCell(i, 2));
        EXPECT_EQ("", table.getCell(i, 5));
      }
    }
  }
}

TEST_F(CustomReportTest, CountLineAndLimits) {
  // The count line gives the number of matching tasks and then the limit itself, not the rows
  // printed: 3 tasks under a limit of 10 read "3 tasks, 10 shown".
  define("few", "id", "", "id+", "status:pending limit:10");
  for (int i = 0; i < 3; ++i) addPending("description:\"t\" status:\"pending\"");
  EXPECT_EQ("\nID\n--\n 1\n 2\n 3\n\n3 tasks, 10 shown\n", run("few"));

  // A limit on the command line wins over the report's; 0 removes it.
  context.task.set("limit", "2");
  EXPECT_EQ("\nID\n--\n 1\n 2\n\n3 tasks, 2 shown\n", run("few"));
  // Drops the limit set above but keeps the configuration, so the report stays defined. The file
  // location has to be given again before the next run.
  context.clear();
  context.tdb.location(dir.path());
  context.task.set("limit", "0");
  EXPECT_EQ("\nID\n--\n 1\n 2\n 3\n\n3 tasks\n", run("few"));

  context.clear();
  context.tdb.location(dir.path());
  pending.clear();
  addPending("description:\"t\" status:\"pending\"");
  EXPECT_EQ("\nID\n--\n 1\n\n1 task, 10 shown\n", run("few"));
}

TEST_F(CustomReportTest, PageLimitCountsMessagesAndBlankLines) {
  // curses off: 25 lines; less one header, two footnotes and 3 blank-line
  // lines, a line limit of 19 over 30 tasks.
  define("paged", "id", "", "id+", "status:pending");
  context.config.set("report.paged.limit", "page");
  for (int i = 0; i < 30; ++i) addPending("description:\"t\" status:\"pending\"");
  context.header("h");
  context.footnote("f1");
  context.footnote("f2");
  std::string out = run("paged");
  // The two heading lines and 17 rows fill the 19 lines; the count line names one less, 18.
  EXPECT_NE(std::string::npos, out.find("\n17\n\n30 tasks, truncated to 18 lines\n")) << out;
  EXPECT_EQ(std::string::npos, out.find("\n18\n"));

  // With header, footnotes and blank lines gone, two heading lines, 22 rows and the count line
  // fill the 25 lines, and the text names 23.
  context.clear();
  context.tdb.location(dir.path());
  context.config.set("blanklines", "off");
  out = run("paged");
  EXPECT_EQ(0u, out.find("ID\n--\n 1\n"));
  EXPECT_NE(std::string::npos, out.find("\n22\n30 tasks, truncated to 23 lines\n")) << out;
}

TEST_F(CustomReportTest, LimitWords) {
  int rows = -1, lines = -1;
  context.config.set("report.a.limit", "page");
  getLimits("a", rows, lines);
  EXPECT_EQ(0, rows);
  EXPECT_EQ(25, lines);

  context.config.set("report.b.limit", "12");
  // A limit on the command line replaces the configured 12 even though it changes the unit from
  // rows to lines.
  context.task.set("limit", "page");
  getLimits("b", rows, lines);
  EXPECT_EQ(0, rows);
  EXPECT_EQ(25, lines);

  // Leading digits are enough, so 3x reads as 3. A word without any, like "many" below, leaves
  // both limits at 0.
  context.task.set("limit", "3x");
  getLimits("a", rows, lines);
  EXPECT_EQ(3, rows);
  EXPECT_EQ(0, lines);

  context.task.remove("limit");
  context.config.set("report.b.limit", "many");
  getLimits("b", rows, lines);
  EXPECT_EQ(0, rows);
  EXPECT_EQ(0, lines);
}

TEST_F(CustomReportTest, NoMatches) {
  define("none", "id", "", "", "status:pending");
  addCompleted("description:\"done\" status:\"completed\"");
  for (const char* blank : {"on", "off"}) {
    context.config.set("blanklines", blank);
    std::string out;
    EXPECT_EQ(1, run("none", out));
    EXPECT_EQ("No matches.\n", out);
  }
}

TEST_F(CustomReportTest, EmptyFilterListsEveryTaskAndStaysThisReport) {
  define("every", "id,description", "", "", "");
  // An empty filter has no words, just like a command line that calls for the default command; the
  // rows of "every" show that "other" does not take over.
  context.config.set("default.command", "other");
  define("other", "uuid", "", "", "");
  addPending("description:\"open\" status:\"pending\"");
  addPending("description:\"gone\" status:\"deleted\"");
  addCompleted("description:\"done\" status:\"completed\"");
  EXPECT_EQ("\nID Description\n-- -----------\n 1 open\n 2 gone\n - done\n\n3 tasks\n",
            run("every"));
  EXPECT_TRUE(context.headers.empty());
}

TEST_F(CustomReportTest, FilterWordsNamingCommandsAreDescriptionWords) {
  // The report's own name is the command of its filter, so "done" selects
  // descriptions instead of becoming a command.
  define("words", "id", "", "id+", "status:pending done");
  addPending("description:\"done deal\" status:\"pending\"");
  addPending("description:\"open\" status:\"pending\"");
  EXPECT_EQ("\nID\n--\n 1\n\n1 task\n", run("words"));
}

TEST_F(CustomReportTest, ReportFilterJoinsTheCommandLine) {
  define("sel", "id", "", "id+", "status:pending limit:10");
  for (int i = 0; i < 5; ++i) addPending("description:\"t\" status:\"pending\"");
  // The picked IDs and the report's filter must both hold, and the sort puts 3 before 5 although 5
  // was named first.
  context.sequence = Sequence("5,3");
  EXPECT_EQ("\nID\n--\n 3\n 5\n\n2 tasks, 10 shown\n", run("sel"));

  context.clear();
  context.tdb.location(dir.path());
  pending.clear();
  for (int i = 0; i < 4; ++i) addPending("description:\"t\" status:\"pending\"");
  // Task 5 exists but is waiting, so the filter rejects it. An ID that was named and yields no row
  // fails the report, even though task 3 matches.
  addPending("description:\"t\" status:\"waiting\"");
  context.sequence = Sequence("3,5");
  EXPECT_EQ("Task 5 not found.", failure("sel"));
}

// A report keeps no parsed task, with IDs picked (shown in task order),
// with the IDs of the dependencies shown, and with an ID that no task has;
// the recurrence pass reads them all where a template is stored, and it
// gets its instances.
TEST_F(CustomReportTest, ReportsKeepNoTaskButForTheRecurrencePass) {
  define("plain", "id,description", "", "id+", "status:pending");
  define("deps", "id,depends", "", "id+", "status:pending");
  struct {
    const char* report;
    const char* sequence;
    bool recurring;
    bool kept;
    const char* out;
  } cases[] = {
      {"plain", "", false, false, "\nID Description\n-- -----------\n 1 a\n 2 b\n\n2 tasks\n"},
      {"plain", "2", false, false, "\nID Description\n-- -----------\n 2 b\n\n1 task\n"},
      {"plain", "2,1", false, false,
       "\nID Description\n-- -----------\n 1 a\n 2 b\n\n2 tasks\n"},
      {"plain", "2,3,4", false, false, "Tasks 3 4 not found."},
      {"deps", "", false, false, "\nID Deps\n-- ----\n 1\n 2 1\n\n2 tasks\n"},
      {"plain", "", true, true, nullptr},
  };
  // Hides the fixture's private counter and follows it by hand: each case writes three lines, so
  // the second case starts at serial 4.
  int serial = 0;  // of the first line each case writes
  for (const auto& c : cases) {
    context.clear();
    context.tdb.location(dir.path());
    pending.clear();
    // Task b depends on task a.
    char uuid[64];
    snprintf(uuid, sizeof uuid, "00000000-0000-0000-0000-%012d", serial + 1);
    serial += 3;
    addPending("description:\"a\" status:\"pending\"");
    addPending("description:\"b\" status:\"pending\" depends:\"" + std::string(uuid) + "\"");
    // The third task decides the case: a recurring template calls for the recurrence pass, while a
    // waiting task is merely an ID 3 that the filter rejects.
    if (c.recurring)
      addPending("description:\"r\" status:\"recurring\" recur:\"daily\" due:\"" +
                 at(-86400) + "\"");
    else
      addPending("description:\"w\" status:\"waiting\"");
    context.sequence = Sequence(c.sequence);
    std::string out;
    try {
      run(c.report, out);
    } catch (const std::string& error) {
      out = error;
    }
    if (c.out) {
      EXPECT_EQ(c.out, out) << c.report << " " << c.sequence;
    }
    EXPECT_EQ(c.kept, !context.tdb.getAllPending().empty()) << c.report << " " << c.sequence;
    if (c.recurring) {
      EXPECT_NE(std::string::npos, out.find(" r\n")) << out;
      EXPECT_NE(std::string::npos, out.find("tasks\n")) << out;
    }
  }
}

TEST_F(CustomReportTest, ReportFilterOverridesAndTerms) {
  // An rc. word in the filter changes the configuration, and the change is still there after the
  // run. Project and tag must both match: task 2 lacks the tag and task 3 has another project.
  define("ov", "id", "", "", "rc.dateformat:Y project:home +x");
  addPending("description:\"a\" status:\"pending\" project:\"home\" tags:\"x\"");
  addPending("description:\"b\" status:\"pending\" project:\"home\"");
  addPending("description:\"c\" status:\"pending\" project:\"work\" tags:\"x\"");
  EXPECT_EQ("\nID\n--\n 1\n\n1 task\n", run("ov"));
  EXPECT_EQ("Y", context.config.get("dateformat"));
}

TEST_F(CustomReportTest, FailureInsideTheLockReleasesTheFiles) {
  define("bad", "id", "", "", "");
  // Assigned directly, since line() would add the brackets and attributes that make a valid task
  // line.
  pending = "not a task line\n";
  const std::string message = failure("bad");
  EXPECT_NE(std::string::npos, message.find("pending.data at line 1")) << message;
  // Locked files left open would make this second run wait or fail.
  pending.clear();
  addPending("description:\"t\" status:\"pending\"");
  EXPECT_EQ("\nID\n--\n 1\n\n1 task\n", run("bad"));
}

TEST_F(CustomReportTest, Colours) {
  define("col", "id,description", "", "", "");
  addPending("description:\"plain\" status:\"pending\" fg:\"red\"");
  // SetUp() turned colour off, so it is forced here. The alternate row colour is emptied to leave
  // the task's own fg as the colour of the row.
  context.config.set("_forcecolor", "on");
  context.config.set("color.alternate", "");
  std::string out = run("col");
  // Underlined headers and a red row.
  EXPECT_NE(std::string::npos, out.find("\033[4mID\033[0m")) << out;
  EXPECT_NE(std::string::npos, out.find("\033[31m 1 \033[0m\033[31mplain")) << out;
  EXPECT_EQ(std::string::npos, out.find("--"));

  context.config.set("fontunderline", "no");
  out = run("col");
  EXPECT_NE(std::string::npos, out.find("\nID Description\n-- -----------\n")) << out;

  pending.clear();
  // A bad colour stored in a task fails the whole report instead of leaving its row plain.
  addPending("description:\"plain\" status:\"pending\" fg:\"purple\"");
  EXPECT_EQ("The color 'purple' is not recognized.", failure("col"));
}

}  // namespace
