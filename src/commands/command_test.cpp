/*
 * Exercises the command handlers in-process against real data files, checking the returned status,
 * the output text, the questions shown on the screen and what is stored afterwards. A test first
 * stores task lines, then builds one command line: line() comes first, and ids(), words(),
 * attribute() and plusTag() add to it before run() calls the handler with the scripted answers.
 * Later lines in the same test work on the files and settings that earlier ones left, so their
 * order matters and expected IDs build on it. Refusals go through expectRefusal(), which compares
 * the files before and after. The last fixture drives the whole context instead of single
 * handlers, to show that a failed line does not hinder the next one.
 */
#include "command.h"

#include <gtest/gtest.h>

#include "Task.h"
#include "commandtest.h"

namespace {

// Shared base for the tests here. Its two helpers judge a handler by the data files rather than by
// what it claims to have done.
class CommandsTest : public CommandTest {
 protected:
  // The handler refuses with `message`, leaving the data files and the
  // output text as they were and the files free for the next command.
  void expectRefusal(int (*handler)(std::string&), const std::string& message,
                     const std::string& answers = "") {
    // Must be taken before the handler runs, since it is the reference for the comparison below. A
    // refusal after the first of several tasks was changed would show up as a difference here.
    const std::string before = files();
    EXPECT_EQ(message, thrownText([&] { run(handler, answers); }, "(nothing)"));
    EXPECT_EQ("(untouched)", output);
    EXPECT_EQ(before, files());
    // A thrown message skips the normal end of a handler, so a lock that is still held would go
    // unnoticed by the comparisons above.
    EXPECT_TRUE(pendingFree());
  }

