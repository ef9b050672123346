/*
 * Tests the edit command at three depths: the text made for a task, the reading back of an altered
 * text, and whole runs in which small shell commands play the editor. Read-back tests start from
 * formatTask's own output, change single lines and hand it to parse(), which returns the thrown
 * message and leaves the notices in screen. Tasks are often compared through composeF4, so a stray
 * change to another attribute shows up too. The clock is held at kNow, because the template line
 * and words such as "today" depend on it.
 */
#include "edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <iomanip>
#include <sstream>

#include "Directory.h"
#include "Task.h"
#include "commandtest.h"
#include "text.h"

namespace {

// 15 January 2027, 08:00:00 UTC, and the midnight before it.
const time_t kNow = 1800000000;
// 8 hours (28800 seconds) before kNow. A date typed without a time reads as midnight, so expected
// annotation names count up from this value.
const time_t kToday = 1799971200;
// The template line's date and separator on that day.
const std::string kTemplate = "1/15/2027 -- \n";

// Repeats the 21-character label column of the edit file, so that an altered line has the same
// layout as one from formatTask. setw sets a minimum width and holds for the next item written,
// which is the label.
std::string padded(const std::string& label) {
  std::ostringstream out;
  out << std::left << std::setw(21) << label;
  return out.str();
}

// `text` with the line that begins with `label` showing `value` instead.
std::string edited(std::string text, const std::string& label, const std::string& value) {
  // The line end in the search ties the label to the start of a line, so callers pass it with its
  // indent, as in "  Due:". The + 1 steps over that line end. The label has to be present: npos +
  // 1 is 0, and the first line would be replaced instead.
  const auto start = text.find("\n" + label) + 1;
  const auto end = text.find('\n', start);
  return text.replace(start, end - start, padded(label) + value);
}

// `text` without the line that begins with `label`.
std::string without(std::string text, const std::string& label) {
  const auto start = text.find("\n" + label) + 1;
  // The erased range takes in the line's own end, so no blank line stays behind.
  return text.erase(start, text.find('\n', start) + 1 - start);
}

// Directory order is not fixed, so lists of names are put in order before they are compared.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // The search goes on one character after each match, so overlapping matches count: "aa" is found
  // twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Adds to the command fixture a held clock, a remembered working directory and wrappers that turn
// a thrown message into a return value. Both wrappers overwrite screen, so it shows the output of
// the latest call.
class EditTest : public CommandTest {
 protected:
  // Task 1, "Buy milk", with further stored attributes.
  static Task storedTask(const std::string& more, const std::string& status = "pending") {
    // The ID is set by hand after the line is read; editFile puts it into the file's name and
    // formatTask into the "# ID:" line.
    Task task(taskLine(1, "Buy milk", more, status));
    task.id = 1;
    return task;
  }

  void SetUp() override {
    CommandTest::SetUp();
    char cwd[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    // Has to be taken before a test calls editFile, which changes the directory of the whole
    // process.
    mCwd = cwd;
  }
  // editFile moves into the data directory, which the fixture removes.
  void TearDown() override {
    ASSERT_EQ(0, chdir(mCwd.c_str()));
    CommandTest::TearDown();
  }

  // Applies `text` to `task`, collecting the notices; returns what was
  // thrown ("" when nothing).
  std::string parse(Task& task, const std::string& text) {
    // Must be alive while parseTask prints, and its output is read before it goes out of scope.
    // The second argument of thrownText is what comes back when nothing is thrown.
    Terminal terminal;
    std::string thrown = thrownText([&] { parseTask(task, text); }, "");
    screen = terminal.output();
    return thrown;
  }

  // Runs editFile on `task` with `editor` as the setting and `answers` on
  // standard input; returns what was thrown ("" when nothing).
  std::string edit(Task& task, const std::string& editor, const std::string& answers = "") {
    // The setting comes before VISUAL and EDITOR, so the environment of the test run has no say
    // unless `editor` is empty.
    context.config.set("editor", editor);
    // The answers go to the question that editFile asks after a refused edit. Without any, the
    // question meets the end of input, which counts as a no.
    Terminal terminal(answers);
    std::string thrown = thrownText([&] { editFile(task); }, "");
    screen = terminal.output();
    return thrown;
  }

  // The names in the data directory other than the three data files, in
  // directory order.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& path : Directory(dir.path()).list()) {
      const std::string name = path.substr(path.rfind('/') + 1);
      // With the data files left out, an empty result means that the edit file is gone; a test's
      // own scripts and marker files still appear.
      if (name != "pending.data" && name != "completed.data" && name != "undo.data")
        names.push_back(name);
    }
    return names;
  }

  // Builds the name the same way as editFile does. The process number matches because editFile
  // runs inside the test process, not in the started editor.
  std::string fileName(int id) const {
    return "plovik." + std::to_string(getpid()) + "." + std::to_string(id) + ".plovik";
  }

