#include "Selection.h"

#include <functional>

#include "Sequence.h"
#include "commandtest.h"
#include "recur.h"

namespace {

class SelectionTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    const std::string parent = "parent:\"" + testUuid(1) + "\"";
    storePending(taskLine(1, "template", "mask:\"--\" recur:\"weekly\"", "recurring") +
                 taskLine(2, "child", "imask:\"0\" " + parent) +
                 taskLine(3, "child", "imask:\"1\" " + parent) + taskLine(4, "other"));
    context.tdb.lock(false);
  }
};

TEST_F(SelectionTest, SelectsInFileOrderOnceEachAndRefusesUnknownIds) {
  Selection selection(Sequence("3,2,3"));
  ASSERT_EQ(2u, selection.tasks.size());
  EXPECT_EQ((std::vector<int>{2, 3}),
            (std::vector<int>{selection.tasks[0].id, selection.tasks[1].id}));
  EXPECT_EQ(4u, selection.size());

  EXPECT_EQ("Tasks 8 9 not found.", thrownText([&] { Selection missing(Sequence("4,8,9")); }));
  EXPECT_EQ("Tasks 9 8 not found.",
            thrownText([&] { Selection missing(Sequence("9,4,9,8,9")); }));
}

// With every task read (a queued task stops the partial reading), too.
TEST_F(SelectionTest, ARepeatedIdIsSelectedOnceWhenAllAreRead) {
  Task queued = testTask(9, "queued");
  context.tdb.add(queued);
  Selection selection(Sequence("4,4,2"));
  ASSERT_EQ(2u, selection.tasks.size());
  EXPECT_EQ(2, selection.tasks[0].id);
  EXPECT_EQ(4, selection.tasks[1].id);
  EXPECT_EQ("Task 7 not found.", thrownText([&] { Selection missing(Sequence("7,4,7")); }));
}

// The named tasks are parsed alone; a look at any other reads them all.
TEST_F(SelectionTest, OnlyTheNamedTasksAreReadUntilAnotherIsLookedAt) {
  Selection selection(Sequence("4,4"));
  ASSERT_EQ(1u, selection.tasks.size());
  EXPECT_EQ(4, selection.tasks[0].id);
  EXPECT_EQ("other", selection.tasks[0].get("description"));
  EXPECT_TRUE(context.tdb.getAllPending().empty());
  EXPECT_EQ(4u, selection.size());
  EXPECT_EQ((std::vector<std::size_t>{3}), selection.family(selection.tasks[0]));
  selection.edit(3).set("description", "edited");
  EXPECT_EQ("edited", selection[3].get("description"));
  EXPECT_TRUE(context.tdb.getAllPending().empty());

  EXPECT_EQ("template", selection[0].get("description"));
  EXPECT_EQ(4u, context.tdb.getAllPending().size());
  EXPECT_EQ("edited", selection[3].get("description"));
  EXPECT_EQ((std::vector<std::size_t>{3}), selection.family(selection.tasks[0]));
}

// A dependency on the command line, a queued task or a line that is not in
// the plain stored form: every task is read at once.
TEST_F(SelectionTest, EveryTaskIsReadWhereThePartsCannotDo) {
  struct {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"dependency", [] { context.task.set("depends", "1"); }},
      {"queued", [] {
         Task fresh;
         fresh.set("description", "new");
         context.tdb.add(fresh);
       }},
      {"escaped project", [this] {
         storePending(taskLine(1, "a") + taskLine(2, "b", "project:\"x&dquot;y\""));
         context.tdb.lock(false);
       }},
  };
  for (const auto& c : cases) {
    context.task = Task();
    context.tdb.lock(false);
    c.arrange();
    Selection selection(Sequence("2"));
    EXPECT_FALSE(context.tdb.getAllPending().empty()) << c.name;
    EXPECT_EQ(2, selection.tasks.at(0).id) << c.name;
  }
  context.task = Task();
}

// The loaded tasks are the database's own: an edit is a copy that later
// reads of its position see, and the database's list stays as stored.
TEST_F(SelectionTest, EditsAreCopiesThatLaterReadsSee) {
  Selection selection(Sequence("2"));
  // Task 4 is not named: the look at it reads every task, in place.
  const Task* read = &selection[3];
  EXPECT_EQ(&context.tdb.getAllPending()[3], read);

  selection.edit(3).set("description", "edited");
  EXPECT_EQ("edited", selection[3].get("description"));
  EXPECT_EQ("edited", selection.edit(3).get("description"));
  EXPECT_EQ("other", context.tdb.getAllPending()[3].get("description"));

  EXPECT_EQ(0u, selection.find(testUuid(1)));
  EXPECT_EQ(selection.size(), selection.find(testUuid(9)));
}

TEST_F(SelectionTest, FamiliesFollowParentsChangedInPlace) {
  Selection selection(Sequence("2"));
  EXPECT_EQ((std::vector<std::size_t>{0, 1, 2}), selection.family(selection.tasks[0]));

  // The last child leaves the family.
  const Task before = selection[2];
  selection.edit(2).remove("parent");
  selection.changed(2, before);
  EXPECT_EQ((std::vector<std::size_t>{0, 1}), selection.relatives(testUuid(1)));

  // A parent changed before the first lookup counts as well.
  Selection fresh(Sequence("4"));
  const Task was = fresh[3];
  fresh.edit(3).set("parent", testUuid(1));
  fresh.changed(3, was);
  EXPECT_EQ((std::vector<std::size_t>{0, 1, 2, 3}), fresh.relatives(testUuid(1)));
}

TEST_F(SelectionTest, MaskOfTheTemplateIsEditedAndQueued) {
  Selection selection(Sequence("3"));
  Task& child = selection.tasks[0];
  child.setStatus(Task::completed);
  updateRecurrenceMask(selection, child);
  EXPECT_EQ("-+", selection[0].get("mask"));
  EXPECT_EQ("--", context.tdb.getAllPending()[0].get("mask"));
  ASSERT_EQ(1u, context.tdb.getAllModified().size());
  EXPECT_EQ("-+", context.tdb.getAllModified()[0].get("mask"));

  // No template, or no template among the loaded tasks: nothing happens.
  Task stranger = selection[3];
  updateRecurrenceMask(selection, stranger);
  stranger.set("parent", testUuid(9));
  updateRecurrenceMask(selection, stranger);
  EXPECT_EQ(1u, context.tdb.getAllModified().size());
}

}  // namespace
