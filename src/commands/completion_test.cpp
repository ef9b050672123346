/*
 * Runs each handler against data files written by the test and compares the returned status and
 * the output text. The listing tests switch colour off and begin with an empty command line, then
 * put filters, IDs or settings straight into the shared context instead of parsing them. The
 * urgency tests add fixed coefficients, so that the expected scores can be worked out by hand.
 */
#include "completion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Att.h"
#include "Date.h"
#include "commandtest.h"
#include "text.h"

namespace {

class ListingTest : public CommandTest {
 protected:
  void SetUp() override {
    // Must come first: the base SetUp clears the configuration and would wipe a colour setting
    // made before it.
    CommandTest::SetUp();
    context.config.set("color", "off");
    line("");
  }
};

TEST_F(ListingTest, TagsCountsTasksPerTag) {
  storePending(taskLine(1, "one", "tags:\"home\"") + taskLine(2, "two", "tags:\"home,work\"") +
               taskLine(3, "three"));
  EXPECT_EQ(0, run(handleTags));
  EXPECT_EQ(
      "\n"
      "Tag  Count\n"
      "home     2\n"
      "work     1\n"
      "\n"
      "2 tags (3 tasks)\n",
      output);

  // Replaces the three tasks with one, which exercises the singular of both words in the closing
  // line.
  storePending(taskLine(1, "one", "tags:\"home\""));
  run(handleTags);
  EXPECT_NE(std::string::npos, output.find("\n1 tag (1 task)\n")) << output;
}

TEST_F(ListingTest, NothingToCount) {
  // Nothing has been stored yet, so this is the case of an empty database.
  EXPECT_EQ(1, run(handleProjects));
  EXPECT_EQ("No projects.\n", output);

  // One task is handed over here, but without tags the map stays empty, and that is what decides
  // the status. The projects command would count the same task under a blank name.
  storePending(taskLine(1, "untagged"));
  EXPECT_EQ(1, run(handleTags));
  EXPECT_EQ("No tags.\n", output);
}

TEST_F(ListingTest, ProjectsCountsTasksPerProjectAndPriority) {
  storePending(taskLine(1, "a", "project:\"home\" priority:\"H\"") +
               taskLine(2, "b", "project:\"home\" priority:\"L\"") +
               taskLine(3, "c", "project:\"home\"") +
               taskLine(4, "d", "project:\"Work\" priority:\"M\"") +
               taskLine(5, "e"));
  EXPECT_EQ(0, run(handleProjects));
  // The rows follow byte order: the blank name of the fifth task, then "Work", then "home". The 3
  // tasks of "home" split into one without priority, one L and one H.
  EXPECT_EQ(
      "\n"
      "Project Tasks Pri:None Pri:L Pri:M Pri:H\n"
      "            1        1     0     0     0\n"
      "Work        1        0     0     1     0\n"
      "home        3        1     1     0     1\n"
      "\n"
      "3 projects (5 tasks)\n",
      output);

  storePending(taskLine(1, "alone"));
  run(handleProjects);
  EXPECT_NE(std::string::npos, output.find("\n1 project (1 task)\n")) << output;
}

TEST_F(ListingTest, TheFilterNarrowsWhatIsCounted) {
  storePending(taskLine(1, "a", "project:\"Home\" tags:\"x\"") +
               taskLine(2, "b", "project:\"Work\" tags:\"y\""));
  // run() does not reset the parsed state, so this one filter applies to both commands below.
  context.filter.push_back(Att("project", "Home"));
  run(handleTags);
  EXPECT_NE(std::string::npos, output.find("1 tag (1 task)")) << output;
  // Neither the headings nor the closing line contain a "y", so finding one could only mean that
  // the second task's tag was listed.
  EXPECT_EQ(std::string::npos, output.find("y")) << output;
  run(handleProjects);
  EXPECT_NE(std::string::npos, output.find("1 project (1 task)")) << output;
}

// The "all" settings take in the tasks of the completed file.
TEST_F(ListingTest, AllSettingsCountCompletedTasks) {
  storePending(taskLine(1, "open", "project:\"p\" tags:\"t\""));
  // The completed task has a project and a tag of its own, so reading its file adds a group and
  // not just a higher count.
  storeCompleted(taskLine(2, "closed", "end:\"1700000100\" project:\"q\" tags:\"u\"",
                          "completed"));
  const struct {
    int (*handler)(std::string&);
    const char* setting;
    const char* pendingOnly;
    const char* all;
  } cases[] = {
      {handleTags, "list.all.tags", "1 tag (1 task)", "2 tags (2 tasks)"},
      {handleProjects, "list.all.projects", "1 project (1 task)", "2 projects (2 tasks)"},
      {handleCompletionTags, "complete.all.tags", "t\n", "t\nu\n"},
      {handleCompletionProjects, "complete.all.projects", "p\n", "p\nq\n"},
  };
  for (const auto& c : cases) {
    // Both values are set explicitly, so the test does not depend on the defaults, and the same
    // stored files serve both runs.
    context.config.set(c.setting, "no");
    run(c.handler);
    EXPECT_NE(std::string::npos, output.find(c.pendingOnly)) << c.setting << "\n" << output;
    context.config.set(c.setting, "yes");
    run(c.handler);
    EXPECT_NE(std::string::npos, output.find(c.all)) << c.setting << "\n" << output;
  }
}

TEST_F(ListingTest, ColourMarksHeadersAndTheSpecialTags) {
  storePending(taskLine(1, "one", "tags:\"nonag,nocolor,plain\""));
  // Takes precedence over the "color" setting, which the fixture has turned off.
  context.config.set("_forcecolor", "on");
  run(handleTags);
  // Escape code 4 underlines the heading; code 1 below is bold and marks the rows of the two
  // special tags.
  EXPECT_NE(std::string::npos, output.find("\033[4mTag")) << output;
  EXPECT_NE(std::string::npos, output.find("\033[1mnonag")) << output;
  EXPECT_NE(std::string::npos, output.find("\033[1mnocolor")) << output;
  // The name follows the line break directly, so an ordinary tag's row begins with no escape code.
  EXPECT_NE(std::string::npos, output.find("\nplain ")) << output;

  context.config.set("_forcecolor", "off");
  run(handleTags);
  EXPECT_EQ(std::string::npos, output.find("\033")) << output;
  // Without colour the headings get no row of dashes in place of the underline.
  EXPECT_EQ(std::string::npos, output.find("---")) << output;
}

TEST_F(ListingTest, CompletionListsAreSortedAndUnique) {
  storePending(taskLine(1, "a", "project:\"work\" tags:\"b,a\"") +
               taskLine(2, "b", "project:\"home\" tags:\"a\"") + taskLine(3, "c"));
  EXPECT_EQ(0, run(handleCompletionTags));
  EXPECT_EQ("a\nb\n", output);
  // The task without a project gives no empty line.
  EXPECT_EQ(0, run(handleCompletionProjects));
  EXPECT_EQ("home\nwork\n", output);

  // An empty list is no error for the completion commands: status 0 and no text, where the tags
  // command returns 1.
  storePending("");
  EXPECT_EQ(0, run(handleCompletionTags));
  EXPECT_EQ("", output);
}

TEST_F(ListingTest, CompletionIdsSkipFinishedTasks) {
  storePending(taskLine(1, "done", "end:\"1700000100\"", "completed") +
               taskLine(2, "template", "due:\"1700000000\" mask:\"\" recur:\"weekly\"",
                        "recurring") +
               taskLine(3, "deleted", "end:\"1700000100\"", "deleted") +
               taskLine(4, "later", "wait:\"1900000000\"", "waiting") + taskLine(5, "open"));
  EXPECT_EQ(0, run(handleCompletionIDs));
  EXPECT_EQ("2\n4\n5\n", output);
}

TEST_F(ListingTest, CompletionCommandsAndConfig) {
  context.config.set("report.zzreport.columns", "id");
  context.aliases["aaalias"] = "list";
  // The parsed command line has loaded the vocabulary; no other test of this
  // program loads it first.
  context.cmd.valid("x");
  EXPECT_EQ(0, run(handleCompletionCommands));
  std::vector<std::string> listed;
  split(listed, output, '\n');
  ASSERT_FALSE(listed.empty());
  // The output ends in a line break, so splitting leaves one empty item at the end. It has to go
  // before the checks below, as an empty string in last place would break the sorted order.
  EXPECT_EQ("", listed.back());
  listed.pop_back();
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << output;
  for (const char* expected : {"aaalias", "add", "zzreport", "info", "version"})
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), expected)) << expected;
  for (const auto& word : listed) EXPECT_NE('_', word[0]) << word;
  context.aliases.clear();

  // Every key, a key read while missing too.
  context.config.get("zz.never.set");
  EXPECT_EQ(0, run(handleCompletionConfig));
  // An underscore sorts before the small letters, which puts this key on the very first line.
  EXPECT_EQ(0u, output.find("_forcecolor\n")) << output;
  EXPECT_NE(std::string::npos, output.find("\nlocking\n"));
  const std::string tail = "\nzz.never.set\n";
  // The last match must begin exactly one tail's length before the end, so the key is the final
  // line. A missing key gives npos and fails as well.
  EXPECT_EQ(output.size() - tail.size(), output.rfind(tail));
}

