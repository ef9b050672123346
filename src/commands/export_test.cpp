/*
 * Runs the three export handlers against task lines stored by the fixture and compares the
 * resulting text, mostly byte for byte, and calls composeVTODO directly where only the lines of
 * one task matter. Handler tests store their lines first, then go through run(), which passes back
 * the handler's result and leaves its text in `output`. Several also compare files() before and
 * after and check pendingFree(), because an export takes the lock and may store recurring
 * instances. Tests that depend on the clock or the local zone pin it with a scoped object.
 */
#include "export.h"

#include <gtest/gtest.h>

#include "Att.h"
#include "Date.h"
#include "commandtest.h"
#include "text.h"

namespace {

class ExportTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    line("export");
  }
};

using Handler = int (*)(std::string&);

// Spelled out again because the exporter keeps its own copy in an unnamed namespace. A change to
// the field list or its order has to be made in both places, and in the rows expected below.
const std::string kCSVHeader =
    "'uuid','status','tags','entry','start','due','recur','end','project','priority','fg','bg',"
    "'description'\n";
// The exporter builds the PRODID line from PACKAGE_STRING, so this literal has to change along
// with the package version.
const std::string kICalOpening =
    "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//ZQM//plovik 1.9.3//EN\n";

TEST_F(ExportTest, AnEmptyDatabaseGivesTheOpeningAndClosingLinesAlone) {
  const struct {
    Handler handler;
    std::string text;
  } cases[] = {
      {handleExportCSV, kCSVHeader},
      {handleExportYAML, "%YAML 1.1\n---\n...\n"},
      {handleExportiCal, kICalOpening + "END:VCALENDAR\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(0, run(c.handler));
    EXPECT_EQ(c.text, output);
  }
}

TEST_F(ExportTest, CSVWritesEveryTaskInLoadOrder) {
  // Covers the CSV conversions: the comma between tags becomes a space, a comma inside the
  // description stays, and an apostrophe becomes a double quote. An absent project leaves nothing
  // between its commas, while the project stored empty in task 3 gives ''. An empty recur still
  // gives nothing.
  storePending(taskLine(1, "Buy milk, bread",
                        "bg:\"on red\" due:\"1700086400\" fg:\"red\" priority:\"H\" project:\"home\" "
                        "recur:\"\" start:\"1700003600\" tags:\"shop,food\"") +
               taskLine(2, "don't forget"));
  storeCompleted(taskLine(3, "filed", "end:\"1700090000\" project:\"\"", "completed"));
  const std::string before = files();

  EXPECT_EQ(0, run(handleExportCSV));
  EXPECT_EQ(kCSVHeader +
                "'" + testUuid(1) + "','pending','shop food',1700000000,1700003600,1700086400,,,"
                "'home','H','red','on red','Buy milk, bread'\n"
                "'" + testUuid(2) + "','pending','',1700000000,,,,,,,,,'don\"t forget'\n"
                "'" + testUuid(3) + "','completed','',1700000000,,,,1700090000,'',,,,'filed'\n",
            output);
  // With no template stored the recurrence pass has nothing to add, so an export must leave the
  // files exactly as they were.
  EXPECT_EQ(before, files());
  EXPECT_TRUE(pendingFree());
}

TEST_F(ExportTest, YAMLWritesEveryTaskWithItsAnnotations) {
  // The annotations are stored latest first and expected in time order, after the other
  // attributes, which come out sorted by name.
  storePending(taskLine(1, "call", "annotation_1700000200:\"later\" annotation_1700000100:\"first\" "
                                   "priority:\"L\" tags:\"a,b\""));
  storeCompleted(taskLine(2, "gone", "end:\"1700090000\"", "deleted"));

  EXPECT_EQ(0, run(handleExportYAML));
  EXPECT_EQ("%YAML 1.1\n---\n"
            "  task:\n"
            "    description: call\n"
            "    entry: 1700000000\n"
            "    priority: L\n"
            "    status: pending\n"
            "    tags: a,b\n"
            "    uuid: " + testUuid(1) + "\n"
            "    annotation:\n"
            "      entry: 1700000100\n"
            "      description: first\n"
            "    annotation:\n"
            "      entry: 1700000200\n"
            "      description: later\n"
            "  task:\n"
            "    description: gone\n"
            "    end: 1700090000\n"
            "    entry: 1700000000\n"
            "    status: deleted\n"
            "    uuid: " + testUuid(2) + "\n"
            "...\n",
            output);
}

TEST_F(ExportTest, VTODOLinesFollowTheTask) {
  // Times are written in UTC whatever the local zone.
  ScopedTZ newYork("America/New_York");
  // 1700000000 is 22:13:20 UTC but 17:13:20 in New York, so a conversion through local time would
  // show in each of the three time lines.
  Task full = testTask(1, "Plan trip", "pending",
                       {{"entry", "1700000000"}, {"start", "1700003600"}, {"due", "1700086400"},
                        {"priority", "H"}, {"tags", "travel,home"},
                        {"annotation_1700000200", "second"}, {"annotation_1700000100", "first"}});
  EXPECT_EQ("BEGIN:VTODO\n"
            "UID:" + testUuid(1) + "\n"
            "DTSTAMP:20231114T221320Z\n"
            "DTSTART:20231114T231320Z\n"
            "DUE:20231115T221320Z\n"
            "SUMMARY:Plan trip\n"
            "CLASS:PUBLIC\n"
            "CATEGORIES:travel,home\n"
            "PRIORITY:1\n"
            "STATUS:IN-PROCESS\n"
            "COMMENT:first\n"
            "COMMENT:second\n"
            "END:VTODO\n",
            composeVTODO(full, "PUBLIC"));

  // No entry and no status are set. DTSTAMP is written unconditionally and a missing entry reads
  // as 0, hence the 1970 date; the status falls to the default branch and gives NEEDS-ACTION.
  Task bare;
  bare.set("uuid", "u");
  bare.set("description", "d");
  EXPECT_EQ("BEGIN:VTODO\nUID:u\nDTSTAMP:19700101T000000Z\nSUMMARY:d\nCLASS:PRIVATE\n"
            "STATUS:NEEDS-ACTION\nEND:VTODO\n",
            composeVTODO(bare, "PRIVATE"));

  // The lines that depend on status, end, start and priority.
  const struct {
    std::map<std::string, std::string> attributes;
    // These texts begin and end with a line feed so that they match whole lines only. The absent
    // ones are bare labels that must not occur anywhere; "COMPLETED:" with its colon does not
    // match "STATUS:COMPLETED".
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {{{"status", "completed"}, {"end", "1700090000"}},
       {"\nCOMPLETED:20231115T231320Z\n", "\nSTATUS:COMPLETED\n"}, {}},
      {{{"status", "completed"}}, {"\nSTATUS:COMPLETED\n"}, {"COMPLETED:"}},
      {{{"status", "deleted"}, {"end", "1700090000"}}, {"\nSTATUS:CANCELLED\n"}, {"COMPLETED:"}},
      {{{"status", "waiting"}}, {"\nSTATUS:NEEDS-ACTION\n"}, {}},
      {{{"status", "waiting"}, {"start", "1700003600"}}, {"\nSTATUS:IN-PROCESS\n"}, {}},
      {{{"priority", "M"}}, {"\nPRIORITY:5\n"}, {}},
      {{{"priority", "L"}}, {"\nPRIORITY:9\n"}, {}},
      {{{"priority", "x"}}, {"\nPRIORITY:9\n"}, {}},
      {{}, {}, {"PRIORITY:", "CATEGORIES:", "COMMENT:", "DTSTART:", "DUE:"}},
      // Values stored empty hold no time and no priority to write.
      {{{"start", ""}, {"due", ""}, {"priority", ""}},
       {"\nSTATUS:NEEDS-ACTION\n"}, {"PRIORITY:", "DTSTART:", "DUE:"}},
  };
  for (const auto& c : cases) {
    // A status among the attributes has to win over the "pending" passed here, or the completed,
    // deleted and waiting cases would test nothing.
    Task task = testTask(2, "case", "pending", c.attributes);
    const std::string text = composeVTODO(task, "PRIVATE");
    for (const auto& line : c.present) EXPECT_NE(std::string::npos, text.find(line)) << line << text;
    for (const auto& line : c.absent) EXPECT_EQ(std::string::npos, text.find(line)) << line << text;
  }
}

TEST_F(ExportTest, VTODOTimesAreTheUTCDatesOfTheWholeStoredRange) {
  ScopedTZ tokyo("Asia/Tokyo");
  // The rows sit on the edges of the date arithmetic. For -1 the remainder is negative, so a day
  // is borrowed: day -1, second 86399. For -86400 the remainder is 0 and nothing is borrowed.
  // 951782400 is day 11016, the last day (146096) of a 400-year era, where the year formula must
  // yield 399 and not 400; 951868800 opens the next era. 4294967296 is 2 to the 32nd and wraps to
  // 0.
  const struct {
    std::string stored;
    std::string written;
  } cases[] = {
      {"0", "19700101T000000Z"},
      {"-1", "19691231T235959Z"},
      {"-86400", "19691231T000000Z"},
      {"-2147483648", "19011213T204552Z"},
      {"2147483647", "20380119T031407Z"},
      {"951782400", "20000229T000000Z"},
      {"951868799", "20000229T235959Z"},
      {"951868800", "20000301T000000Z"},
      {"1078012800", "20040229T000000Z"},
      {"1709251199", "20240229T235959Z"},
      {"1735689599", "20241231T235959Z"},
      {"1735689600", "20250101T000000Z"},
      // Read as the rest of the system reads a stored time.
      {"12abc", "19700101T000012Z"},
      {"x", "19700101T000000Z"},
      {"4294967296", "19700101T000000Z"},
  };
  for (const auto& c : cases) {
    const std::string text = composeVTODO(testTask(1, "t", "pending", {{"entry", c.stored}}), "X");
    EXPECT_NE(std::string::npos, text.find("\nDTSTAMP:" + c.written + "\n")) << c.stored << text;
  }
  // A time about every week of the whole range agrees with the library's
  // calendar.
  for (long long t = -2147483648LL; t <= 2147483647LL; t += 86400 * 7 + 3607) {
    // The step is a week plus 3607 seconds, so the time of day moves on by an hour and seven
    // seconds each round and the hour, minute and second digits are all exercised. The counter is
    // wider than 32 bits so that the last step past 2147483647 cannot overflow.
    Task task = testTask(1, "t", "pending", {{"entry", std::to_string(t)}});
    ASSERT_NE(std::string::npos,
              composeVTODO(task, "PRIVATE")
                  .find("\nDTSTAMP:" + Date(static_cast<time_t>(t)).toISO() + "\n"))
        << t;
  }
}

TEST_F(ExportTest, ICalendarTakesItsClassFromTheSetting) {
  storePending(taskLine(1, "one") + taskLine(2, "two"));
  const struct {
    std::string setting;
    std::string written;
  } cases[] = {{"CONFIDENTIAL", "CONFIDENTIAL"}, {"", "PRIVATE"}};
  for (const auto& c : cases) {
    context.config.set("export.ical.class", c.setting);
    EXPECT_EQ(0, run(handleExportiCal));
    EXPECT_EQ(0u, output.find(kICalOpening)) << output;
    // Lines end with a single line feed, without the carriage return that iCalendar readers may
    // expect.
    EXPECT_EQ(std::string::npos, output.find("\r")) << output;
    std::vector<std::string> lines;
    split(lines, output, '\n');
    int classes = 0;
    for (const auto& l : lines)
      if (l.rfind("CLASS:", 0) == 0) {
        EXPECT_EQ("CLASS:" + c.written, l);
        ++classes;
      }
    // Without this count the loop would also pass on output that held no CLASS line at all.
    EXPECT_EQ(2, classes);
    // 14 is the length of the closing line with its line feed.
    EXPECT_EQ("END:VCALENDAR\n", output.substr(output.size() - 14));
  }
}

TEST_F(ExportTest, TemplatesAreExportedAsTheRecurrencePassLeftThem) {
  // Due a day and a half ago, daily: instances for the two past days and
  // the next one.
  ScopedNow now(1700129600);
  // The clock stands 129600 seconds after the due time, so the daily instances fall due at
  // 1700000000, 1700086400 and 1700172800. The mask gains one character for each, which gives
  // "---".
  storePending(taskLine(1, "water plants",
                        "due:\"1700000000\" recur:\"daily\"", "recurring") +
               taskLine(2, "plain"));

  EXPECT_EQ(0, run(handleExportYAML));
  // The qualifier is needed because the new variable hides the method of the same name, even in
  // its own initializer.
  std::vector<Task> stored = this->stored();
  // Two stored tasks and three instances. The assertion stops the test here, since the indexes
  // below rely on that size.
  ASSERT_EQ(5u, stored.size());
  EXPECT_EQ("---", stored[0].get("mask"));
  // The template with the mask just stored, then the instances after the
  // stored tasks.
  EXPECT_NE(std::string::npos, output.find("    mask: ---\n    recur: daily\n")) << output;
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(testUuid(1), stored[i].get("parent"));
    EXPECT_NE(std::string::npos, output.find("uuid: " + stored[i].get("uuid"))) << output;
  }
  EXPECT_LT(output.find(testUuid(2)), output.find(stored[2].get("uuid")));

  // CSV and iCalendar leave the template out and show its instances; no
  // second set of instances is made.
  const std::string before = files();
  // The YAML run took the branch that commits and loads again, because the pass had added tasks.
  // These runs find the mask already filled, so nothing is new and the tasks are written as they
  // are read.
  for (Handler handler : {handleExportCSV, handleExportiCal}) {
    run(handler);
    EXPECT_EQ(std::string::npos, output.find(testUuid(1))) << output;
    for (int i = 2; i < 5; ++i)
      EXPECT_NE(std::string::npos, output.find(stored[i].get("uuid"))) << output;
  }
  EXPECT_EQ(before, files());
}

