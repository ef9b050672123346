#include "dependency.h"

#include <gtest/gtest.h>

#include "Context.h"
#include "Task.h"
#include "loadedtasks_test.h"
#include "testutil.h"

extern Context context;

namespace {

Task make(const std::string& uuid, const char* depends = nullptr,
          const std::string& status = "pending") {
  Task task;
  task.set("uuid", uuid);
  task.set("status", status);
  if (depends) task.set("depends", depends);
  return task;
}

TEST(DependencyBlocking, OnlyPendingAndWaitingDependentsBlock) {
  const Task target = make("t");
  for (const char* status : {"pending", "waiting"}) {
    std::vector<Task> pending{make("a"), make("b", "x,t", status)};
    EXPECT_TRUE(dependencyIsBlocking(target, pending)) << status;
  }
  for (const char* status : {"completed", "deleted", "recurring"}) {
    std::vector<Task> pending{make("b", "t", status)};
    EXPECT_FALSE(dependencyIsBlocking(target, pending)) << status;
  }
  EXPECT_FALSE(dependencyIsBlocking(target, {make("a"), make("b", "x")}));
  EXPECT_FALSE(dependencyIsBlocking(target, {}));

  // The test is a plain search: the task itself counts, and a task without
  // a UUID is blocking as soon as anything has "depends".
  EXPECT_TRUE(dependencyIsBlocking(target, {make("t", "t")}));
  Task anonymous;
  EXPECT_TRUE(dependencyIsBlocking(anonymous, {make("b", "")}));
  EXPECT_FALSE(dependencyIsBlocking(anonymous, {make("b")}));
}

TEST(DependencyCircular, ChainsTreesAndCycles) {
  // T1 on T2 and T3, T2 on T3, T3 on T4: a tree of shared links, no cycle.
  std::vector<Task> pending{make("T1", "T2,T3"), make("T2", "T3"), make("T3", "T4"),
                            make("T4")};
  for (const Task& task : pending) EXPECT_FALSE(dependencyIsCircular(task, pending));

  Task t4 = make("T4", "T1");
  EXPECT_TRUE(dependencyIsCircular(t4, pending));

  // A stored cycle that the new link leads into.
  std::vector<Task> stored{make("T5", "T6"), make("T6", "T5")};
  EXPECT_TRUE(dependencyIsCircular(make("T7", "T5"), stored));

  // UUIDs without a pending task (completed, removed) are dead ends.
  EXPECT_FALSE(dependencyIsCircular(make("T8", "gone,T4"), pending));
  EXPECT_FALSE(dependencyIsCircular(make("T9"), pending));
  EXPECT_FALSE(dependencyIsCircular(make("T9", ""), pending));

  // Depending on oneself closes a cycle once the task is stored.
  EXPECT_TRUE(dependencyIsCircular(make("T4", "T4"), pending));
  EXPECT_FALSE(dependencyIsCircular(make("new", "new"), pending));
}

TEST(DependencyCircular, TheTaskUnderTestIsTakenInMemory) {
  // Stored, T1 depends on T2; in memory T1 has dropped that and depends on
  // nothing that comes back.
  std::vector<Task> pending{make("T1", "T2"), make("T2", "T1")};
  EXPECT_FALSE(dependencyIsCircular(make("T1", "T3"), {make("T1", "T2"), make("T3")}));
  EXPECT_TRUE(dependencyIsCircular(make("T2", "T1"), pending));
}

TEST(DependencyCircular, LongChainsNeitherRecurseNorRevisit) {
  // 20,000 tasks in one chain, and each also on the chain's last task.
  const int n = 20000;
  std::vector<Task> pending;
  for (int i = 0; i < n; ++i) {
    std::string depends = i + 1 < n ? "c" + std::to_string(i + 1) + ",c" + std::to_string(n - 1)
                                    : "";
    pending.push_back(make("c" + std::to_string(i), depends.c_str()));
  }
  EXPECT_FALSE(dependencyIsCircular(make("head", "c0"), pending));
  pending.back().set("depends", "c0");
  EXPECT_TRUE(dependencyIsCircular(make("head", "c0"), pending));
}

TEST(DependencyMessages, NagAndBrokenChain) {
  Task task = make("u-1");
  task.id = 3;
  EXPECT_FALSE(dependencyIsBlocked(task));
  EXPECT_EQ("", dependencyNag(task));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(dependencyChainBroken(task));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());

  task.set("depends", "");
  EXPECT_TRUE(dependencyIsBlocked(task));
  EXPECT_EQ("# dependencyNag 3 u-1\n", dependencyNag(task));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(dependencyChainBroken(task));
  EXPECT_EQ("# chain broken\n", testing::internal::GetCapturedStdout());
}

// ---------------------------------------------------------------------------
// Dependencies by working-set ID, through the database of the context.

class DependencyById : public ::testing::Test {
 protected:
  // The pending file holds the given tasks as lines 1, 2, ...; they get
  // those IDs when loaded.
  void load(const std::vector<Task>& stored) {
    std::string file;
    for (const Task& task : stored) task.composeF4(file);
    writeTextFile(mDir.file("pending.data"), file);
    context.tdb.clear();
    context.tdb.location(mDir.path());
    lockAndLoadPending(context.tdb, false);
  }
  void TearDown() override {
    context.tdb.unlock();
    context.tdb.clear();
  }