  // Reads the stored tasks afresh on each call and returns a copy, so a Task fetched before a
  // later run() shows the older state; call it again after running another command.
  Task storedTask(int id) {
    for (const auto& task : stored())
      if (task.id == id) return task;
    // ADD_FAILURE marks the test as failed without ending it. The empty Task returned next lets
    // the caller's remaining checks run on.
    ADD_FAILURE() << "no task " << id;
    return Task();
  }
};

// ---- add and log ----

TEST_F(CommandsTest, AddStoresTheTaskAndReportsItsId) {
  std::string lines;
  // Five stored tasks make 6 the next ID, so the test shows that add counts on from the existing
  // tasks and does not start at 1.
  for (int n = 1; n <= 5; ++n) lines += taskLine(n, "t" + std::to_string(n));
  storePending(lines);

  line("add");
  words("Buy milk");
  attribute("priority", "H");
  plusTag("shop");
  EXPECT_EQ(0, run(handleAdd));
  EXPECT_EQ("Created task 6.\n", output);

  Task task = storedTask(6);
  EXPECT_EQ("Buy milk", task.get("description"));
  EXPECT_EQ("H", task.get("priority"));
  EXPECT_EQ("shop", task.get("tags"));
  EXPECT_EQ(Task::pending, task.getStatus());
  EXPECT_EQ(36u, task.get("uuid").size());
  EXPECT_FALSE(task.get("entry").empty());
  // One transaction in the undo log.
  EXPECT_EQ(0u, undo().find("time "));
  EXPECT_EQ(undo().find("---"), undo().rfind("---"));
}

// Due with recur gives a recurring task, a wait gives a waiting one, and a due date alone leaves
// the task pending.
TEST_F(CommandsTest, AddChoosesTheStatus) {
  struct Case {
    const char* due;
    const char* recur;
    const char* wait;
    const char* status;
  } cases[] = {
      {"1800000000", "weekly", "", "recurring"},
      {"", "", "1800000000", "waiting"},
      {"1800000000", "", "", "pending"},
  };
  // The three cases add to the same files, so the new tasks get IDs 1, 2 and 3; the ++id in the
  // loop follows them.
  int id = 0;
  for (const auto& c : cases) {
    line("add");
    words("x");
    // An empty string in the table means that the attribute is left off the line altogether. That
    // differs from giving it an empty value, which the modify tests use for removal.
    if (*c.due) attribute("due", c.due);
    if (*c.recur) attribute("recur", c.recur);
    if (*c.wait) attribute("wait", c.wait);
    run(handleAdd);
    EXPECT_EQ(c.status, storedTask(++id).get("status"));
  }
  // An empty mask is no attribute of the stored line.
  EXPECT_EQ(std::string::npos, pending().find("mask"));
}

TEST_F(CommandsTest, AddRefusesBeforeTouchingTheFiles) {
  struct Case {
    const char* name;
    const char* value;
    const char* message;
  } cases[] = {
      {"recur", "weekly", "You cannot specify a recurring task without a due date."},
      {"until", "1800000000", "You cannot specify an until date for a non-recurring task."},
  };
  for (const auto& c : cases) {
    line("add");
    words("x");
    attribute(c.name, c.value);
    expectRefusal(handleAdd, c.message);
    // Nothing was stored beforehand, so a missing pending.data shows that these checks come before
    // the data files are even created. Moving them behind the lock would break this.
    EXPECT_FALSE(File(dir.file("pending.data")).exists()) << c.name;
  }
}

// These refusals differ from the ones above in that the pending file already exists. The
// dependency can be judged only against stored tasks, so this one comes up while the files are in
// use.
TEST_F(CommandsTest, AddRefusalsAfterTheLockStoreNothingAndReleaseTheFiles) {
  storePending(taskLine(1, "one"));
  line("add");
  words("x");
  attribute("depends", "7");
  expectRefusal(handleAdd, "Could not create a dependency on task 7 - not found.");

  line("add");
  words("");
  expectRefusal(handleAdd, "Cannot add a task that is blank, or contains <CR> or <LF> characters.");

  // The next command of the same process locks again and stores.
  line("add");
  words("fine");
  attribute("depends", "1");
  EXPECT_EQ(0, run(handleAdd));
  EXPECT_EQ("fine", storedTask(2).get("description"));
  // The line names the dependency by ID, but the stored attribute holds the UUID of task 1.
  EXPECT_EQ(testUuid(1), storedTask(2).get("depends"));
}

TEST_F(CommandsTest, AddWarnsAboutAWaitAfterTheDue) {
  line("add");
  words("x");
  attribute("due", "1800000000");
  // The wait lies 100 seconds after the due date. That earns a footnote but no refusal: the task
  // is still stored, and as a waiting one.
  attribute("wait", "1800000100");
  run(handleAdd);
  ASSERT_EQ(1u, context.footnotes.size());
  EXPECT_EQ("Warning: the wait date falls after the due date.", context.footnotes[0]);
  EXPECT_EQ(Task::waiting, storedTask(1).getStatus());
}

TEST_F(CommandsTest, DefaultsFillWhatTheLineLeavesOut) {
  context.config.set("default.project", std::string("home"));
  context.config.set("default.priority", std::string("m"));
  line("add");
  words("x");
  run(handleAdd);
  EXPECT_EQ("Created task 1.\n"
            "The scope of project 'home' has changed.  "
            "Project 'home' is 0% complete (1 of 1 tasks remaining).\n",
            output);
  // The default is stored as configured, in lower case, while the refusal below quotes the
  // configured 'x' as \"X\".
  EXPECT_EQ("m", storedTask(1).get("priority"));

  // A bad default is refused just like a bad priority on the line, by both add and log.
  // default.project is still set here, but nothing is stored, so no project message appears.
  context.config.set("default.priority", std::string("x"));
  line("add");
  words("y");
  expectRefusal(handleAdd, "\"X\" is not a valid priority.  Use H, M, L or leave blank.");
  line("log");
  words("y");
  expectRefusal(handleLog, "\"X\" is not a valid priority.  Use H, M, L or leave blank.");
}

// A due date is accepted for a logged task. With one open task already in project p, the logged
// one makes two, of which one remains: 50%.
TEST_F(CommandsTest, LogStoresACompletedTask) {
  storePending(taskLine(1, "open", "project:\"p\""));
  line("log");
  words("did it");
  attribute("project", "p");
  attribute("due", "1800000000");
  EXPECT_EQ(0, run(handleLog));
  EXPECT_EQ("Logged task.\n"
            "The scope of project 'p' has changed.  "
            "Project 'p' is 50% complete (1 of 2 tasks remaining).\n",
            output);
  EXPECT_NE(std::string::npos, pending().find("status:\"completed\""));

  context.config.set("echo.command", std::string("no"));
  line("log");
  words("quiet");
  run(handleLog);
  EXPECT_EQ("", output);
}

TEST_F(CommandsTest, LogRefusals) {
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"recur", "You cannot log recurring tasks."},
      {"wait", "You cannot log waiting tasks."},
      {"depends", "You cannot specify dependencies on a completed task."},
  };
  for (const auto& c : cases) {
    line("log");
    words("x");
    // The value 1 serves all three names because the attribute's presence is what is refused. No
    // task 1 exists here, yet depends gives its own message and not the 'not found' one, so the
    // check precedes any lookup.
    attribute(c.name, "1");
    expectRefusal(handleLog, c.message);
  }
}

// ---- the selection frame ----

