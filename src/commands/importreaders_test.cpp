/*
 * Drives the import readers with lines built in memory and checks two results of each run: the
 * report text that the reader returns, and the tasks that a fresh read of the data files finds
 * afterwards. Most tests follow one path: store any earlier tasks, call the reader, compare its
 * text with the one `report` builds, then load the tasks through `all` or `only`. The YAML reader
 * has its own shorter report and throws instead of listing failures, so `expectWholeRefusal`
 * compares the message and the data files for it. A fixed clock makes default times exact.
 */
#include "importreaders.h"

#include <gtest/gtest.h>

#include "Task.h"
#include "commandtest.h"

namespace {

// Starts with 'uuid', the prefix by which the current layout knows a header to skip. The two
// earlier layouts skip lines that start with 'id', instead.
const char kCurrentHeader[] =
    "'uuid','status','tags','entry','start','due','recur','end','project','priority','fg','bg',"
    "'description'";

using Lines = std::vector<std::string>;

// The helpers lean on the order of storage: tests index the result of `all` and expect tasks
// stored before the import first, then the imported ones in line order.
class ImportReaderTest : public CommandTest {
 protected:
  // Every stored task, pending and completed, read afresh.
  std::vector<Task> all() { return loadAllStored(dir.path()); }

  // A wrong count is reported without ending the test, so an empty task stands in when nothing was
  // stored; indexing the empty vector would be undefined behaviour.
  Task only() {
    std::vector<Task> tasks = all();
    EXPECT_EQ(1u, tasks.size());
    return tasks.empty() ? Task() : tasks[0];
  }

  // Builds the text expected from the readers that list their failures. Failed lines are separated
  // by line breaks with none after the last, and the whole section is absent when nothing failed.
  static std::string report(int imported, const Lines& failed) {
    std::string text = "Imported " + std::to_string(imported) + " tasks successfully, with " +
                       std::to_string(failed.size()) + " errors.\n";
    if (failed.empty()) return text;
    text += "\nCould not import:\n\n";
    for (size_t i = 0; i < failed.size(); ++i) text += (i ? "\n" : "") + failed[i];
    return text;
  }

  // The reader throws `message`, and the data files stay as they were.
  void expectWholeRefusal(std::string (*reader)(const Lines&), const Lines& lines,
                          const std::string& message) {
    // Taken before the reader runs but after the test has stored its own tasks, so the later
    // comparison shows what the reader alone changed.
    const std::string before = files();
    EXPECT_EQ(message, thrownText([&] { reader(lines); }));
    EXPECT_EQ(before, files());
    EXPECT_TRUE(pendingFree());
  }

  // A current-layout data line of the task testUuid(n).
  static std::string csvLine(int n, const std::string& description,
                             const std::string& status = "pending") {
    // Gives 13 fields: four filled ones, eight empty ones from start to bg, then the description.
    // The 1.5.0 layout has the same 13, so these lines suit that reader too. Commas in the
    // description are not escaped, which lets a test force the rejoining of split fields.
    return "'" + testUuid(n) + "','" + status + "','',1700000000,,,,,,,,,'" + description + "'";
  }