  static std::string failure(Task& task, int id) {
    return thrownText([&] { task.addDependency(id); }, "accepted");
  }

  ScopedTempDir mDir;
};

TEST_F(DependencyById, AddingChecksSelfUnknownRepeatsAndCycles) {
  load({make("u1"), make("u2"), make("u3"), make("u4"), make("u5", "u6"), make("u6", "u5")});

  Task fresh = make("new");
  EXPECT_EQ("A task cannot be dependent on itself.", failure(fresh, 0));
  EXPECT_EQ("Could not create a dependency on task 99 - not found.", failure(fresh, 99));
  EXPECT_EQ("Could not create a dependency on task -3 - not found.", failure(fresh, -3));
  EXPECT_EQ("accepted", failure(fresh, 2));
  EXPECT_EQ("Task 0 already depends on task 2.", failure(fresh, 2));
  EXPECT_EQ("u2", fresh.get("depends"));

  // T1 on T2 and T3, T2 on T3, T3 on T4, the link T1 -> T3 added last.
  Task t1 = make("u1"), t2 = make("u2"), t3 = make("u3"), t4 = make("u4");
  t1.id = 1, t2.id = 2, t3.id = 3, t4.id = 4;
  EXPECT_EQ("A task cannot be dependent on itself.", failure(t1, 1));
  EXPECT_EQ("accepted", failure(t2, 3));
  EXPECT_EQ("accepted", failure(t3, 4));
  EXPECT_EQ("accepted", failure(t1, 2));
  EXPECT_EQ("Task 1 already depends on task 2.", failure(t1, 2));
  context.tdb.update(t2);
  context.tdb.update(t3);
  context.tdb.commit();
  load({t1, t2, t3, t4, make("u5", "u6"), make("u6", "u5")});
  EXPECT_EQ("accepted", failure(t1, 3));
  EXPECT_EQ("u2,u3", t1.get("depends"));

  // The cycle is refused, and the new entry stays in memory.
  context.tdb.update(t1);
  context.tdb.commit();
  load({t1, t2, t3, t4, make("u5", "u6"), make("u6", "u5")});
  EXPECT_EQ("Circular dependency detected and disallowed.", failure(t4, 1));
  EXPECT_EQ("u1", t4.get("depends"));

  // Leading into a stored cycle is refused too.
  Task t7 = make("u7");
  EXPECT_EQ("Circular dependency detected and disallowed.", failure(t7, 5));
}

TEST_F(DependencyById, RemovingAndListingById) {
  load({make("u1", "u2,done-uuid"), make("u2")});
  Task t1 = make("u1", "u2,done-uuid");

  std::vector<int> ids{42};
  t1.getDependencies(ids);
  EXPECT_EQ((std::vector<int>{2, 0}), ids);

  EXPECT_EQ("Could not find a UUID for id 99.", thrownText([&] { t1.removeDependency(99); }));
  t1.removeDependency(1);  // a UUID that is not there: nothing happens
  EXPECT_EQ("u2,done-uuid", t1.get("depends"));
  t1.removeDependency(2);
  EXPECT_EQ("done-uuid", t1.get("depends"));
  t1.removeDependency("done-uuid");
  EXPECT_TRUE(t1.has("depends"));
  EXPECT_EQ("", t1.get("depends"));
}

TEST_F(DependencyById, BlockingLooksAtThePendingFile) {
  load({make("u1", "u2"), make("u2"), make("u3", "u2", "completed"), make("u4", "u3", "deleted")});
  EXPECT_TRUE(dependencyIsBlocking(make("u2")));
  EXPECT_FALSE(dependencyIsBlocking(make("u3")));
  EXPECT_FALSE(dependencyIsBlocking(make("u1")));
  EXPECT_TRUE(dependencyIsCircular(make("u2", "u1")));
  // The cycle walk takes every task of the pending file, completed ones too.
  EXPECT_TRUE(dependencyIsCircular(make("u2", "u3")));
  EXPECT_FALSE(dependencyIsCircular(make("u2", "u9")));

  // Urgency adds the blocking weight for a task another one waits for.
  context.config.clear();
  context.config.setDefaults();
  Task blocking = make("u2");
  Task free = make("u9");
  EXPECT_EQ(free.urgency() + 9.0, blocking.urgency());
  context.config.clear();
}

// The rules ask whichever database they were handed, and none without one.
TEST(DependencyDatabase, TheRulesAskTheDatabaseTheyAreHanded) {
  struct Handed : DependencyDatabase {
    std::vector<Task> pending{make("u1", "u2"), make("u2")};
    std::string uuid(int id) const override { return id == 2 ? "u2" : ""; }
    int id(const std::string& uuid) const override { return uuid == "u2" ? 2 : 0; }
    const std::vector<Task>& getAllPending() const override { return pending; }
  } handed;

  setDependencyDatabase(&handed);
  Task task = make("u3");
  task.addDependency(2);
  EXPECT_EQ("u2", task.get("depends"));
  EXPECT_TRUE(dependencyIsBlocking(make("u2")));
  EXPECT_EQ(2, dependencyIdOf("u2"));

  setDependencyDatabase(nullptr);
  EXPECT_FALSE(dependencyIsBlocking(make("u2")));
  EXPECT_EQ("", dependencyUuidOf(2));
  EXPECT_EQ(0, dependencyIdOf("u2"));
  setDependencyDatabase(&context.tdb);
}

}  // namespace