TEST_F(CommandsTest, AnIdThatNamesNoTaskStoresNothing) {
  storePending(taskLine(1, "one") + taskLine(2, "two"));
  // The handlers share one rule: an unknown ID anywhere in the sequence refuses the whole line, so
  // task 1, which does exist, must stay unchanged too. The message lists the missing IDs 8 and 9
  // together.
  int (*handlers[])(std::string&) = {handleStart, handleStop,   handleDelete,
                                     handleDone,  handleModify, handleAppend,
                                     handlePrepend, handleDuplicate, handleAnnotate};
  for (auto handler : handlers) {
    line("x");
    ids("1,8,9");
    // Start, stop and delete refuse lines with further changes, so words would bring up that
    // message in place of the one tested. The others get a word; annotate, for one, refuses a line
    // without any.
    if (handler != handleStart && handler != handleStop && handler != handleDelete)
      words("w");
    expectRefusal(handler, "Tasks 8 9 not found.", "y\ny\n");
  }
  line("done");
  ids("2");
  // After nine refusals in a row the files can still be locked and changed.
  EXPECT_EQ(1, run(handleDone));
  EXPECT_EQ(Task::completed, storedTask(2).getStatus());
}

// Without IDs, done and duplicate select no task; they do not fall back to every task. Done
// returns 0 here because no task was processed.
TEST_F(CommandsTest, AnEmptySequenceChangesNothing) {
  storePending(taskLine(1, "one"));
  const std::string before = files();
  line("done");
  EXPECT_EQ(0, run(handleDone));
  EXPECT_EQ("Marked 0 tasks as done.\n", output);
  line("duplicate");
  run(handleDuplicate);
  EXPECT_EQ("Duplicated 0 tasks.\n", output);
  EXPECT_EQ(before, files());
}

// ---- start and stop ----

TEST_F(CommandsTest, StartAndStop) {
  storePending(taskLine(1, "one") + taskLine(2, "two", "start:\"1700000500\""));
  context.config.set("journal.time", std::string("on"));
  line("start");
  ids("1-2");
  // Status 1 reports that task 2 had been started before, but it does not hold back task 1, which
  // is started and stored in the same run.
  EXPECT_EQ(1, run(handleStart));
  EXPECT_EQ("Started 1 'one'.\nTask 2 'two' already started.\n", output);
  Task one = storedTask(1);
  EXPECT_FALSE(one.get("start").empty());
  std::vector<Att> notes;
  one.getAnnotations(notes);
  // With journal.time on, starting also leaves an annotation on the task.
  ASSERT_EQ(1u, notes.size());
  EXPECT_EQ("Started task", notes[0].value());

  // Turning echo.command off silences the success message of stop, but the notice further down
  // that the task was not started still appears.
  context.config.set("echo.command", std::string("no"));
  line("stop");
  ids("1");
  EXPECT_EQ(0, run(handleStop));
  EXPECT_EQ("", output);
  EXPECT_FALSE(storedTask(1).has("start"));
  line("stop");
  ids("1");
  EXPECT_EQ(1, run(handleStop));
  EXPECT_EQ("Task 1 'one' not started.\n", output);
}

// Both started tasks rank below the pending task 3 with priority H. Two tasks would each justify
// the reminder, so one footnote shows that it is given once per run.
TEST_F(CommandsTest, StartNagsOncePerRun) {
  storePending(taskLine(1, "low", "priority:\"L\"") + taskLine(2, "low too", "priority:\"L\"") +
               taskLine(3, "urgent", "priority:\"H\""));
  line("start");
  ids("1,2");
  EXPECT_EQ(0, run(handleStart));
  ASSERT_EQ(1u, context.footnotes.size());
  EXPECT_EQ("You have higher priority tasks.", context.footnotes[0]);
}

TEST_F(CommandsTest, StartStopAndDeleteTakeNoChanges) {
  storePending(taskLine(1, "one"));
  struct Case {
    const char* command;
    int (*handler)(std::string&);
  } cases[] = {{"start", handleStart}, {"stop", handleStop}, {"delete", handleDelete}};
  for (const auto& c : cases) {
    line(c.command);
    ids("1");
    // A single tag is enough to count as a change. The refusal must come before the selected task
    // is touched, as expectRefusal() compares the files.
    plusTag("t");
    expectRefusal(c.handler, std::string("The '") + c.command +
                                 "' command does not allow further modification of a task.");
  }
}

// ---- delete ----

TEST_F(CommandsTest, DeleteAsksAndCanBeDeclined) {
  storePending(taskLine(1, "one", "project:\"p\"") + taskLine(2, "two", "project:\"p\""));
  line("delete");
  ids("1-2");
  // The answers are used up in task order: n keeps task 1, y deletes task 2. One declined deletion
  // makes the status 1 although the other went through.
  EXPECT_EQ(1, run(handleDelete, "n\ny\n"));
  // Questions go to the screen and results to the output text, so the two are checked apart.
  EXPECT_EQ("Permanently delete task 1 'one'? (y/n) Permanently delete task 2 'two'? (y/n) ",
            screen);
  // A deleted task leaves the project's count entirely: of two tasks in p, one remains out of one.
  // After task 1 is deleted as well, the project has nothing left to count.
  EXPECT_EQ("Task not deleted.\n"
            "Deleting task 2 'two'.\n"
            "The scope of project 'p' has changed.  "
            "Project 'p' is 0% complete (1 of 1 tasks remaining).\n",
            output);
  Task two = storedTask(2);
  EXPECT_EQ(Task::deleted, two.getStatus());
  EXPECT_FALSE(two.get("end").empty());
  EXPECT_EQ(Task::pending, storedTask(1).getStatus());

  context.config.set("confirmation", std::string("no"));
  line("delete");
  ids("1");
  EXPECT_EQ(0, run(handleDelete));
  EXPECT_EQ("", screen);
  EXPECT_EQ("Deleting task 1 'one'.\n"
            "The scope of project 'p' has changed.  "
            "Project 'p' has no remaining or completed tasks.\n",
            output);
}