  // Holds the clock from construction until the fixture is destroyed, which covers SetUp and
  // TearDown as well.
  ScopedNow now{kNow};

 private:
  std::string mCwd;
};

// ---- the file ----

TEST_F(EditTest, FormatShowsEveryFieldBehindItsLabel) {
  Task task = storedTask(
      "annotation_1700000000:\"first note\" annotation_1700090000:\"second\" "
      "bg:\"on blue\" due:\"1700086400\" end:\"1700200000\" fg:\"red\" imask:\"2\" "
      "mask:\"-+\" parent:\"p-uuid\" priority:\"H\" project:\"home\" recur:\"weekly\" "
      "start:\"1700003600\" tags:\"a,b,c\" until:\"1800000000\" wait:\"1700050000\"",
      "waiting");
  // Differs from the 1 behind the UUID, so that a mix-up of the two lines would show.
  task.id = 7;

  // The whole text is compared because the read-back depends on its exact shape: labels that open
  // lines, the "#" before values that cannot be changed, and the " -- " in annotations. The last
  // annotation line is the template, dated by the held clock. The stored tags "a,b,c" are shown
  // with blanks between them.
  EXPECT_EQ(
      "# The 'plovik edit <id>' command allows you to modify all aspects of a task\n"
      "# using a text editor.  What is shown below is a representation of the\n"
      "# task in all it's detail.  Modify what you wish, and if you save and\n"
      "# quit your editor, plovik will read this file and try to make sense\n"
      "# of what changed, and apply those changes.  If you quit your editor\n"
      "# without saving or making any modifications, plovik will do nothing.\n"
      "#\n"
      "# Lines that begin with # represent data you cannot change, like ID.\n"
      "# If you get too 'creative' with your editing, plovik will dump you\n"
      "# back into the editor to try again.\n"
      "#\n"
      "# Should you find yourself in an endless Groundhog Day loop, editing and\n"
      "# editing the same file, just quit the editor without making any changes.\n"
      "# Plovik will notice this and stop the editing.\n"
      "#\n"
      "# Name               Editable details\n"
      "# -----------------  ----------------------------------------------------\n"
      "# ID:                7\n"
      "# UUID:              " +
          testUuid(1) +
          "\n"
          "# Status:            Waiting\n"
          "# Mask:              -+\n"
          "# iMask:             2\n"
          "  Project:           home\n"
          "  Priority:          H\n"
          "# Separate the tags with spaces, like this: tag1 tag2\n"
          "  Tags:              a b c\n"
          "# The description field is allowed to wrap and use multiple lines.  Plovik\n"
          "# will combine them.\n"
          "  Description:       Buy milk\n"
          "  Created:           11/14/2023\n"
          "  Started:           11/14/2023\n"
          "  Ended:             11/17/2023\n"
          "  Due:               11/15/2023\n"
          "  Until:             1/15/2027\n"
          "  Recur:             weekly\n"
          "  Wait until:        11/15/2023\n"
          "  Parent:            p-uuid\n"
          "  Foreground color:  red\n"
          "  Background color:  on blue\n"
          "# Annotations look like this: <date> -- <text> and there can be any number of them\n"
          "# ' -- ' is the separator between the date and text field. It should not be removed\n"
          "  Annotation:        11/14/2023 -- first note\n"
          "  Annotation:        11/15/2023 -- second\n"
          "  Annotation:        1/15/2027 -- \n"
          "# End\n",
      formatTask(task));
}

TEST_F(EditTest, EmptyFieldsLeaveTheirLabelsAlone) {
  // Annotations have a format of their own, so the template line below shows the time of day while
  // the other dates still follow dateformat.
  context.config.set("dateformat.annotation", std::string("Y-M-D H:N"));
  const std::string text = formatTask(storedTask(""));
  for (const char* label : {"  Project:", "  Priority:", "  Wait until:", "# Mask:"})
    EXPECT_NE(std::string::npos, text.find("\n" + padded(label) + "\n")) << label;
  EXPECT_NE(std::string::npos,
            text.find("\n" + padded("  Annotation:") + "2027-01-15 08:00 -- \n# End\n"));
}

