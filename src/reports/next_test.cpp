/*
 * Feeds gatherNextTasks small lists built in memory and compares the tasks that come back, mostly
 * as IDs in order. The clock is fixed and due dates are given as offsets from it, so the seven-day
 * boundary can be hit to the second. The fixture sets a limit of two per project, which some tests
 * replace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Context.h"
#include "Date.h"
#include "Task.h"
#include "next.h"
#include "testutil.h"

extern Context context;

namespace {

const time_t kNow = 1700000000;

// dueOffset counts only when due is true; otherwise the task has no due date at all.
Task task(int id, const std::string& project, const std::string& priority,
          long dueOffset = 0, bool due = false) {
  Task t;
  t.id = id;
  t.set("description", "task " + std::to_string(id));
  if (!project.empty()) t.set("project", project);
  if (!priority.empty()) t.set("priority", priority);
  if (due) t.set("due", std::to_string(kNow + dueOffset));
  return t;
}

std::vector<int> ids(const std::vector<Task>& tasks) {
  std::vector<int> out;
  for (const Task& t : tasks) out.push_back(t.id);
  return out;
}

class NextTest : public ::testing::Test {
 protected:
  void SetUp() override { context.config.set("next", "2"); }

  ScopedNow now{kNow};
};

TEST_F(NextTest, TakesByUrgencyClassWithinTheProjectLimit) {
  std::vector<Task> tasks = {
      task(1, "home", "", 0, false),
      task(2, "home", "L"),
      task(3, "home", "H"),
      task(4, "home", "", 86400, true),
  };
  gatherNextTasks(tasks);
  // Task 4 is due in one day and goes first, then 3 for its H; home is then full, so 2 and 1 drop
  // out.
  EXPECT_EQ((std::vector<int>{4, 3}), ids(tasks));
}

TEST_F(NextTest, PassOrder) {
  context.config.set("next", "10");
  std::vector<Task> tasks = {
      task(1, "p", ""),
      task(2, "p", "", 30 * 86400, true),
      task(3, "p", "L"),
      task(4, "p", "L", 30 * 86400, true),
      task(5, "p", "M"),
      task(6, "p", "M", 30 * 86400, true),
      task(7, "p", "H"),
      task(8, "p", "H", 30 * 86400, true),
      task(9, "p", "L", 7 * 86400 - 1, true),
      // Exactly seven days away is not "soon".
      task(10, "p", "", 7 * 86400, true),
  };
  gatherNextTasks(tasks);
  // 10 follows 2: both are due without priority, and input order decides.
  EXPECT_EQ((std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 10, 1}), ids(tasks));
}

TEST_F(NextTest, ProjectsCountApart) {
  std::vector<Task> tasks = {
      task(1, "", "H"), task(2, "", "H"), task(3, "", "H"),
      task(4, "a", ""), task(5, "a", ""), task(6, "a", ""),
  };
  gatherNextTasks(tasks);
  // The tasks without a project have a limit of their own, so 3 and 6 are left out.
  EXPECT_EQ((std::vector<int>{1, 2, 4, 5}), ids(tasks));
}

TEST_F(NextTest, LimitZeroAndCompletedIds) {
  std::vector<Task> tasks = {task(0, "a", "H"), task(0, "b", "M"), task(0, "c", "")};
  std::vector<Task> copy = tasks;
  gatherNextTasks(copy);
  // Tasks of the completed file all carry ID 0, so one of them is taken.
  ASSERT_EQ(1u, copy.size());
  EXPECT_EQ("a", copy[0].get("project"));

  context.config.set("next", "0");
  gatherNextTasks(tasks);
  EXPECT_TRUE(tasks.empty());
}

}  // namespace