// Adds a recurring family to the fixture. A child names the template's UUID as parent, and its
// imask is its position in the template's mask: children 2, 3 and 4 hold positions 0, 1 and 2 of
// \"--+\", where '-' is pending and '+' completed. Task 5 stands outside the family and shows
// whether a command reaches too far.
class RecurringTest : public CommandsTest {
 protected:
  // A template (1), two pending children (2, 3) and a completed one (4).
  void SetUp() override {
    CommandsTest::SetUp();
    const std::string family = "due:\"1800000000\" recur:\"weekly\"";
    const std::string parent = "parent:\"" + testUuid(1) + "\" ";
    // The mask, the imask values and the statuses have to agree. Changing one child here means
    // changing its character in the mask and the masks expected by the tests below.
    storePending(taskLine(1, "pay", family + " mask:\"--+\"", "recurring") +
                 taskLine(2, "pay", family + " imask:\"0\" " + parent) +
                 taskLine(3, "pay", family + " imask:\"1\" " + parent) +
                 taskLine(4, "pay", family + " end:\"1700000100\" imask:\"2\" " + parent,
                          "completed") +
                 taskLine(5, "other"));
  }
};

TEST_F(RecurringTest, DeletingAllRecurrencesDeletesTheFamily) {
  context.config.set("confirmation", std::string("no"));
  line("delete");
  ids("3");
  // Only the question about the family is answered: confirmation=no drops the plain delete
  // question but not this one.
  EXPECT_EQ(0, run(handleDelete, "y\n"));
  EXPECT_EQ("This is a recurring task.  Do you want to delete all pending recurrences of this "
            "same task? (y/n) ",
            screen);
  EXPECT_EQ("Deleting recurring task 1 'pay'.\nDeleting recurring task 2 'pay'.\n"
            "Deleting recurring task 3 'pay'.\nDeleting recurring task 4 'pay'.\n",
            output);
  // Naming child 3 takes in the template, its sibling and even the completed child 4.
  for (const auto& task : stored())
    EXPECT_EQ(task.id <= 4 ? Task::deleted : Task::pending, task.getStatus()) << task.id;
  // The completed child keeps its earlier end date; deletion does not overwrite it.
  EXPECT_EQ("1700000100", storedTask(4).get("end"));
  EXPECT_EQ(Task::pending, storedTask(5).getStatus());
}

TEST_F(RecurringTest, DeletingOneRecurrenceSaysSoEvenWhenQuiet) {
  context.config.set("echo.command", std::string("no"));
  line("delete");
  ids("2");
  // Two answers are needed: y to delete the task, then n to leave the other recurrences alone.
  EXPECT_EQ(0, run(handleDelete, "y\nn\n"));
  EXPECT_EQ("Deleting recurring task 2 'pay'.\n", output);
  EXPECT_EQ(Task::deleted, storedTask(2).getStatus());
  EXPECT_EQ(Task::pending, storedTask(3).getStatus());
  // Child 2 has imask 0, so the first character of the mask turns from '-' to 'X' while the other
  // two stay as they were.
  EXPECT_EQ("X-+", storedTask(1).get("mask"));
}

// The template's mask records a completion only when it is consented.
TEST_F(RecurringTest, DoneOfAChildMarksTheMaskWhenConsented) {
  // With bulk at 0 even a single task is put to the user, which the declined first run depends on.
  context.config.set("bulk", std::string("0"));
  line("done");
  ids("3");
  // The status is 1 although the change was declined, because the task was still processed.
  EXPECT_EQ(1, run(handleDone, "n\n"));
  EXPECT_EQ("--+", storedTask(1).get("mask"));
  line("done");
  ids("3");
  EXPECT_EQ(1, run(handleDone, "Y\n"));
  // Child 3 has imask 1, so the second character becomes '+': \"--+\" turns into \"-++\".
  EXPECT_EQ("-++", storedTask(1).get("mask"));
  EXPECT_EQ(Task::completed, storedTask(3).getStatus());
}

// ---- done ----