TEST_F(EditTest, FindValueAndFindDate) {
  // Three shapes in one text: blanks and tabs around the value, a label without indent, and a last
  // line without a line end, which counts as having no value.
  const std::string text = "  Due:   \t 01/16/2027 \t\nRecur: weekly\nTail: no line end";
  EXPECT_EQ("01/16/2027", findValue(text, "Due:"));
  EXPECT_EQ("weekly", findValue(text, "Recur:"));
  EXPECT_EQ("", findValue(text, "Tail:"));
  EXPECT_EQ("", findValue(text, "Missing:"));
  // A label in the middle of a line does not count, and in the next check the line opened by "#"
  // is passed over in favor of the one after it.
  EXPECT_EQ("", findValue("Note Due: 1/2/2027\n", "Due:"));
  EXPECT_EQ("x", findValue("#Due: 1/2/2027\n\t Due:x\n", "Due:"));
  // 1800057600 is kToday + 86400, the midnight of the following day. Further down, a value that is
  // already epoch seconds comes back as it is.
  EXPECT_EQ("1800057600", findDate(text, "Due:"));
  EXPECT_EQ("", findDate(text, "Missing:"));
  EXPECT_EQ("1800000000", findDate("Due: 1800000000\n", "Due:"));
  EXPECT_NE("", thrownText([] { findDate("Due: 13/45/2027\n", "Due:"); }, ""));

  // An attribute that is there but empty gives the same "" as one that is missing, because
  // formatDate stops before it reads the value as a number.
  Task task = storedTask("due:\"\"");
  EXPECT_EQ("", formatDate(task, "due"));
  EXPECT_EQ("", formatDate(task, "start"));
  EXPECT_EQ("11/14/2023", formatDate(task, "entry"));
}

// Reading a file back unchanged changes nothing and says nothing, for tasks
// of every kind, times of day and annotations included.
TEST_F(EditTest, UnchangedFileReadsBackToTheSameTask) {
  // The shown dates have lost their time of day, so these rows pass because the steps compare
  // days, not seconds. Annotations pass because a line that looks as it was shown keeps its stored
  // name: 1799971205 stays, where a new reading of its date would give midnight.
  const char* const kinds[][2] = {
      {"", "pending"},
      {"priority:\"m\" project:\"home\" tags:\"b,a\" start:\"1700003600\"", "pending"},
      {"due:\"1800050000\" recur:\"weekly\" mask:\"-\" until:\"1900000000\"", "recurring"},
      {"due:\"1800050000\" recur:\"weekly\" imask:\"0\" parent:\"p\"", "pending"},
      {"end:\"1700200000\" fg:\"red\" bg:\"on blue\"", "completed"},
      {"end:\"1700200000\"", "deleted"},
      {"wait:\"1800090000\"", "waiting"},
      {"annotation_1700000123:\"one\" annotation_1700040000:\"two\" "
       "annotation_1799971205:\"today\"",
       "pending"},
  };
  for (const auto& kind : kinds) {
    const Task before = storedTask(kind[0], kind[1]);
    Task task = before;
    EXPECT_EQ("", parse(task, formatTask(task))) << kind[0];
    EXPECT_EQ("", screen) << kind[0];
    EXPECT_EQ(before.composeF4(), task.composeF4()) << kind[0];
  }
}

// ---- the read-back steps ----

struct StepCase {
  const char* task;    // stored attributes of the task
  const char* status;  // its status
  const char* label;   // the line that the user changes ...
  const char* value;   // ... to show this (nullptr: the line is deleted)
  // Compared with the whole output, so "" means that the step must stay silent.
  const char* notices;
  const char* thrown;  // "" when the edit is taken
  // Attributes not listed must stay as they were. Not looked at when the row expects a throw.
  const char* after;   // the changed attributes as "name=value;...", "name=" absent
};

