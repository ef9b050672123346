/*
 * Checks the routines that carry a command line's words, tags, attributes and substitution over to
 * a task, mostly on tasks built in memory. The fixture starts each test on an empty line; a test
 * then adds to it, calls a routine and compares the returned count and what the task holds. Parts
 * added to the line pile up until line("") clears them, so a test that needs a second command line
 * calls it again.
 */
#include "delta.h"

#include <gtest/gtest.h>

#include "Subst.h"
#include "Task.h"
#include "commandtest.h"

namespace {

class DeltaTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    line("");
  }

  static Task described(const std::string& description) {
    Task task;
    task.set("description", description);
    task.setStatus(Task::pending);
    return task;
  }
};

TEST_F(DeltaTest, DescriptionRoutinesNeedDescriptionWords) {
  Task task = described("walk");
  EXPECT_EQ(0, deltaDescription(task));
  EXPECT_EQ(0, deltaAppend(task));
  EXPECT_EQ(0, deltaPrepend(task));
  EXPECT_EQ("walk", task.get("description"));

  words("the dog");
  EXPECT_EQ(1, deltaAppend(task));
  EXPECT_EQ("walk the dog", task.get("description"));
  EXPECT_EQ(1, deltaPrepend(task));
  EXPECT_EQ("the dog walk the dog", task.get("description"));
  EXPECT_EQ(1, deltaDescription(task));
  EXPECT_EQ("the dog", task.get("description"));

  Task empty = described("");
  // The joining blank is added even when nothing stands before it, so an empty description gains a
  // leading blank.
  deltaAppend(empty);
  EXPECT_EQ(" the dog", empty.get("description"));
}

TEST_F(DeltaTest, EveryTagWordCountsWhetherOrNotItChangesAnything) {
  Task task = described("x");
  task.addTag("home");
  plusTag("home");
  plusTag("new");
  minusTag("absent");
  minusTag("home");
  // Two plus and two minus words make 4, though "home" was there already and "absent" never was.
  // Removal runs last, so -home beats +home and "new" is left.
  EXPECT_EQ(4, deltaTags(task));
  EXPECT_EQ("new", task.get("tags"));
}

TEST_F(DeltaTest, AttributesAreCopiedAndEmptyValuesRemove) {
  Task task = described("x");
  task.set("project", "old");
  task.set("priority", "H");
  words("ignored here");
  attribute("project", "");
  attribute("priority", "L");
  attribute("due.before", "1700000000");
  // The words are not counted, and "due.before" is stored under its full name.
  EXPECT_EQ(3, deltaAttributes(task));
  EXPECT_FALSE(task.has("project"));
  EXPECT_EQ("L", task.get("priority"));
  EXPECT_EQ("1700000000", task.get("due.before"));
  EXPECT_EQ("x", task.get("description"));
}

TEST_F(DeltaTest, WaitSetsTheStatusEitherWay) {
  Task completed = described("x");
  completed.setStatus(Task::completed);
  attribute("wait", "1800000000");
  deltaAttributes(completed);
  EXPECT_EQ(Task::waiting, completed.getStatus());

  line("");
  attribute("wait", "");
  deltaAttributes(completed);
  EXPECT_FALSE(completed.has("wait"));
  // Emptying wait gives pending, not the completed status the task had at first.
  EXPECT_EQ(Task::pending, completed.getStatus());
}

TEST_F(DeltaTest, DependsAddsAndRemovesByIdInOrder) {
  storePending(taskLine(1, "a") + taskLine(2, "b") + taskLine(3, "c"));
  std::vector<Task> tasks = lockAndLoadPending(context.tdb, false);

  Task& task = tasks[2];
  attribute("depends", "2,1");
  EXPECT_EQ(1, deltaAttributes(task));
  // The attribute counts as 1 however many IDs it lists, and the UUIDs are stored in the order
  // typed, 2 before 1.
  EXPECT_EQ(testUuid(2) + "," + testUuid(1), task.get("depends"));

  line("");
  attribute("depends", "-2");
  deltaAttributes(task);
  EXPECT_EQ(testUuid(1), task.get("depends"));

  line("");
  // Unlike the project above, an emptied depends removes nothing, yet it still counts as handled.
  attribute("depends", "");
  EXPECT_EQ(1, deltaAttributes(task));
  EXPECT_EQ(testUuid(1), task.get("depends"));

  line("");
  attribute("depends", "9");
  EXPECT_THROW(deltaAttributes(task), std::string);
}

// An ID too large for a task number is named as typed, not read as the
// largest one (or wrapped into a small one that may exist).
TEST_F(DeltaTest, DependsOnANumberTooLargeNamesItAsTyped) {
  storePending(taskLine(1, "a") + taskLine(2, "b"));
  std::vector<Task> tasks = lockAndLoadPending(context.tdb, false);
  // 2147483648 is one more than a 32-bit int holds, and 4294967297 (2^32 + 1) would wrap to 1, a
  // task that exists here.
  const struct {
    const char* value;
    const char* message;
  } cases[] = {
      {"99999999999", "Could not create a dependency on task 99999999999 - not found."},
      {"2147483648", "Could not create a dependency on task 2147483648 - not found."},
      {"4294967297", "Could not create a dependency on task 4294967297 - not found."},
      {"1,-99999999999999999999x", "Could not find a UUID for id 99999999999999999999."},
      {"-2147483648", "Could not find a UUID for id 2147483648."},
  };
  for (const auto& c : cases) {
    line("");
    attribute("depends", c.value);
    // A fresh copy for each case, since a list that begins with "1," can add that dependency
    // before its next entry throws.
    Task task = tasks[1];
    EXPECT_EQ(c.message, thrownText([&] { deltaAttributes(task); })) << c.value;
  }
}

TEST_F(DeltaTest, SubstitutionReachesDescriptionAndAnnotations) {
  Task task = described("buy milk");
  task.set("annotation_1700000000", "milk from the farm");

  Task unchanged = task;
  EXPECT_EQ(1, deltaSubstitutions(unchanged));
  EXPECT_EQ(task, unchanged);
  // A task without a description must not be given an empty one.
  Task bare;
  deltaSubstitutions(bare);
  EXPECT_TRUE(bare.empty());

  context.subst.parse("/milk/tea/g");
  deltaSubstitutions(task);
  EXPECT_EQ("buy tea", task.get("description"));
  EXPECT_EQ("tea from the farm", task.get("annotation_1700000000"));
}

}  // namespace