TEST_F(CommandsTest, DoneReturnsOneWheneverATaskWasProcessed) {
  storePending(taskLine(1, "open", "project:\"p\"") + taskLine(2, "closed", "", "completed"));
  line("done");
  ids("1,2");
  // Status 1 does not signal a failure here: it comes from having processed tasks, and task 1 is
  // completed and stored. Task 2 is merely reported and left out of the count.
  EXPECT_EQ(1, run(handleDone));
  EXPECT_EQ("Completed 1 'open'.\n"
            "Project 'p' is 100% complete (0 of 1 tasks remaining).\n"
            "Task 2 'closed' is neither pending nor waiting.\n"
            "Marked 1 task as done.\n",
            output);
  Task one = storedTask(1);
  EXPECT_EQ(Task::completed, one.getStatus());
  EXPECT_FALSE(one.get("end").empty());
}

// Done can also change a task, and new words on the line make it ask before each one.
TEST_F(CommandsTest, DoneWithNewWordsAsksForEveryTask) {
  storePending(taskLine(1, "a") + taskLine(2, "b"));
  const std::string before = files();
  line("done");
  ids("1,2");
  words("renamed");
  // Declining both tasks must leave the files identical, including the undo log, while the status
  // remains 1.
  EXPECT_EQ(1, run(handleDone, "n\nn\n"));
  EXPECT_NE(std::string::npos, screen.find("Task 1 \"a\""));
  EXPECT_NE(std::string::npos, screen.find("Task 2 \"b\""));
  EXPECT_NE(std::string::npos, screen.find("  - description will be changed from 'a' to 'renamed'"));
  EXPECT_EQ("Marked 0 tasks as done.\n", output);
  EXPECT_EQ(before, files());

  line("done");
  ids("1,2");
  words("renamed");
  // Y accepts task 1 with its new description, and q ends the run at task 2. Quitting keeps what
  // was accepted before it: task 1 is stored as completed.
  EXPECT_EQ(1, run(handleDone, "Y\nq\n"));
  EXPECT_EQ("Completed 1 'renamed'.\nMarked 1 task as done.\n", output);
  EXPECT_EQ(Task::pending, storedTask(2).getStatus());
}

TEST_F(CommandsTest, DoneRefusalInTheChangesStoresNothing) {
  storePending(taskLine(1, "a") + taskLine(2, "b"));
  line("done");
  ids("1,2");
  attribute("depends", "9");
  expectRefusal(handleDone, "Could not create a dependency on task 9 - not found.");
}

// ---- modification ----

TEST_F(CommandsTest, ModifyChangesTheNamedTasks) {
  storePending(taskLine(1, "one", "project:\"a\"") + taskLine(2, "two", "project:\"a\"") +
               taskLine(3, "three", "project:\"a\""));
  // An empty command word stands for a line that begins with IDs, which is how modify is reached.
  line("");
  ids("1,3");
  attribute("project", "b");
  plusTag("x");
  // The substitution changes the first match alone: \"three\" has two letters e and becomes
  // \"thrEe\".
  context.subst.parse("/e/E/");
  EXPECT_EQ(0, run(handleModify));
  // No question is asked for these two tasks, so run() needs no answers.
  EXPECT_EQ("", screen);
  // The second message counts task 1 once, in project b where it now is.
  EXPECT_EQ(
      "The scope of project 'a' has changed.  "
      "Project 'a' is 0% complete (2 of 2 tasks remaining).\n"
      "The scope of project 'b' has changed.  "
      "Project 'b' is 0% complete (1 of 1 tasks remaining).\n"
      "The scope of project 'a' has changed.  "
      "Project 'a' is 0% complete (1 of 1 tasks remaining).\n"
      "The scope of project 'b' has changed.  "
      "Project 'b' is 0% complete (2 of 2 tasks remaining).\n"
      "Modified 2 tasks.\n",
      output);
  Task three = storedTask(3);
  EXPECT_EQ("b", three.get("project"));
  EXPECT_EQ("x", three.get("tags"));
  EXPECT_EQ("thrEe", three.get("description"));
  EXPECT_EQ("a", storedTask(2).get("project"));
}

// The checks look at the stored task combined with the line. The same recur=weekly is refused for
// task 3, which has no due date, but would fit task 1, which has one.
TEST_F(CommandsTest, ModifyConsistencyChecks) {
  storePending(taskLine(1, "plain", "due:\"1800000000\"") +
               taskLine(2, "rec", "due:\"1800000000\" recur:\"weekly\"", "recurring") +
               taskLine(3, "bare"));
  struct Case {
    const char* ids;
    const char* name;
    const char* value;
    const char* message;
  } cases[] = {
      {"3", "recur", "weekly", "You cannot specify a recurring task without a due date."},
      {"3", "until", "1800000000", "You cannot specify an until date for a non-recurring task."},
      {"2", "due", "", "You cannot remove the due date from a recurring task."},
      {"2", "recur", "", "You cannot remove the recurrence from a recurring task."},
      // A refusal for the second task also undoes the first one's change.
      {"1,3", "recur", "weekly", "You cannot specify a recurring task without a due date."},
  };
  for (const auto& c : cases) {
    line("");
    ids(c.ids);
    // An empty value removes the attribute, which is why due and recur on task 2 give the messages
    // about removal.
    attribute(c.name, c.value);
    // The answer A accepts every change, so that a question cannot stop the run before the check
    // under test is reached.
    expectRefusal(handleModify, c.message, "A\n");
  }

  line("");
  ids("1");
  // Removing the due date is fine for a task that does not recur; the attribute is then gone and
  // not stored as empty.
  attribute("due", "");
  run(handleModify);
  EXPECT_FALSE(storedTask(1).has("due"));
}

