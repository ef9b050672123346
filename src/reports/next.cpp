// Selection of the most pressing tasks per project.
#include "next.h"

#include <functional>
#include <map>
#include <set>
#include <string>

#include "Context.h"
#include "Date.h"
#include "Task.h"
#include "values.h"

extern Context context;

void gatherNextTasks(std::vector<Task>& tasks) {
  const int limit = context.config.getInteger("next");
  const time_t soon = Date().toEpoch() + 7 * 86400;

  std::map<std::string, int> perProject;
  std::set<int> taken;
  std::vector<Task> kept;

  auto offer = [&](const Task& task) {
    // A project seen for the first time starts at zero; tasks without a project share one count.
    int& count = perProject[task.get("project")];
    // The limit is tested first, so a refused task is not marked as taken; insert() then fails for
    // an ID already kept by an earlier pass.
    if (count < limit && taken.insert(task.id).second) {
      ++count;
      kept.push_back(task);
    }
  };

  auto hasDue = [](const Task& t) { return t.has("due"); };
  auto pri = [](const Task& t, const char* p) { return t.get("priority") == p; };

  // A task may match several passes, but is kept once at most. The first pass has no lower bound,
  // so overdue tasks count as soon.
  const std::function<bool(const Task&)> passes[] = {
      [&](const Task& t) { return hasDue(t) && storedEpoch(t.get("due")) < soon; },
      [&](const Task& t) { return hasDue(t) && pri(t, "H"); },
      [&](const Task& t) { return pri(t, "H"); },
      [&](const Task& t) { return hasDue(t) && pri(t, "M"); },
      [&](const Task& t) { return pri(t, "M"); },
      [&](const Task& t) { return hasDue(t) && pri(t, "L"); },
      [&](const Task& t) { return pri(t, "L"); },
      [&](const Task& t) { return hasDue(t) && pri(t, ""); },
      [](const Task&) { return true; },
  };

  // Input order decides within a pass.
  for (const auto& test : passes)
    for (const Task& task : tasks)
      if (test(task)) offer(task);

  tasks.swap(kept);
}