// Rows follow the order of the steps in parseTask. Some pin down cases where the typed text and
// the result differ: "b a b" over the stored tag "a" gives "b,a", since the typed list replaces
// the old one and drops doubles, and 1699999999 for an entry of 1700000000 falls on the same day,
// so the stored second stays.
const StepCase kSteps[] = {
    {"", "pending", "  Project:", "home", "Project modified.\n", "", "project=home"},
    {"project:\"home\"", "pending", "  Project:", "", "Project deleted.\n", "", "project="},
    {"", "pending", "  Priority:", "m", "Priority modified.\n", "", "priority=m"},
    {"priority:\"H\"", "pending", "  Priority:", "", "Priority deleted.\n", "", "priority="},
    {"", "pending", "  Priority:", "x", "",
     "\"X\" is not a valid priority.  Use H, M, L or leave blank.", ""},
    {"tags:\"a\"", "pending", "  Tags:", "b a b", "", "", "tags=b,a"},
    {"tags:\"a\"", "pending", "  Tags:", "a  b", "", "", "tags=a,,b"},
    {"tags:\"a\"", "pending", "  Tags:", nullptr, "", "", "tags="},
    {"", "pending", "  Description:", "Buy bread", "Description modified.\n", "",
     "description=Buy bread"},
    {"", "pending", "  Description:", "", "", "Cannot remove description.", ""},
    {"", "pending", "  Description:", nullptr, "", "Cannot remove description.", ""},
    {"", "pending", "  Created:", "", "", "Cannot remove creation date.", ""},
    {"", "pending", "  Created:", "1699999999", "", "", "entry=1700000000"},
    {"", "pending", "  Created:", "11/10/2023", "Creation date modified.\n", "",
     "entry=1699574400"},
    {"", "pending", "  Started:", "today", "Start date modified.\n", "", "start=1799971200"},
    {"start:\"1700003600\"", "pending", "  Started:", "11/14/2023", "", "", "start=1700003600"},
    {"start:\"1700003600\"", "pending", "  Started:", "", "Start date removed.\n", "", "start="},
    {"", "pending", "  Ended:", "today", "", "Cannot set a done date on a pending task.", ""},
    {"", "deleted", "  Ended:", "today", "", "", "end="},
    {"end:\"1700200000\"", "completed", "  Ended:", "11/20/2023", "Done date modified.\n", "",
     "end=1700438400;status=completed"},
    {"end:\"1700200000\"", "completed", "  Ended:", "", "Done date removed.\n", "",
     "end=;status=pending"},
    {"", "pending", "  Due:", "01/16/2027", "Due date modified.\n", "", "due=1800057600"},
    {"due:\"1800050000\"", "pending", "  Due:", "", "Due date removed.\n", "", "due="},
    {"due:\"1800050000\" recur:\"weekly\"", "recurring", "  Due:", "",
     "Cannot remove a due date from a recurring task.\n", "", "due=1800050000"},
    // The notice is no refusal: the later fields are still read.
    {"due:\"1800050000\" parent:\"p\"", "pending", "  Due:", "",
     "Cannot remove a due date from a recurring task.\n", "", "due=1800050000"},
    {"due:\"1800050000\"", "pending", "  Until:", "02/01/2027", "Until date modified.\n", "",
     "until=1801440000"},
    {"until:\"1801440000\"", "pending", "  Until:", "", "Until date removed.\n", "", "until="},
    {"", "pending", "  Recur:", "sometimes", "", "Not a valid recurrence duration.", ""},
    {"", "pending", "  Recur:", "weekly", "Recurrence modified.\n",
     "A recurring task must have a due date.", ""},
    {"due:\"1800050000\"", "pending", "  Recur:", "weekly", "Recurrence modified.\n", "",
     "recur=weekly;status=recurring"},
    // A child given a recurrence of its own becomes a template.
    {"due:\"1800050000\" parent:\"p\" imask:\"1\"", "pending", "  Recur:", "daily",
     "Recurrence modified.\n", "", "recur=daily;status=recurring;parent=p"},
    {"due:\"1800050000\" recur:\"weekly\" until:\"1900000000\" mask:\"--\" imask:\"3\"",
     "recurring", "  Recur:", "", "Recurrence removed.\n", "",
     "recur=;until=;mask=;imask=;status=pending;due=1800050000"},
    {"", "pending", "  Wait until:", "01/20/2027", "Wait date modified.\n", "",
     "wait=1800403200;status=pending"},
    {"wait:\"1800403200\"", "waiting", "  Wait until:", "", "Wait date removed.\n", "",
     "wait=;status=waiting"},
    {"", "pending", "  Parent:", "p-uuid", "Parent UUID modified.\n", "", "parent=p-uuid"},
    {"parent:\"p\"", "pending", "  Parent:", "", "Parent UUID removed.\n", "", "parent="},
    {"", "pending", "  Foreground color:", "bold", "Foreground color modified.\n", "", "fg=bold"},
    {"fg:\"red\"", "pending", "  Foreground color:", "", "Foreground color removed.\n", "", "fg="},
    {"", "pending", "  Background color:", "on red", "Background color modified.\n", "",
     "bg=on red"},
    {"bg:\"on red\"", "pending", "  Background color:", "", "Background color removed.\n", "",
     "bg="},
};

TEST_F(EditTest, EachStepAppliesItsFieldWithItsNotice) {
  for (const auto& step : kSteps) {
    const std::string where = std::string(step.label) + " -> " +
                              (step.value ? step.value : "(deleted)") + " on [" + step.task + "]";
    const Task before = storedTask(step.task, step.status);
    Task task = before;
    const std::string text = formatTask(task);
    // A null value deletes the line, which must act like an emptied field: findValue gives "" in
    // both cases.
    EXPECT_EQ(step.thrown, parse(task, step.value ? edited(text, step.label, step.value)
                                                  : without(text, step.label)))
        << where;
    // Checked for refused rows too, as notices printed before the throw stay on the screen: a
    // recurrence without a due date says "Recurrence modified." and is then refused.
    EXPECT_EQ(step.notices, screen) << where;

    // Only the named attributes changed.
    Task expected = before;
    std::vector<std::string> changes;
    split(changes, step.after, ';');
    for (const auto& change : changes) {
      // Splits at the first "=", so "end=" gives the name "end" and an empty value, which stands
      // for a removed attribute.
      const auto equals = change.find('=');
      const std::string name = change.substr(0, equals), value = change.substr(equals + 1);
      if (value.empty())
        expected.remove(name);
      else
        expected.set(name, value);
    }
    // After a refusal the task may be half changed, so its contents are compared for taken edits
    // alone.
    if (!*step.thrown) {
      EXPECT_EQ(expected.composeF4(), task.composeF4()) << where;
    }
  }
}