TEST_F(ListingTest, CompletionVersionIgnoresTheConfiguration) {
  context.config.set("version", "2.0");
  EXPECT_EQ(0, run(handleCompletionVersion));
  EXPECT_EQ("1.9.3\n", output);
}

class UrgencyTest : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    // 13 for a plain pending task, plus the project weight.
    for (const char* name : {"next", "blocking", "due", "priority", "active", "tags",
                             "annotations"})
      context.config.set(std::string("urgency.") + name + ".coefficient", "0");
    // These two weights are earned by not waiting and not being blocked: a plain pending task
    // scores 5 + 8 = 13, a blocked one 5, and one both waiting and blocked 0.
    context.config.set("urgency.waiting.coefficient", "5");
    context.config.set("urgency.blocked.coefficient", "8");
    // More digits than the output shows: 13 + 1.23456789 is printed as 14.2346.
    context.config.set("urgency.project.coefficient", "1.23456789");
    storePending(taskLine(1, "one") + taskLine(2, "two", "project:\"p\""));
  }
};

TEST_F(UrgencyTest, OneLinePerNamedTask) {
  // Without IDs on the command line no task is named, which gives empty output and not an error.
  EXPECT_EQ(0, run(handleUrgency));
  EXPECT_EQ("", output);

  // Named in reverse, yet the lines come out with task 1 first: the order typed does not carry
  // over to the output.
  ids("2,1");
  EXPECT_EQ(0, run(handleUrgency));
  EXPECT_EQ("task 1 urgency 13\ntask 2 urgency 14.2346\n", output);
}