// start, entry and end are read as due is; an unreadable one, or a
// uuid, is refused with nothing stored.
TEST_F(CommandsTest, ModifyReadsDatesAndNeverTheIdentifier) {
  // The expected numbers hold only with this zone and this clock. Midnight of 1/15 is 1799971200,
  // so \"yesterday\" is 86400 less, 1799884800; \"2h\" is the current time plus 7200, 1800007200.
  ScopedTZ zone("UTC");
  ScopedNow now(1800000000);  // 1/15/2027 08:00 UTC
  storePending(taskLine(1, "one") + taskLine(2, "two"));
  struct Case {
    const char* name;
    const char* value;
    const char* stored;
  } cases[] = {
      {"start", "yesterday", "1799884800"},
      {"entry", "1/2/2027", "1798848000"},
      {"end", "2h", "1800007200"},
  };
  for (const auto& c : cases) {
    line("");
    ids("2");
    attribute(c.name, c.value);
    EXPECT_EQ(0, run(handleModify)) << c.name;
    EXPECT_EQ(c.stored, storedTask(2).get(c.name)) << c.name;
  }

  const struct {
    const char* name;
    const char* value;
    const char* message;
  } refusals[] = {
      {"start", "foo", "\"foo\" is not a valid date (m)."},
      {"end", "someday", "\"someday\" is not a valid date (m)."},
      {"uuid", "x", "\"uuid\" is not an attribute you may modify directly."},
      {"uuid", "", "\"uuid\" is not an attribute you may modify directly."},
  };
  for (const auto& c : refusals) {
    line("");
    ids("1,2");
    attribute(c.name, c.value);
    expectRefusal(handleModify, c.message);
  }
}

TEST_F(CommandsTest, ModifyAddingARecurrenceMakesATemplate) {
  storePending(taskLine(1, "plain", "due:\"1800000000\""));
  line("");
  ids("1");
  attribute("recur", "weekly");
  run(handleModify);
  // Gaining a recurrence turns the task into a template with status recurring; the notice goes to
  // the screen and not to the output text.
  EXPECT_EQ("Task 1 is now a recurring task.\n", screen);
  Task task = storedTask(1);
  EXPECT_EQ(Task::recurring, task.getStatus());
  EXPECT_EQ("weekly", task.get("recur"));
}

TEST_F(CommandsTest, ModifyWarnsOnceAboutStoredAndGivenWaitDates) {
  storePending(taskLine(1, "due", "due:\"1800000000\"") +
               taskLine(2, "waits", "wait:\"1800000100\"", "waiting") + taskLine(3, "bare") +
               taskLine(4, "due", "due:\"1800000000\"") +
               taskLine(5, "both", "due:\"1800000000\" wait:\"1800000100\"", "waiting"));
  struct Case {
    const char* id;
    const char* due;
    const char* wait;
    bool warns;
  } cases[] = {
      {"1", "", "1800000100", true},   // the line's wait after the stored due
      {"2", "1800000000", "", true},   // the stored wait after the line's due
      {"3", "1800000000", "1800000100", false},  // the line's own pair is not compared
      {"4", "", "1700000000", false},
      {"5", "", "", true},             // the stored pair, whatever the line changes
  };
  for (const auto& c : cases) {
    line("");
    ids(c.id);
    // The words give every line a real change, so case 5, which names no dates, still modifies its
    // task and reaches the check of the stored pair.
    words("changed");
    if (*c.due) attribute("due", c.due);
    if (*c.wait) attribute("wait", c.wait);
    run(handleModify, "A\n");
    // The cases run one after another and a quiet case follows a warning one, so the footnotes
    // must start empty with each line.
    EXPECT_EQ(c.warns ? 1u : 0u, context.footnotes.size()) << c.id;
  }
}