TEST_F(EditTest, StepsRunInOrderOnWhatTheEarlierOnesLeft) {
  // A due date typed in the same edit lets the recurrence through.
  Task task = storedTask("");
  // The recurrence is typed before the due date to show that parseTask's own order decides:
  // applyDue runs ahead of applyRecur, which refuses a task without a due date.
  std::string text = edited(formatTask(task), "  Recur:", "weekly");
  EXPECT_EQ("", parse(task, edited(text, "  Due:", "01/16/2027")));
  EXPECT_EQ("Due date modified.\nRecurrence modified.\n", screen);
  EXPECT_EQ(Task::recurring, task.getStatus());

  // A refusal stops the reading: the fields before it are applied, the
  // later ones are not.
  task = storedTask("");
  // The project is read before the description and the background color after it, so one lies on
  // each side of the refusal.
  text = edited(formatTask(task), "  Project:", "home");
  text = edited(text, "  Description:", "");
  text = edited(text, "  Background color:", "on red");
  EXPECT_EQ("Cannot remove description.", parse(task, text));
  EXPECT_EQ("Project modified.\n", screen);
  EXPECT_EQ("home", task.get("project"));
  EXPECT_FALSE(task.has("bg"));

  // A label counts only where it opens a line: in a description or an
  // annotation it is text, and a line that begins with "#" is a comment.
  task = storedTask("annotation_1700000000:\"a\"");
  text = formatTask(task);
  text.replace(text.find("-- a\n"), 5, "-- a Annotation: 1/2/2027 -- b\n");
  // The description line stands above the real Recur and Due lines, so a search that did not
  // insist on line starts would meet these words first.
  text = edited(text, "  Description:", "see Recur: weekly, Due: Friday");
  text.replace(text.find("# End"), 5, "# Due: 1/2/2027\n# End");
  EXPECT_EQ("", parse(task, text));
  EXPECT_EQ("Description modified.\n", screen);
  EXPECT_FALSE(task.has("recur"));
  EXPECT_FALSE(task.has("due"));
  std::vector<Att> annotations;
  task.getAnnotations(annotations);
  // One annotation, not two: the second "Annotation:" lies inside the first one's line. The split
  // is at the first " -- ", so the later one stays in the text.
  ASSERT_EQ(1u, annotations.size());
  EXPECT_EQ("a Annotation: 1/2/2027 -- b", annotations[0].value());
}

// ---- annotations ----

TEST_F(EditTest, AnnotationLinesKeepTheirTimesUnlessChanged) {
  // Two annotations of one earlier day, at 00:02:03 and 11:06:40.
  const Task before = storedTask(
      "annotation_1699920123:\"one\" annotation_1699960000:\"two\" annotation_1700001000:\"gone\"");
  Task task = before;
  std::string text = formatTask(task);
  // "two" changes, "gone" is deleted, a new one is typed behind the template.
  text.replace(text.find("-- two"), 6, "-- two, changed");
  const std::string gone = "  Annotation:        11/14/2023 -- gone\n";
  // The text above has to match formatTask's line to the byte, since erasing at npos throws.
  text.erase(text.find(gone), gone.size());
  text.replace(text.find(kTemplate), kTemplate.size(), "1/15/2027 -- new one\n");
  EXPECT_EQ("", parse(task, text));

  std::vector<Att> annotations;
  task.getAnnotations(annotations);
  // The edited text lists "one", the changed line and the new one in places 0, 1 and 2. The
  // changed line reads as midnight, 1699920000, plus 1, which puts it before "one" at 1699920123;
  // the new line gets kToday + 2.
  ASSERT_EQ(3u, annotations.size());
  // Kept with its time of day; the changed one from its shown day plus its
  // place; the new one from today plus its place.
  EXPECT_EQ("annotation_1699920001", annotations[0].name());
  EXPECT_EQ("two, changed", annotations[0].value());
  EXPECT_EQ("annotation_1699920123", annotations[1].name());
  EXPECT_EQ("one", annotations[1].value());
  EXPECT_EQ("annotation_" + std::to_string(kToday + 2), annotations[2].name());
  EXPECT_EQ("new one", annotations[2].value());
}