TEST_F(UrgencyTest, ATaskBlocksWhereAPendingOrWaitingTaskWaitsForIt) {
  // A weight this large makes a blocking task stand out: 13 becomes 113.
  context.config.set("urgency.blocking.coefficient", "100");
  auto on = [](int n) { return "depends:\"" + testUuid(n) + "\""; };
  // Task 2 depends on one task stored before it and one after it, so both directions are covered.
  // Task 5 is needed only by a completed task and stays at 13, while task 7 is needed by a waiting
  // one and gets 113.
  storePending(taskLine(1, "waited for by a later task") +
               taskLine(2, "waits", "depends:\"" + testUuid(1) + "," + testUuid(4) + "\"") +
               taskLine(3, "done", on(5), "completed") +
               taskLine(4, "waited for by an earlier task") +
               taskLine(5, "waited for by a done task") +
               taskLine(6, "waiting", on(7), "waiting") +
               taskLine(7, "waited for by a waiting task"));
  ids("1,2,3,4,5,6,7");
  EXPECT_EQ(0, run(handleUrgency));
  EXPECT_EQ(
      "task 1 urgency 113\ntask 2 urgency 5\ntask 3 urgency 0\ntask 4 urgency 113\n"
      "task 5 urgency 13\ntask 6 urgency 0\ntask 7 urgency 113\n",
      output);
}

TEST_F(UrgencyTest, AnUnknownIdFailsAfterTheUnlock) {
  // Task 2 exists, but the unknown 9 fails the whole command, and no line for task 2 is given.
  ids("2,9");
  EXPECT_EQ("Task 9 not found.", thrownText([&] { run(handleUrgency); }));
  EXPECT_EQ("(untouched)", output);
  // stored() takes the lock itself, so this also shows that the failed command has released it.
  EXPECT_EQ(2u, stored().size());
}

TEST_F(UrgencyTest, TheRecurrencePassRunsFirst) {
  ScopedTZ utc("UTC");
  storePending(taskLine(1, "rent", "due:\"1700000000\" mask:\"\" recur:\"monthly\"",
                        "recurring"));
  // No task 2 is stored yet; the ID can be found only if the recurrence pass creates an instance
  // before the IDs are looked up.
  ids("2");
  {
    // The clock stands one hour past the due time, and only while the command runs.
    ScopedNow now(1700000000 + 3600);
    EXPECT_EQ(0, run(handleUrgency));
  }
  EXPECT_EQ(0u, output.find("task 2 urgency ")) << output;
  // The recurring template plus the two instances added by the pass.
  EXPECT_EQ(3u, stored().size());
}

}  // namespace