  // Pins the current time, so a default entry or end time can be compared as the exact text
  // 1800000000.
  ScopedNow now{1800000000};
};

// ---- the export layouts ----

TEST_F(ImportReaderTest, CurrentExportStoresEveryTask) {
  // The first line fills each field but end. The second leaves start, due and recur empty before
  // its end time, which shows that empty fields still hold their place in the layout.
  const Lines lines = {kCurrentHeader,
                       "'" + testUuid(1) + "','pending','home car',1700000000,1700000100,"
                       "1700000500,weekly,,'Home','H','red','on blue','Fix the car'",
                       "'" + testUuid(2) + "','completed','',1700000000,,,,1700000900,,,,,'Done'"};
  EXPECT_EQ(report(2, {}), importPlovik_1_6_0(lines));
  std::vector<Task> tasks = all();
  ASSERT_EQ(2u, tasks.size());
  const Task& first = tasks[0];
  EXPECT_EQ(testUuid(1), first.get("uuid"));
  EXPECT_EQ("pending", first.get("status"));
  // The export separates tags by blanks; the reader splits them and adds them one by one, and the
  // task holds them joined by commas.
  EXPECT_EQ("home,car", first.get("tags"));
  EXPECT_EQ("1700000000", first.get("entry"));
  EXPECT_EQ("1700000100", first.get("start"));
  EXPECT_EQ("1700000500", first.get("due"));
  EXPECT_EQ("weekly", first.get("recur"));
  EXPECT_FALSE(first.has("end"));
  EXPECT_EQ("Home", first.get("project"));
  EXPECT_EQ("H", first.get("priority"));
  EXPECT_EQ("red", first.get("fg"));
  EXPECT_EQ("on blue", first.get("bg"));
  EXPECT_EQ("Fix the car", first.get("description"));
  EXPECT_EQ("completed", tasks[1].get("status"));
  EXPECT_EQ("1700000900", tasks[1].get("end"));
  // An empty field and a bare pair of quotes both have at most two characters, so `inner` finds no
  // value and the attribute is never set.
  EXPECT_FALSE(tasks[1].has("project"));
  EXPECT_FALSE(tasks[1].has("tags"));
}

// The 1.4.3 layout has 12 fields. The seventh is end, where the later layouts have recur, so
// reading this line by the wrong table would shift each value from there on.
TEST_F(ImportReaderTest, OlderLayoutHasNoRecurField) {
  const Lines lines = {
      "'id','status','tags','entry','start','due','end','project','priority','fg','bg',"
      "'description'",
      "'" + testUuid(1) + "','completed','',1700000000,,1700000500,1700000900,'P','L',,,'Old'"};
  EXPECT_EQ(report(1, {}), importPlovik_1_4_3(lines));
  const Task task = only();
  EXPECT_EQ("1700000500", task.get("due"));
  EXPECT_EQ("1700000900", task.get("end"));
  EXPECT_FALSE(task.has("recur"));
  EXPECT_EQ("P", task.get("project"));
  EXPECT_EQ("L", task.get("priority"));
  EXPECT_EQ("Old", task.get("description"));
}

TEST_F(ImportReaderTest, StatusTextsByLayout) {
  // Waiting is known to the current layout only; an unknown text sets none.
  EXPECT_EQ(report(1, {}), importPlovik_1_6_0({csvLine(1, "a", "waiting")}));
  // The 1.5.0 reader finds the text in the status table but passes over it, as its layout has no
  // waiting status. The task is still stored and counted, with no status at all.
  EXPECT_EQ(report(1, {}), importPlovik_1_5_0({csvLine(2, "b", "waiting")}));
  EXPECT_EQ(report(1, {}), importPlovik_1_6_0({csvLine(3, "c", "unknown")}));
  EXPECT_EQ(report(1, {}), importPlovik_1_6_0({csvLine(4, "d", "recurring")}));
  // Keyed by description, so the checks do not depend on the order in which the four imports left
  // their tasks.
  std::map<std::string, std::string> statuses;
  for (const auto& task : all()) statuses[task.get("description")] = task.get("status");
  EXPECT_EQ("waiting", statuses["a"]);
  EXPECT_EQ("", statuses["b"]);
  EXPECT_EQ("", statuses["c"]);
  EXPECT_EQ("recurring", statuses["d"]);
}

// Each pass joins the piece with the closing quote to the piece before it. For a,b,c,d that gives
// c,d then b,c,d then the whole value: three commas, three passes. Ten commas use up all ten
// passes; with eleven, 14 fields remain for a layout of 13 and the line fails.
TEST_F(ImportReaderTest, QuotedCommasAreJoinedBackUpToTen) {
  const std::string three = "a,b,c,d";
  const std::string ten = "0,1,2,3,4,5,6,7,8,9,10";
  const std::string eleven = "0,1,2,3,4,5,6,7,8,9,10,11";
  const Lines lines = {csvLine(1, three), csvLine(2, ten), csvLine(3, eleven)};
  EXPECT_EQ(report(2, {csvLine(3, eleven)}), importPlovik_1_6_0(lines));
  std::vector<Task> tasks = all();
  ASSERT_EQ(2u, tasks.size());
  EXPECT_EQ(three, tasks[0].get("description"));
  EXPECT_EQ(ten, tasks[1].get("description"));
}

TEST_F(ImportReaderTest, LinesThatCannotBeRead) {
  const Lines failed = {
      // Too few fields, and too many that no pass can join.
      "'" + testUuid(1) + "','pending'",
      csvLine(2, "x") + ",extra",
      // A joined field would have nothing before it.
      "x','" + testUuid(3) + "','pending','',1700000000,,,,,,,,,'y'",
      // An empty uuid field.
      ",'pending','',1700000000,,,,,,,,,'z'",
  };
  // The one list is both input and expected failures: each line must come back unchanged and in
  // its order, and none may stop the lines after it from being tried.
  EXPECT_EQ(report(0, failed), importPlovik_1_6_0(failed));
  EXPECT_TRUE(all().empty());
}

TEST_F(ImportReaderTest, FieldsAsTheyStand) {
  // A one-character uuid field leaves no uuid: a new one is given.  An empty
  // entry field stores no entry time; two quotes add no tag.
  const Lines lines = {"','pending','',,,,,,,,,,'short uuid'"};
  EXPECT_EQ(report(1, {}), importPlovik_1_6_0(lines));
  const Task task = only();
  EXPECT_EQ(36u, task.get("uuid").size());
  // The export readers do not call `decorateTask`, so a missing entry time is not filled with the
  // current time as it is for YAML or `add` lines.
  EXPECT_FALSE(task.has("entry"));
  EXPECT_FALSE(task.has("tags"));
  EXPECT_FALSE(task.has("start"));
  EXPECT_EQ("short uuid", task.get("description"));
}

TEST_F(ImportReaderTest, NoUuidIsStoredTwice) {
  // Stored among the completed tasks, so the refusal of task 9 below shows that uuids are compared
  // with those too, not just with pending ones.
  storeCompleted(taskLine(9, "stored earlier", "", "completed"));
  const Lines lines = {kCurrentHeader, csvLine(1, "one"), csvLine(2, "two"),
                       kCurrentHeader, csvLine(1, "one"), csvLine(9, "again")};
  // The repeated header is skipped, not counted; the count is what was stored.
  EXPECT_EQ(report(2, {csvLine(1, "one"), csvLine(9, "again")}), importPlovik_1_6_0(lines));
  EXPECT_EQ(3u, all().size());

  // A second import of the same file stores nothing, and touches no file.
  const std::string before = files();
  EXPECT_EQ(report(0, {csvLine(1, "one"), csvLine(2, "two"), csvLine(1, "one"),
                       csvLine(9, "again")}),
            importPlovik_1_6_0(lines));
  EXPECT_EQ(before, files());
}

// ---- YAML ----

TEST_F(ImportReaderTest, YamlBlocksCarryTheirStatusOn) {
  // A block is queued when the next task: or ... line arrives, so the last block here is dropped.
  // The status variable is not reset between blocks, which is why the second task, with no status
  // line, becomes completed. An entry line after annotation: dates the annotation, not the task.
  const Lines lines = {"%YAML 1.1",
                       "---",
                       "task:",
                       "description: first",
                       "status: completed",
                       "end: 1700000900",
                       "annotation:",
                       "entry: 1700000500",
                       "description: called back",
                       "annotation:",
                       "entry: 1700000500",
                       "description: same second",
                       "task:",
                       "description: second: with a colon",
                       "project: Home",
                       "task:",
                       "description: lost, no closing line"};
  EXPECT_EQ("Imported 2 tasks successfully.\n", importYAML(lines));
  std::vector<Task> tasks = all();
  ASSERT_EQ(2u, tasks.size());
  // The second of two annotations of one second moves to the next.
  EXPECT_EQ("called back", tasks[0].get("annotation_1700000500"));
  EXPECT_EQ("same second", tasks[0].get("annotation_1700000501"));
  EXPECT_EQ("completed", tasks[0].get("status"));
  // The name ends at the first colon and the rest of the line is the value, so later colons
  // survive.
  EXPECT_EQ("second: with a colon", tasks[1].get("description"));
  EXPECT_EQ("completed", tasks[1].get("status"));
  EXPECT_EQ("1800000000", tasks[1].get("entry"));
  EXPECT_EQ(36u, tasks[1].get("uuid").size());
}

TEST_F(ImportReaderTest, YamlRefusesTheWholeFile) {
  storePending(taskLine(1, "stored"));
  // Opens a valid block ahead of the faulty one. That it is not stored either shows that the
  // refusal covers the whole file.
  const Lines head = {"%YAML 1.1", "---", "  task:", "    description: new"};
  // The added task: line closes the block begun in `head`, and the final ... closes the last block
  // of the case; without it that block would never be queued or checked for its uuid.
  auto file = [&](const Lines& block) {
    Lines lines = head;
    lines.push_back("  task:");
    lines.insert(lines.end(), block.begin(), block.end());
    lines.push_back("...");
    return lines;
  };
  const std::string taken = "Cannot add task because the uuid '" + testUuid(1) + "' is not unique.";
  expectWholeRefusal(importYAML, file({"uuid: " + testUuid(1), "description: again"}), taken);
  expectWholeRefusal(importYAML,
                     file({"uuid: " + testUuid(2), "description: a", "task:",
                           "uuid: " + testUuid(2), "description: b"}),
                     "Cannot add task because the uuid '" + testUuid(2) + "' is not unique.");
  // Names the task model does not know would make an unreadable stored line.
  expectWholeRefusal(importYAML, file({"description: odd", "x]y: 1"}),
                     "Cannot import the attribute 'x]y', which a task cannot hold.");
  expectWholeRefusal(importYAML, file({"annotation:", "entry: soon", "description: note"}),
                     "Cannot import the attribute 'annotation_soon', which a task cannot hold.");
  // Comes last because from here on any block without a priority throws, starting with the one in
  // `head`, and would hide the messages expected above.
  context.config.set("default.priority", "X");
  expectWholeRefusal(importYAML, file({"description: no priority"}),
                     "\"X\" is not a valid priority.  Use H, M, L or leave blank.");
}

// ---- add arguments ----

TEST_F(ImportReaderTest, CommandLinesAreAddedAsAddWould) {
  // Gives the import a pending task with ID 1, which the depends:1 line below needs.
  storePending(taskLine(1, "first"));
  const Lines lines = {"Pay rent pro:home due:12/31/2027 +bills", "Weekly recur:weekly",
                       "Watch depends:1", "Later wait:12/31/2027", "Every week due:12/31/2027 recur:weekly"};
  EXPECT_EQ(report(4, {"Weekly recur:weekly"}), importPlovikCmdLine(lines));
  std::vector<Task> tasks = all();
  ASSERT_EQ(5u, tasks.size());
  EXPECT_EQ("Pay rent", tasks[1].get("description"));
  EXPECT_EQ("home", tasks[1].get("project"));
  EXPECT_EQ("bills", tasks[1].get("tags"));
  // Midnight UTC at the start of 31 December 2027.
  EXPECT_EQ("1830211200", tasks[1].get("due"));
  EXPECT_EQ(testUuid(1), tasks[2].get("depends"));
  EXPECT_EQ("waiting", tasks[3].get("status"));
  EXPECT_EQ("recurring", tasks[4].get("status"));
  // Messages are cleared after each line, refused or not, so none are left for the command's
  // output.
  EXPECT_TRUE(context.headers.empty());
  EXPECT_TRUE(context.footnotes.empty());
}

// ---- import defaults ----

TEST_F(ImportReaderTest, DecorateFillsWhatIsMissing) {
  context.config.set("default.project", "Inbox");
  context.config.set("default.priority", "m");
  Task bare;
  // Any status already set is overwritten with pending, so a reader that knows a better one has to
  // set it after `decorateTask`, as the YAML reader does.
  bare.setStatus(Task::completed);
  decorateTask(bare);
  EXPECT_EQ("1800000000", bare.get("entry"));
  EXPECT_EQ("pending", bare.get("status"));
  EXPECT_EQ("Inbox", bare.get("project"));
  // Checked in upper case, stored as written.
  EXPECT_EQ("m", bare.get("priority"));

  Task full;
  full.set("entry", "1700000000");
  full.set("project", "Mine");
  full.set("priority", "H");
  decorateTask(full);
  EXPECT_EQ("1700000000", full.get("entry"));
  EXPECT_EQ("Mine", full.get("project"));
  EXPECT_EQ("H", full.get("priority"));
}

// ---- todo.sh ----

TEST_F(ImportReaderTest, TodoShWords) {
  // Covers a done task with and without a date, priority letters in and outside A to C, and marks
  // that are no project or tag: a lone + or @ and a two-letter (AB) stay in the description.
  const Lines lines = {"x 2011-03-01 pay rent +home",
                       "x call the bank",
                       "(A) Call mom @phone +family",
                       "(C) low one",
                       "(Z) lowest (AB) + @",
                       "x 2011-13-45 unreadable date"};
  EXPECT_EQ(report(5, {"x 2011-13-45 unreadable date"}), importTodoSh_2_0(lines));
  std::vector<Task> tasks = all();
  ASSERT_EQ(5u, tasks.size());
  EXPECT_EQ("pay rent", tasks[0].get("description"));
  EXPECT_EQ("home", tasks[0].get("project"));
  EXPECT_EQ("completed", tasks[0].get("status"));
  // Midnight UTC on 1 March 2011, the date after the x. The next task has no date and ends at the
  // pinned current time.
  EXPECT_EQ("1298937600", tasks[0].get("end"));
  EXPECT_EQ("call the bank", tasks[1].get("description"));
  EXPECT_EQ("completed", tasks[1].get("status"));
  EXPECT_EQ("1800000000", tasks[1].get("end"));
  EXPECT_EQ("Call mom", tasks[2].get("description"));
  EXPECT_EQ("H", tasks[2].get("priority"));
  EXPECT_EQ("phone", tasks[2].get("tags"));
  EXPECT_EQ("family", tasks[2].get("project"));
  EXPECT_EQ("pending", tasks[2].get("status"));
  EXPECT_EQ("L", tasks[3].get("priority"));
  EXPECT_EQ("lowest (AB) + @", tasks[4].get("description"));
  EXPECT_EQ("L", tasks[4].get("priority"));
}

// What add (or log) would refuse is refused with its message; what add
// would change is changed the same way.
TEST_F(ImportReaderTest, TodoShAndTextLinesStoreOnlyWhatAddWould) {
  storePending(taskLine(1, "first"));
  // The x lines are checked by log's rules, which refuse wait, depends and recur; the recurring
  // one fails although it has a due date. The until line lacks a recurrence, and ID 7 names no
  // task.
  const Lines refused = {"+home @phone",
                         "recur:weekly +home",
                         "until:12/31/2027 plain +home",
                         "x 2011-03-01 done wait:12/31/2027",
                         "x 2011-03-01 done depends:1",
                         "x 2011-03-01 done due:12/31/2027 recur:weekly",
                         "blocked depends:7 +home"};
  const Lines accepted = {"later wait:12/31/2027 +home", "after depends:1 +home",
                          "every week due:12/31/2027 recur:weekly +home"};
  // The refused lines go first, so the three stored tasks also show that failures do not end the
  // import.
  Lines lines = refused;
  lines.insert(lines.end(), accepted.begin(), accepted.end());
  EXPECT_EQ(report(3, refused), importTodoSh_2_0(lines));
  std::vector<Task> tasks = all();
  ASSERT_EQ(4u, tasks.size());
  EXPECT_EQ("waiting", tasks[1].get("status"));
  EXPECT_EQ("1830211200", tasks[1].get("wait"));
  EXPECT_EQ(testUuid(1), tasks[2].get("depends"));
  EXPECT_EQ("recurring", tasks[3].get("status"));

  // The plain-text reader, with a comment on each line.
  Lines text;
  for (const auto& line : {"recur:weekly # no due", "later wait:12/31/2027 # waits"})
    text.push_back(line);
  // The failed line is listed without its comment, which was cut before the line was parsed.
  EXPECT_EQ(report(1, {"recur:weekly"}), importText(text));
  EXPECT_EQ("waiting", all().back().get("status"));
}

// ---- plain text ----

TEST_F(ImportReaderTest, TextCutsCommentsAndListsRefusedLines) {
  const Lines lines = {"Buy milk # from the shop", "# only a comment", "Call Bob",
                       "Pay rent due:notadate # monthly"};
  // A line that is nothing but a comment counts neither as imported nor as failed.
  EXPECT_EQ(report(2, {"Pay rent due:notadate"}), importText(lines));
  std::vector<Task> tasks = all();
  ASSERT_EQ(2u, tasks.size());
  // Nothing of the comment, nor the blank before it.
  EXPECT_EQ("Buy milk", tasks[0].get("description"));
  EXPECT_EQ("Call Bob", tasks[1].get("description"));
  EXPECT_EQ("pending", tasks[1].get("status"));
}

// The default priority is checked only when a task needs it, so the bad setting fails the first
// line and leaves the one with its own priority alone.
TEST_F(ImportReaderTest, InvalidDefaultPriorityFailsTasksWithoutPriority) {
  context.config.set("default.priority", "X");
  EXPECT_EQ(report(1, {"no priority"}), importText({"no priority", "given pri:H"}));
  EXPECT_EQ("H", only().get("priority"));
}

// ---- CSV with a header line ----

TEST_F(ImportReaderTest, CsvHeadingsMapByTheirRules) {
  // Headings and values come with blanks, quotes and mixed case on purpose. The second row has all
  // 14 fields, most of them empty, since a row with too few would fail.
  const Lines lines = {
      "Task Number, \"Description\" ,'Priority',Tags,State,Created,Due,Frequency,Done,"
      "Projects,Foreground,Background,Unique Key,Notes",
      "1, Write report ,h,work urgent, COMPLETED ,1700000000,1700000500,weekly,1700000900,"
      "Work,Red,On_Blue,ABC,ignored",
      "2,Read,High,,odd,,,,,,,,,"};
  EXPECT_EQ(report(2, {}), importCSV(lines));
  std::vector<Task> tasks = all();
  ASSERT_EQ(2u, tasks.size());
  const Task& first = tasks[0];
  EXPECT_EQ("Write report", first.get("description"));
  EXPECT_EQ("H", first.get("priority"));
  EXPECT_EQ("work,urgent", first.get("tags"));
  EXPECT_EQ("completed", first.get("status"));
  EXPECT_EQ("1700000000", first.get("entry"));
  EXPECT_EQ("1700000500", first.get("due"));
  EXPECT_EQ("weekly", first.get("recur"));
  EXPECT_EQ("1700000900", first.get("end"));
  EXPECT_EQ("Work", first.get("project"));
  EXPECT_EQ("red", first.get("fg"));
  EXPECT_EQ("on_blue", first.get("bg"));
  EXPECT_EQ("abc", first.get("uuid"));
  // High is no priority; an unknown status stays pending; no entry column
  // value stores no entry.
  EXPECT_FALSE(tasks[1].has("priority"));
  EXPECT_EQ("pending", tasks[1].get("status"));
  EXPECT_FALSE(tasks[1].has("entry"));
}

TEST_F(ImportReaderTest, CsvSynonymsAreComparedWhole) {
  // The heading is put in lower case before the comparison but the configured synonym is not:
  // deadline matches the heading Deadline, while the synonym Deadline below matches nothing and
  // the column is ignored.
  context.config.set("import.synonym.due", "deadline");
  EXPECT_EQ(report(1, {}), importCSV({"What,Deadline", "Pay,1700000500"}));
  EXPECT_EQ("1700000500", only().get("due"));

  context.config.set("import.synonym.due", "Deadline");
  EXPECT_EQ(report(1, {}), importCSV({"What,Deadline", "Pay again,1700000600"}));
  // Two tasks are stored by now and the first does have a due date, so the check picks its task by
  // description.
  for (const auto& task : all())
    if (task.get("description") == "Pay again") {
      EXPECT_FALSE(task.has("due"));
    }
}

TEST_F(ImportReaderTest, CsvLinesThatFail) {
  storePending(taskLine(1, "stored"));
  const std::string taken = "x," + testUuid(1);
  // The uuids abc and ABC count as the same one because the reader lowers their case, so the
  // second fails. The row three, has both fields, the last one empty, and is stored.
  const Lines lines = {"What,UUID", "short", taken, "one,abc", "two,ABC", "three,"};
  // Too few fields, a stored uuid, a uuid given twice; an empty one is new.
  EXPECT_EQ(report(2, {"short", taken, "two,ABC"}), importCSV(lines));
  EXPECT_EQ(3u, all().size());
  // A header with no rows is a successful import of nothing, not an error.
  EXPECT_EQ(report(0, {}), importCSV({"What,UUID"}));
}

}  // namespace
