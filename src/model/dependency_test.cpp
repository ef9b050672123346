#include "dependency.h"

#include <gtest/gtest.h>

#include "Task.h"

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

}  // namespace
