#include "progress.h"

#include <sstream>
#include <vector>

#include "Context.h"
#include "Task.h"

extern Context context;

namespace {

// What one task adds to its project's counts: pending and waiting tasks
// remain, completed ones are done; deleted tasks and recurring templates
// count nothing.
const std::string& valueOf(const Task& task, const std::string& name) {
  static const std::string none;
  auto it = task.find(name);
  return it == task.end() ? none : it->second.value();
}

void countTask(const Task& task, int& count_pending, int& count_done) {
  switch (Task::textToStatus(valueOf(task, "status"))) {
    case Task::pending:
    case Task::waiting:
      ++count_pending;
      break;
    case Task::completed:
      ++count_done;
      break;
    default:
      break;
  }
}

}  // namespace

std::string onProjectChange(const Task& task, bool scope) {
  ProjectProgress progress;
  return progress.message(task, scope);
}

std::string onProjectChange(const Task& before, const Task& after) {
  ProjectProgress progress;
  return progress.message(before, after);
}

std::string ProjectProgress::message(const Task& before, const Task& after) {
  std::string text = message(before, true);
  return text + message(after, true);
}

// The counts equal those of loading every task (the stored pending tasks,
// the queued new ones, the completed ones) and counting them with the task's
// own uuid skipped, then counting the queued new and changed tasks again
// without a skip.  So a queued new task counts twice in the message of
// another task of its project, as it always has.
std::string ProjectProgress::message(const Task& task, bool scope) {
  const std::string project = task.get("project");
  if (project.empty()) return "";

  std::ostringstream out;
  if (scope) out << "The scope of project '" << project << "' has changed.  ";

  catchUp();

  int left = 0;
  int done = 0;
  auto add = [&](const std::map<std::string, Counts>& counts, int times) {
    auto found = counts.find(project);
    if (found == counts.end()) return;
    left += times * found->second.left;
    done += times * found->second.done;
  };
  auto skip = [&](const std::unordered_multimap<std::string_view, Entry>& byUuid) {
    auto range = byUuid.equal_range(valueOf(task, "uuid"));
    for (auto i = range.first; i != range.second; ++i)
      if (i->second.project == project) {
        left -= i->second.counts.left;
        done -= i->second.counts.done;
      }
  };

  add(mStored, 1);
  skip(mStoredByUuid);
  // Once among the loaded tasks (less the task itself), once as queued.
  add(mNew, 2);
  skip(mNewByUuid);
  add(mModified, 1);

  out << "Project '" << project << "' ";
  const int total = done + left;
  if (total > 0)
    out << "is " << static_cast<long long>(done) * 100 / total << "% complete (" << left << " of " << total
        << " tasks remaining).";
  else
    out << "has no remaining or completed tasks.";
  out << "\n";
  return out.str();
}

void ProjectProgress::catchUp() {
  TDB& tdb = context.tdb;

  // A commit empties the queues and changes the stored lists: count
  // everything afresh after one.
  if (tdb.getAllNew().size() < mNewSeen || tdb.getAllModified().size() < mModifiedSeen) {
    mNewSeen = 0;
    mModifiedSeen = 0;
    mNew.clear();
    mModified.clear();
    mNewByUuid.clear();
    mStored.clear();
    mStoredByUuid.clear();
    mStoredCounted = false;
  }

  auto record = [](const Task& task, std::map<std::string, Counts>& counts,
                   std::unordered_multimap<std::string_view, Entry>* byUuid) {
    const std::string& project = valueOf(task, "project");
    if (project.empty()) return;
    Entry entry{project, Counts()};
    countTask(task, entry.counts.left, entry.counts.done);
    auto total = counts.find(project);
    if (total == counts.end()) total = counts.emplace(project, Counts()).first;
    total->second.left += entry.counts.left;
    total->second.done += entry.counts.done;
    if (byUuid) byUuid->emplace(valueOf(task, "uuid"), entry);
  };

  if (!mStoredCounted) {
    // Reads the pending and completed files where this run has not yet;
    // a line that cannot be read throws here.
    const std::vector<Task>& pending = tdb.pending();
    const std::vector<Task>& completed = tdb.completed();
    mStoredByUuid.reserve(pending.size() + completed.size());
    for (const auto& task : pending) record(task, mStored, &mStoredByUuid);
    for (const auto& task : completed) record(task, mStored, &mStoredByUuid);
    mStoredCounted = true;
  }

  const auto& added = tdb.getAllNew();
  for (; mNewSeen < added.size(); ++mNewSeen) record(added[mNewSeen], mNew, &mNewByUuid);

  const auto& modified = tdb.getAllModified();
  for (; mModifiedSeen < modified.size(); ++mModifiedSeen)
    record(modified[mModifiedSeen], mModified, nullptr);
}