TEST_F(RecurringTest, ModifyingAChildChangesItsWholeFamily) {
  // Four changes lie below a bulk of 10, yet the prompt still appears, so each member of the
  // family needs its own Y.
  context.config.set("bulk", std::string("10"));
  line("");
  ids("2");
  words("rent");
  EXPECT_EQ(0, run(handleModify, "Y\nY\nY\nY\n"));
  const std::string notice =
      "Task 2 is a recurring task, and all other instances of this task will be modified.\n";
  // Counts the notice by searching on from one character past the last hit. It names task 2 all
  // four times, since the notice is about the selected task and is repeated for each member
  // changed.
  EXPECT_EQ(4u, [&] {
    std::size_t n = 0;
    for (auto at = screen.find(notice); at != std::string::npos; at = screen.find(notice, at + 1))
      ++n;
    return n;
  }());
  EXPECT_NE(std::string::npos, screen.find("Proceed with change? (Yes/no/All/quit)"));
  EXPECT_EQ("Modified 4 tasks.\n", output);
  for (const auto& task : stored())
    EXPECT_EQ(task.id <= 4 ? "rent" : "other", task.get("description")) << task.id;
}

// ---- annotate and denotate ----

TEST_F(CommandsTest, AnnotateNeedsWordsAndIds) {
  storePending(taskLine(1, "one"));
  line("annotate");
  ids("1");
  expectRefusal(handleAnnotate, "Cannot apply a blank annotation.");
  line("annotate");
  words("note");
  expectRefusal(handleAnnotate, "ID needed to apply an annotation.");
  line("denotate");
  ids("1");
  expectRefusal(handleDenotate, "Description needed to delete an annotation.");
  line("denotate");
  words("note");
  expectRefusal(handleDenotate, "A task ID is needed to delete an annotation.");

  line("annotate");
  ids("1");
  words("call Bob");
  EXPECT_EQ(0, run(handleAnnotate));
  EXPECT_EQ("Annotated 1 with 'call Bob'.\n", output);
  std::vector<Att> notes;
  storedTask(1).getAnnotations(notes);
  ASSERT_EQ(1u, notes.size());
  EXPECT_EQ("call Bob", notes[0].value());
}

TEST_F(CommandsTest, DenotatePrefersAnEqualAnnotation) {
  const std::string notes =
      "annotation_1700000001:\"call Bob back\" annotation_1700000002:\"call bob\" "
      "annotation_1700000003:\"Call Bob\"";
  // Each case removes one annotation, so the same three are given to three tasks and every case
  // starts with the full set.
  storePending(taskLine(1, "one", notes) + taskLine(2, "two", notes) +
               taskLine(3, "three", notes));
  struct Case {
    const char* id;
    const char* text;
    const char* sensitive;
    const char* removed;
  } cases[] = {
      {"1", "Call Bob", "yes", "Call Bob"},      // equal beats an earlier containing one
      {"2", "call Bob", "yes", "call Bob back"},  // else the earliest containing one
      {"3", "CALL BOB", "no", "call Bob back"},   // containing may ignore case, equal never
  };
  for (const auto& c : cases) {
    context.config.set("search.case.sensitive", std::string(c.sensitive));
    line("denotate");
    ids(c.id);
    words(c.text);
    EXPECT_EQ(0, run(handleDenotate));
    EXPECT_EQ(std::string("Found annotation '") + c.removed + "' and deleted it.\n", output);
    std::vector<Att> left;
    storedTask(std::stoi(c.id)).getAnnotations(left);
    // Two of three must remain: denotate removes a single annotation even where several match. For
    // \"CALL BOB\" without case, all three contain the text and none equals it exactly, so the one
    // with the earliest time, \"call Bob back\", goes.
    EXPECT_EQ(2u, left.size());
    for (const auto& note : left) EXPECT_NE(c.removed, note.value()) << c.id;
  }
}

TEST_F(CommandsTest, DenotateWithoutMatchOrAnnotations) {
  storePending(taskLine(1, "one", "annotation_1700000001:\"x\"") + taskLine(2, "two"));
  context.config.set("echo.command", std::string("no"));
  line("denotate");
  ids("1");
  words("zzz");
  EXPECT_EQ(0, run(handleDenotate));
  // Finding no match is not a refusal: the status is 0, and the message appears although
  // echo.command is off.
  EXPECT_EQ("Did not find any matching annotation to be deleted for 'zzz'.\n", output);

  line("denotate");
  ids("1,2");
  words("x");
  // Task 1 has a matching annotation, but task 2 has none at all, which refuses the line. Task 1
  // must therefore keep its annotation, too.
  expectRefusal(handleDenotate, "The specified task has no annotations that can be deleted.");
}

// ---- append, prepend and duplicate ----