TEST_F(EditTest, NewAnnotationMovesPastATakenSecond) {
  // A kept annotation at today 00:00:01 holds the second that the new line
  // in second place would read as.
  Task task = storedTask("annotation_" + std::to_string(kToday + 1) + ":\"kept\"");
  std::string text = formatTask(task);
  // The blanks around "added" must not reach the stored value. Place 1 gives kToday + 1, which is
  // taken, so the name moves on to kToday + 2.
  text.replace(text.find(kTemplate), kTemplate.size(), "1/15/2027 --   added  \n");
  EXPECT_EQ("", parse(task, text));

  std::vector<Att> annotations;
  task.getAnnotations(annotations);
  ASSERT_EQ(2u, annotations.size());
  EXPECT_EQ("annotation_" + std::to_string(kToday + 1), annotations[0].name());
  EXPECT_EQ("kept", annotations[0].value());
  EXPECT_EQ("annotation_" + std::to_string(kToday + 2), annotations[1].name());
  EXPECT_EQ("added", annotations[1].value());

  // Two typed lines of one day, and a line without the separator.
  task = storedTask("");
  text = formatTask(task);
  // The text still holds its untouched template line, which has no " -- " left after trimming and
  // is dropped like the line with a single dash. The two equal lines are told apart by their
  // places, 0 and 1.
  text.replace(text.find("# End"), 5,
               "  Annotation: 1/15/2027 -- a\n  Annotation: 1/15/2027 -- a\n"
               "  Annotation: 1/15/2027 - no separator\n# End");
  EXPECT_EQ("", parse(task, text));
  task.getAnnotations(annotations);
  ASSERT_EQ(2u, annotations.size());
  EXPECT_EQ("annotation_" + std::to_string(kToday), annotations[0].name());
  EXPECT_EQ("annotation_" + std::to_string(kToday + 1), annotations[1].name());

  // Replaces the 9 characters of the first typed date. An unreadable annotation date refuses the
  // edit rather than dropping the line.
  text.replace(text.find("1/15/2027 -- a"), 9, "99/99/9999");
  EXPECT_NE("", parse(task, text));
}

// ---- editFile ----