TEST_F(ExportTest, TheFilterSelectsAndIDsPlayNoPart) {
  storePending(taskLine(1, "home one", "project:\"home\"") + taskLine(2, "work", "project:\"work\""));
  storeCompleted(taskLine(3, "home done", "project:\"home\"", "completed"));
  context.filter.push_back(Att("project", "home"));
  // Names task 2, which the filter rejects: it must stay out of the export, and tasks 1 and 3 must
  // stay in.
  ids("2");

  run(handleExportCSV);
  EXPECT_NE(std::string::npos, output.find(testUuid(1))) << output;
  EXPECT_EQ(std::string::npos, output.find(testUuid(2))) << output;
  EXPECT_NE(std::string::npos, output.find(testUuid(3))) << output;

  // Asking for pending tasks leaves the completed file unread.
  context.filter.push_back(Att("status", "pending"));
  // Reading this line would make the export throw, so a normal result proves the file was not
  // opened for its tasks. The project condition added earlier is still in force beside the new
  // one.
  storeCompleted("not a task line\n");
  run(handleExportCSV);
  EXPECT_EQ(kCSVHeader + "'" + testUuid(1) + "','pending','',1700000000,,,,,'home',,,,'home one'\n",
            output);
}

TEST_F(ExportTest, HeadersAreEmptiedAndFootnotesKept) {
  for (Handler handler : {handleExportCSV, handleExportYAML, handleExportiCal}) {
    context.header("Using alternate .plovikrc file x");
    context.footnote("Configuration override rc.x:y");
    run(handler);
    EXPECT_TRUE(context.headers.empty());
    ASSERT_EQ(1u, context.footnotes.size());
    // Drops the footnote that was kept, so that the next handler again starts from none and the
    // count of one holds.
    context.clearMessages();
  }
}

TEST_F(ExportTest, AnUnreadableLineStoresNothingAndReleasesTheFiles) {
  // The recurrence pass has an instance to add when the completed file
  // turns out unreadable: the instance must not be stored either.
  ScopedNow now(1700129600);
  storePending(taskLine(1, "water plants", "due:\"1700000000\" recur:\"daily\"", "recurring"));
  storeCompleted(taskLine(2, "fine", "", "completed") + "[broken\n");
  const std::string before = files();

  for (Handler handler : {handleExportCSV, handleExportYAML, handleExportiCal}) {
    const std::string thrown = thrownText([&] { run(handler); });
    EXPECT_NE(std::string::npos, thrown.find(" at line 2")) << thrown;
    // A handler assigns its output text only once everything has been written, so a throw leaves
    // the caller's earlier text in place.
    EXPECT_EQ("(untouched)", output);
    // Each round starts from the same files: as nothing was stored, the pass has the same
    // instances to add for the next handler too.
    EXPECT_EQ(before, files());
    EXPECT_TRUE(pendingFree());
  }
}

}  // namespace