TEST_F(CommandsTest, AppendAndPrepend) {
  storePending(taskLine(1, "walk", "project:\"a\""));
  line("append");
  ids("1");
  words("the dog");
  EXPECT_EQ(0, run(handleAppend));
  EXPECT_EQ("Appended 'the dog' to task 1.\nAppended 1 task.\n", output);
  // The new words are joined to the description with one space, at the end for append and at the
  // front for prepend.
  EXPECT_EQ("walk the dog", storedTask(1).get("description"));

  context.config.set("bulk", std::string("0"));
  line("prepend");
  ids("1");
  words("first");
  // Prepend may carry other changes as well. Moving the task empties project a and gives b its one
  // task, so both projects are reported.
  attribute("project", "b");
  EXPECT_EQ(0, run(handlePrepend, "Y\n"));
  EXPECT_NE(std::string::npos, screen.find("Are you sure? (Yes/no/All/quit)"));
  EXPECT_EQ("Prepended 'first' to task 1.\n"
            "The scope of project 'a' has changed.  "
            "Project 'a' has no remaining or completed tasks.\n"
            "The scope of project 'b' has changed.  "
            "Project 'b' is 0% complete (1 of 1 tasks remaining).\n"
            "Prepended 1 task.\n",
            output);
  EXPECT_EQ("first walk the dog", storedTask(1).get("description"));
}

TEST_F(RecurringTest, AppendTwiceInOneFamilyAppendsTwice) {
  context.config.set("confirmation", std::string("no"));
  line("append");
  ids("2,3");
  words("!");
  EXPECT_EQ(0, run(handleAppend));
  // IDs 2 and 3 each stand for the whole family of four, and the overlap is not removed: 2 times 4
  // gives 8, and each description gains \" !\" twice.
  EXPECT_NE(std::string::npos, output.find("Appended 8 tasks.\n"));
  for (const auto& task : stored())
    EXPECT_EQ(task.id <= 4 ? "pay ! !" : "other", task.get("description")) << task.id;
}

TEST_F(RecurringTest, DuplicateOfATemplateIsAPlainTask) {
  line("duplicate");
  ids("1,2");
  attribute("priority", "L");
  EXPECT_EQ(0, run(handleDuplicate));
  EXPECT_EQ("Note: task 1 was a recurring task.  The new task is not.\n"
            "Duplicated 1 'pay'.\n"
            "Duplicated 2 'pay'.\n"
            "Duplicated 2 tasks.\n"
            "Created task 6.\n",
            output);
  // The copies take the IDs after the five stored tasks in the order of the selection: 6 from the
  // template, 7 from child 2.
  Task plain = storedTask(6);
  Task child = storedTask(7);
  EXPECT_EQ(Task::pending, plain.getStatus());
  for (const char* name : {"parent", "recur", "until", "mask", "imask"})
    EXPECT_FALSE(plain.has(name)) << name;
  // The copy of a child stays in the family, with the same parent and imask, but gets a UUID of
  // its own. The priority given on the line is applied to the copies.
  EXPECT_EQ(testUuid(1), child.get("parent"));
  EXPECT_EQ("0", child.get("imask"));
  EXPECT_EQ("L", child.get("priority"));
  EXPECT_NE(testUuid(2), child.get("uuid"));

  context.config.set("echo.command", std::string("no"));
  line("duplicate");
  ids("1");
  run(handleDuplicate);
  // The note that the recurrence was dropped is shown even with echo.command off, while the other
  // messages are silenced.
  EXPECT_EQ("Note: task 1 was a recurring task.  The new task is not.\n", output);
}

}  // namespace

namespace {

// Lines of one process as the shell runs them: clear, initialize, run.
class SameProcessTest : public CommandTest {
 protected:
  int runLine(std::vector<std::string> words) {
    // The context is shared by all lines of the process, so it is cleared before the new arguments
    // are set; otherwise state from a failed line could carry over.
    context.clear();
    // The rc argument comes first and points to the test's own settings, so initialize() reads the
    // data location written there.
    context.args = {"rc:" + dir.file("rc")};
    context.args.insert(context.args.end(), words.begin(), words.end());
    Terminal terminal;
    context.initialize();
    return context.run();
  }
};

TEST_F(SameProcessTest, ALineThatFailsUnderTheLockDoesNotBlockTheNext) {
  writeTextFile(dir.file("rc"), "data.location=" + dir.path() + "\nconfirmation=no\n");
  storePending(taskLine(1, "one") + taskLine(2, "two"));
  const std::string before = files();

  // The text that a handler throws reaches the caller of run() as status 2. ID 99 does not exist,
  // so task 1 stays open.
  EXPECT_EQ(2, runLine({"done", "1,99"}));
  EXPECT_EQ(before, files());
  // A task cannot depend on itself. This is the second failure in a row in the same process, and
  // it again leaves the files unchanged.
  EXPECT_EQ(2, runLine({"1", "depends:1"}));
  EXPECT_EQ(before, files());

  // Had either failed line kept the lock, these two commands could not store anything. Done
  // returns 1 for its processed task and add returns 0.
  EXPECT_EQ(1, runLine({"done", "1"}));
  EXPECT_EQ(0, runLine({"add", "three"}));
  std::vector<Task> tasks = stored();
  ASSERT_EQ(3u, tasks.size());
  EXPECT_EQ(Task::completed, tasks[0].getStatus());
  EXPECT_EQ("three", tasks[2].get("description"));
}

}  // namespace
