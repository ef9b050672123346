#include "progress.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "Filter.h"
#include "Task.h"
#include "commandtest.h"

namespace {

class ProgressTest : public CommandTest {
 protected:
  static Task withProject(int n, const std::string& project, Task::status status) {
    Task task;
    task.set("uuid", testUuid(n));
    task.set("description", "t" + std::to_string(n));
    task.set("entry", "1700000000");
    task.set("project", project);
    task.setStatus(status);
    return task;
  }

  // The counting from scratch: every task once, in its latest state (the
  // last queued version of its uuid, else the stored one); the task itself
  // counts only by a queued version.
  static std::string reference(const Task& task, bool scope) {
    const std::string project = task.get("project");
    if (project.empty()) return "";
    std::vector<Task> all;
    Filter none;
    context.tdb.load(all, none);
    std::map<std::string, Task> latest;
    std::vector<Task> stored;
    std::set<std::string> queued;
    for (const auto* list : {&context.tdb.getAllNew(), &context.tdb.getAllModified()})
      for (const auto& t : *list) {
        latest[t.get("uuid")] = t;
        queued.insert(t.get("uuid"));
      }
    for (const auto& t : all)
      if (!queued.count(t.get("uuid")) && t.get("uuid") != task.get("uuid")) stored.push_back(t);
    int left = 0, done = 0;
    auto count = [&](const Task& t) {
      if (t.get("project") != project) return;
      if (t.getStatus() == Task::pending || t.getStatus() == Task::waiting) ++left;
      if (t.getStatus() == Task::completed) ++done;
    };
    for (const auto& t : stored) count(t);
    for (const auto& entry : latest) count(entry.second);
    std::ostringstream out;
    if (scope) out << "The scope of project '" << project << "' has changed.  ";
    out << "Project '" << project << "' ";
    if (done + left)
      out << "is " << done * 100 / (done + left) << "% complete (" << left << " of "
          << done + left << " tasks remaining).\n";
    else
      out << "has no remaining or completed tasks.\n";
    return out.str();
  }
};

TEST_F(ProgressTest, NoProjectGivesNothingAndReadsNoFile) {
  // A pending file that cannot be read would throw if it were loaded.
  storePending("[this is no task line\n");
  context.tdb.lock(false);
  EXPECT_EQ("", onProjectChange(Task(), true));
  EXPECT_EQ("", onProjectChange(Task(), Task()));
}

TEST_F(ProgressTest, CountsDoneAndLeftOnOneLine) {
  storePending(taskLine(1, "a", "project:\"home\"") + taskLine(2, "w", "project:\"home\"", "waiting") +
               taskLine(3, "d", "project:\"home\"", "deleted") +
               taskLine(4, "r", "project:\"home\"", "recurring") +
               taskLine(5, "other", "project:\"Home\""));
  storeCompleted(taskLine(6, "c1", "project:\"home\"", "completed") +
                 taskLine(7, "c2", "project:\"home\"", "completed"));
  context.tdb.lock(false);

  // The task itself: its stored version is skipped, the queued one counts.
  Task done = withProject(1, "home", Task::completed);
  context.tdb.update(done);
  EXPECT_EQ(
      "The scope of project 'home' has changed.  "
      "Project 'home' is 75% complete (1 of 4 tasks remaining).\n",
      onProjectChange(done, true));
  EXPECT_EQ("Project 'home' is 75% complete (1 of 4 tasks remaining).\n",
            onProjectChange(done, false));
}

TEST_F(ProgressTest, TwoThirdsTruncates) {
  storeCompleted(taskLine(1, "c1", "project:\"p\"", "completed") +
                 taskLine(2, "c2", "project:\"p\"", "completed"));
  context.tdb.lock(false);
  Task added = withProject(3, "p", Task::pending);
  context.tdb.add(added);
  EXPECT_EQ("Project 'p' is 66% complete (1 of 3 tasks remaining).\n",
            onProjectChange(added, false));
}

TEST_F(ProgressTest, AProjectWithoutCountedTasksNeedsNoDivision) {
  storePending(taskLine(1, "gone", "project:\"p\""));
  context.tdb.lock(false);
  Task gone = withProject(1, "p", Task::deleted);
  context.tdb.update(gone);
  EXPECT_EQ(
      "The scope of project 'p' has changed.  Project 'p' has no remaining or completed tasks.\n",
      onProjectChange(gone, true));
}

TEST_F(ProgressTest, BeforeAndAfterGiveBothProjects) {
  storePending(taskLine(1, "a", "project:\"old\"") + taskLine(2, "b", "project:\"old\""));
  context.tdb.lock(false);
  Task before = withProject(1, "old", Task::pending);
  Task after = withProject(1, "new", Task::pending);
  context.tdb.update(after);
  EXPECT_EQ(
      "The scope of project 'old' has changed.  "
      "Project 'old' is 0% complete (1 of 1 tasks remaining).\n"
      "The scope of project 'new' has changed.  "
      "Project 'new' is 0% complete (1 of 1 tasks remaining).\n",
      onProjectChange(before, after));
}

// Each task counts once: a queued new task is not counted again among the
// loaded ones, a queued change stands in for the stored version, and a task
// queued twice counts by its last version.
TEST_F(ProgressTest, EveryTaskCountsOnceWhateverWasQueuedBefore) {
  storePending(taskLine(1, "a", "project:\"p\"") + taskLine(2, "b", "project:\"p\"") +
               taskLine(3, "c", "project:\"p\""));
  context.tdb.lock(false);
  ProjectProgress progress;

  Task first = withProject(1, "p", Task::completed);
  context.tdb.update(first);
  EXPECT_EQ("Project 'p' is 33% complete (2 of 3 tasks remaining).\n",
            progress.message(first, false));
  Task second = withProject(2, "p", Task::completed);
  context.tdb.update(second);
  EXPECT_EQ("Project 'p' is 66% complete (1 of 3 tasks remaining).\n",
            progress.message(second, false));
  // The same task changed again (it is in two selected tasks' families).
  Task again = withProject(2, "p", Task::pending);
  context.tdb.update(again);
  EXPECT_EQ("Project 'p' is 33% complete (2 of 3 tasks remaining).\n",
            progress.message(again, false));
  EXPECT_EQ(progress.message(again, false), onProjectChange(again, false));

  Task added = withProject(4, "p", Task::pending);
  context.tdb.add(added);
  Task added2 = withProject(5, "p", Task::pending);
  context.tdb.add(added2);
  EXPECT_EQ("Project 'p' is 20% complete (4 of 5 tasks remaining).\n",
            progress.message(added2, false));
  EXPECT_EQ("Project 'p' is 20% complete (4 of 5 tasks remaining).\n",
            onProjectChange(added2, false));
}

// One run's counter, fed as a command feeds it, gives the texts of the
// counting from scratch after every queued change.
TEST_F(ProgressTest, ARunCounterMatchesCountingAfresh) {
  std::string lines;
  for (int n = 1; n <= 12; ++n)
    lines += taskLine(n, "t", "project:\"p" + std::to_string(n % 3) + "\"",
                      n % 4 == 0 ? "waiting" : "pending");
  storePending(lines);
  storeCompleted(taskLine(20, "c", "project:\"p1\"", "completed"));
  context.tdb.lock(false);

  ProjectProgress progress;
  for (int n = 1; n <= 12; ++n) {
    const std::string project = "p" + std::to_string(n % 3);
    Task before = withProject(n, project, Task::pending);
    Task after = withProject(n, n % 2 ? project : "p" + std::to_string((n + 1) % 3),
                             n % 5 ? Task::completed : Task::deleted);
    context.tdb.update(after);
    EXPECT_EQ(reference(before, true) + reference(after, true), progress.message(before, after))
        << n;
    Task copy = withProject(100 + n, project, Task::pending);
    context.tdb.add(copy);
    EXPECT_EQ(reference(copy, n % 2 == 0), progress.message(copy, n % 2 == 0)) << n;
  }
}

// Past the first few projects the stored tasks of every project are counted
// at once: the messages stay those of the counting from scratch, for the
// projects counted alone before and for tasks moved between projects.
TEST_F(ProgressTest, ManyProjectsCountAsFewDo) {
  const int projects = 12;
  std::string lines;
  for (int n = 1; n <= 60; ++n)
    lines += taskLine(n, "t", "project:\"p" + std::to_string(n % projects) + "\"",
                      n % 7 == 0 ? "completed" : "pending");
  storePending(lines);
  context.tdb.lock(false);

  ProjectProgress progress;
  for (int n = 1; n <= 2 * projects; ++n) {
    const std::string project = "p" + std::to_string(n % projects);
    const std::string other = "p" + std::to_string((n * 5) % projects);
    Task before = withProject(n, project, Task::pending);
    Task after = withProject(n, n % 3 ? project : other, Task::completed);
    context.tdb.update(after);
    EXPECT_EQ(reference(before, true) + reference(after, true), progress.message(before, after))
        << n;
  }
}

// Counted from the stored lines without a load, the messages are those of
// the counting from a load: for a stored task (its own line left out, the
// first time by a pass, later by the index) and for a queued one.
TEST_F(ProgressTest, CountsFromTheStoredLinesMatchALoad) {
  std::string lines;
  // A status the program does not know reads as pending.
  const char* statuses[] = {"pending", "waiting", "completed", "deleted", "recurring", "someday"};
  for (int n = 1; n <= 15; ++n)
    lines += taskLine(n, "t", "project:\"p" + std::to_string(n % 2) + "\"", statuses[n % 6]);
  storePending(lines);
  storeCompleted(taskLine(20, "c", "project:\"p1\"", "completed") +
                 taskLine(21, "c", "project:\"p0\"", "completed") +
                 taskLine(22, "c", "project:\"p1\"", "someday"));
  context.tdb.lock(false);

  ProjectProgress progress;
  std::vector<Task> tasks = {withProject(3, "p1", Task::completed),
                             withProject(6, "p0", Task::pending),
                             withProject(21, "p0", Task::pending)};
  for (const auto& task : tasks) {
    const std::string got = progress.message(task, false);
    EXPECT_EQ(reference(task, false), got) << task.get("uuid");
  }
  EXPECT_TRUE(context.tdb.getAllNew().empty());
  Task fresh = withProject(30, "p1", Task::pending);
  context.tdb.add(fresh);
  const std::string got = progress.message(fresh, true);
  EXPECT_EQ(reference(fresh, true), got);
}

// A change of a completed task stands in for its stored line, whether its
// projects were counted before the change was queued or only after.
TEST_F(ProgressTest, AChangedCompletedTaskCountsOnceInEitherProject) {
  storePending(taskLine(1, "a", "project:\"p1\"") + taskLine(2, "b", "project:\"p2\""));
  std::string lines;
  for (int n = 20; n < 26; ++n)
    lines += taskLine(n, "c", "project:\"p" + std::to_string(n % 2 + 1) + "\"",
                      n % 3 ? "completed" : "deleted");
  lines += taskLine(26, "c", "project:\"p3\"", "completed") +
           taskLine(27, "c", "project:\"p3\"", "completed");
  storeCompleted(lines);
  context.tdb.lock(false);

  ProjectProgress progress;
  Task first = withProject(1, "p1", Task::pending);
  EXPECT_EQ(reference(first, false), progress.message(first, false));
  const struct {
    int n;
    const char* before;
    const char* after;
    Task::status status;
  } changes[] = {
      {26, "p3", "p1", Task::pending},  {20, "p1", "p2", Task::pending},
      {21, "p2", "p1", Task::completed},
      {20, "p2", "p3", Task::pending},  {23, "p2", "p3", Task::deleted},
      {24, "p1", "p1", Task::pending},  {2, "p2", "p1", Task::completed},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.n);
    Task before = withProject(c.n, c.before, Task::completed);
    Task after = withProject(c.n, c.after, c.status);
    context.tdb.update(after);
    EXPECT_EQ(reference(before, true) + reference(after, true), progress.message(before, after));
  }
  Task stored = withProject(25, "p2", Task::completed);
  EXPECT_EQ(reference(stored, false), progress.message(stored, false));
}

TEST_F(ProgressTest, AnUnreadableLineReachesTheCaller) {
  storePending("[this is no task line\n");
  context.tdb.lock(false);
  EXPECT_THROW(onProjectChange(withProject(1, "p", Task::pending), true), std::string);
}

}  // namespace