TEST_F(EditTest, AnEditThatIsTakenReplacesTheTask) {
  Task task = storedTask("priority:\"L\"");
  task.id = 4;
  // The shell runs the setting with the quoted file name added at the end, so sed gets the edit
  // file as its argument.
  EXPECT_EQ("", edit(task, "sed -i 's/^  Priority: .*/  Priority: H/'"));
  EXPECT_EQ("Launching 'sed -i 's/^  Priority: .*/  Priority: H/' \"" + fileName(4) +
                "\"' now...\nEditing complete.\nEdits were detected.\nPriority modified.\n",
            screen);
  EXPECT_EQ("H", task.get("priority"));
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(EditTest, TheEditorComesFromTheSettingThenTheEnvironment) {
  struct Case {
    const char* setting;
    const char* visual;
    const char* editor;
    const char* used;
  };
  // Trailing blanks tell apart commands that do the same: "true " can come from VISUAL alone. The
  // last row has all three empty, which counts as not set and leaves "vi".
  const Case cases[] = {
      {"true", "false", "false", "true"},
      {"", "true ", "false", "true "},
      {"", nullptr, ": ", ": "},
      {"", "", "", "vi"},
  };
  for (const auto& c : cases) {
    if (c.visual)
      setenv("VISUAL", c.visual, 1);
    else
      unsetenv("VISUAL");
    setenv("EDITOR", c.editor, 1);
    // "vi" is never started: the PATH holds nothing to run.
    const char* path = getenv("PATH");
    // Copied before setenv, which may make the pointer from getenv stale.
    const std::string oldPath = path ? path : "";
    if (std::string(c.used) == "vi") setenv("PATH", dir.path().c_str(), 1);
    Task task = storedTask("");
    // The result does not matter here, as the launch line is printed before the command is
    // started.
    edit(task, c.setting);
    setenv("PATH", oldPath.c_str(), 1);
    // Position 0 means that the launch line is the first output. The search text includes the
    // blank that editFile adds, so "true " shows up with two blanks before the quote.
    EXPECT_EQ(0u, screen.find(std::string("Launching '") + c.used + " \"")) << screen;
  }
  unsetenv("VISUAL");
  unsetenv("EDITOR");
}

// Whatever way the edit is given up, the task comes back as it was and the
// file is gone.
TEST_F(EditTest, AnEditGivenUpLeavesTheTaskAsItWas) {
  struct Case {
    const char* editor;
    const char* answers;
    const char* screenHas;
  };
  // With the file deleted, the text reads as empty, so each field looks emptied. The refused text
  // is then written to a new file before the question is asked, so there is a file to remove in
  // that row as well.
  const Case cases[] = {
      // Saved unchanged, or without its last line end.
      {"true", "", "No edits were detected.\n"},
      {"truncate -s -1", "", "No edits were detected.\n"},
      // The file deleted: everything that may be emptied is, until the
      // description refuses; declined.
      {"rm", "n\n", "Project deleted.\nPriority deleted.\nError: Cannot remove description.\n"},
      // A refused priority after a changed project; the question's end of
      // input is a no.
      {"sed -i -e 's/^  Project: .*/  Project: work/' -e 's/^  Priority: .*/  Priority: Q/'", "",
       "Project modified.\nError: \"Q\" is not a valid priority.  Use H, M, L or leave blank.\n"
       "Plovik couldn't handle your edits.  Would you like to try again? (y/n) "},
  };
  for (const auto& c : cases) {
    const Task before = storedTask("priority:\"H\" project:\"home\" tags:\"a,b\"");
    Task task = before;
    EXPECT_EQ("", edit(task, c.editor, c.answers)) << c.editor;
    EXPECT_NE(std::string::npos, screen.find(c.screenHas)) << c.editor << "\n" << screen;
    // A notice on the screen does not mean a stored change: "Project deleted." was printed for a
    // copy that was then discarded.
    EXPECT_EQ(before.composeF4(), task.composeF4()) << c.editor;
    EXPECT_TRUE(leftovers().empty()) << c.editor;
  }
}

TEST_F(EditTest, ARefusedEditCanBeCorrectedInAnotherPass) {
  // The first pass refuses the priority; the second fixes it, and only
  // what the last text says reaches the task.
  const std::string script = dir.file("twice.sh");
  // The marker file "seen" tells the passes apart. It is missing on the first, which types
  // priority Q and tag x, and present on the second, which corrects the priority alone. "$1" is
  // the file name that editFile adds to the command.
  writeTextFile(
      script,
      "if [ -e " + dir.file("seen") +
          " ]; then\n"
          "  sed -i 's/^  Priority: .*/  Priority: M/' \"$1\"\n"
          "else\n"
          "  touch " +
          dir.file("seen") +
          "\n"
          "  sed -i -e 's/^  Priority: .*/  Priority: Q/' -e 's/^  Tags: .*/  Tags: x/' \"$1\"\n"
          "fi\n");
  Task task = storedTask("priority:\"H\" tags:\"a\"");
  EXPECT_EQ("", edit(task, "sh " + script, "y\n"));
  EXPECT_EQ("M", task.get("priority"));
  // The tag was typed in the refused pass. It arrives because the refused text is written back to
  // the file and the second pass reads the whole of it onto the original task.
  EXPECT_EQ("x", task.get("tags"));
  EXPECT_EQ(2, occurrences(screen, "Launching '"));
  // The second pass opens the file that still holds the refused edit.
  EXPECT_NE(std::string::npos, screen.find("Error: \"Q\" is not a valid priority."));
  // These two lines follow each other in the accepted pass alone; in the first pass an error comes
  // straight after "Edits were detected."
  EXPECT_NE(std::string::npos, screen.rfind("Edits were detected.\nPriority modified.\n"));
  EXPECT_EQ((std::vector<std::string>{"seen", "twice.sh"}), sorted(leftovers()));

  // Quitting unchanged after a refusal ends with the task as it was.
  task = storedTask("priority:\"H\"");
  const std::string before = task.composeF4();
  // Types a bad priority on the first run and leaves the file alone on the second. By then the
  // text is compared with the refused one, not with the one first shown, so an untouched file ends
  // the loop although it differs from the stored task.
  writeTextFile(script, "[ -e " + dir.file("once") + " ] && exit 0; touch " + dir.file("once") +
                            "; sed -i 's/^  Priority: .*/  Priority: Q/' \"$1\"\n");
  EXPECT_EQ("", edit(task, "sh " + script, "yes\n"));
  EXPECT_NE(std::string::npos, screen.find("Editing complete.\nNo edits were detected.\n"));
  EXPECT_EQ(before, task.composeF4());
}

TEST_F(EditTest, TheFileIsTheOwnersAloneAndNeverWrittenThroughALink) {
  // A link planted under the file's name is replaced, not followed.
  const std::string victim = dir.file("victim");
  writeTextFile(victim, "keep me\n");
  // The task's ID is 1, so this is the name editFile will use. unlink removes the link itself, and
  // the file is then created anew.
  ASSERT_EQ(0, symlink(victim.c_str(), dir.file(fileName(1)).c_str()));

  Task task = storedTask("");
  // The redirection stands before the added file name, so stat's output goes to "seen" and its
  // argument is the edit file. Without -L stat describes a link itself, so a link would not read
  // as "regular file".
  EXPECT_EQ("", edit(task, "stat -c '%a %F' >" + dir.file("seen")));
  EXPECT_EQ("600 regular file\n", readTextFile(dir.file("seen")));
  EXPECT_EQ("keep me\n", readTextFile(victim));
  EXPECT_EQ((std::vector<std::string>{"seen", "victim"}), sorted(leftovers()));
}

TEST_F(EditTest, FailuresBeforeTheEditorAreThrown) {
  Task task = storedTask("");
  const std::string before = task.composeF4();

  // Something that cannot be replaced stands under the file's name.
  ASSERT_EQ(0, mkdir(dir.file(fileName(1)).c_str(), 0700));
  // unlink fails on a directory with an error other than "no such file", and that ends the edit
  // before the file is opened.
  EXPECT_EQ("Could not write '" + dir.path() + "/" + fileName(1) + "'.",
            edit(task, "touch " + dir.file("ran")));
  // The launch line would be the first output, so an empty screen shows that the editing loop was
  // not reached.
  EXPECT_EQ("", screen);
  EXPECT_EQ("", readTextFile(dir.file("ran")));
  EXPECT_EQ(before, task.composeF4());

  // This check comes first in editFile, ahead of the change of directory and the writing of the
  // file.
  context.config.set("data.location", dir.file("missing"));
  EXPECT_EQ("Your data.location directory is not writable.", edit(task, "true"));
  EXPECT_EQ("", screen);
}

// ---- handleEdit ----

TEST_F(EditTest, EditStoresEveryNamedTaskWithOneCommit) {
  storePending(taskLine(1, "one") + taskLine(2, "two") + taskLine(3, "three"));
  const std::string script = dir.file("log.sh");
  // Logs the name of each file it is given, then sets the project. The sed pattern matches an
  // empty field too, because the label is padded with blanks.
  writeTextFile(script, "echo \"$1\" >>" + dir.file("files") +
                            "\nsed -i 's/^  Project: .*/  Project: p/' \"$1\"\n");
  context.config.set("editor", "sh " + script);
  line("edit");
  ids("3,1");
  EXPECT_EQ(0, run(handleEdit));
  EXPECT_EQ("", output);
  // In ID order, each with its own file.
  EXPECT_EQ(fileName(1) + "\n" + fileName(3) + "\n", readTextFile(dir.file("files")));
  std::vector<Task> tasks = stored();
  EXPECT_EQ("p", tasks[0].get("project"));
  // Task 2 lies between the two named ones and must stay as it is: "3,1" is a list, not a range.
  EXPECT_FALSE(tasks[1].has("project"));
  EXPECT_EQ("p", tasks[2].get("project"));
  EXPECT_TRUE(pendingFree());
}

TEST_F(EditTest, ATaskNamedTwiceIsEditedOnFromItsFirstPass) {
  storePending(taskLine(1, "one", "tags:\"a\"") + taskLine(2, "two"));
  // Adds an x to the end of the tags line on each run: "a" becomes "ax" and then "axx". Had the
  // second pass begun with the task as loaded, it would store "ax"; handleEdit prevents that by
  // keeping each result by UUID.
  context.config.set("editor", "sed -i 's/^  Tags: .*/&x/'");
  line("edit");
  ids("1-2,1");
  EXPECT_EQ(0, run(handleEdit));
  EXPECT_EQ("axx", stored()[0].get("tags"));
  EXPECT_EQ("x", stored()[1].get("tags"));
}

TEST_F(EditTest, AnUnchangedEditIsStillRecorded) {
  storePending(taskLine(1, "one"));
  const std::string pendingBefore = pending();
  context.config.set("editor", "true");
  line("edit");
  ids("1");
  EXPECT_EQ(0, run(handleEdit));
  EXPECT_EQ(pendingBefore, pending());
  // handleEdit calls update even when editFile found no edits, so the undo data gains an entry.
  // The last character of the pending text, its line end, is cut off so that the line can be
  // matched inside that entry.
  EXPECT_NE(std::string::npos,
            undo().find("old " + pendingBefore.substr(0, pendingBefore.size() - 1)));
  EXPECT_NE(std::string::npos, undo().find("---"));
}

TEST_F(EditTest, EditWithoutIdsOrWithAnUnknownOneChangesNothing) {
  storePending(taskLine(1, "one"));
  // The edit file's name is added at the very end, so it becomes an ignored argument of true, and
  // touch makes just its one file.
  context.config.set("editor", "touch " + dir.file("ran") + " ; true");
  const std::string before = files();

  line("edit");
  // Without IDs there is no task to edit, so the command ends with 0 and prints nothing.
  EXPECT_EQ(0, run(handleEdit));
  EXPECT_EQ("", output);
  EXPECT_EQ("", screen);

  line("edit");
  ids("1,9");
  // The ID list is resolved before the first editor starts, so the unknown 9 stops the edit of
  // task 1 as well.
  EXPECT_EQ("Task 9 not found.", thrownText([&] { run(handleEdit); }));
  EXPECT_EQ(before, files());
  EXPECT_EQ("", readTextFile(dir.file("ran")));
  EXPECT_TRUE(pendingFree());
}

TEST_F(EditTest, AFailedWriteStoresNoneOfTheEdits) {
  storePending(taskLine(1, "one") + taskLine(2, "two"));
  // Blocks the file of task 2 alone, so the failure comes after task 1 has been edited and handed
  // to update.
  ASSERT_EQ(0, mkdir(dir.file(fileName(2)).c_str(), 0700));
  context.config.set("editor", "sed -i 's/^  Project: .*/  Project: p/'");
  const std::string before = files();
  line("edit");
  ids("1,2");
  EXPECT_EQ("Could not write '" + dir.path() + "/" + fileName(2) + "'.",
            thrownText([&] { run(handleEdit); }));
  // The throw leaves handleEdit before lock.commit(), so the update of task 1 does not reach the
  // files.
  EXPECT_EQ(before, files());
  EXPECT_TRUE(pendingFree());
}

}  // namespace
