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
void countTask(std::string_view status, int& count_pending, int& count_done) {
  switch (Task::textToStatus(std::string(status))) {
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

std::string ProjectProgress::message(const Task& task, bool scope) {
  const std::string project = task.get("project");
  if (project.empty()) return "";

  std::ostringstream out;
  if (scope) out << "The scope of project '" << project << "' has changed.  ";

  catchUp();

  int left = 0;
  int done = 0;
  auto total = mTotals.find(project);
  if (total != mTotals.end()) {
    left = total->second.left;
    done = total->second.done;
  }
  // A task that was not queued is left out of its own message, as its
  // queued version would have stood in for the stored one.
  if (mQueued.find(task.get("uuid")) == mQueued.end())
    forStored(task.value("uuid"), [&](std::string_view stored, const Counts& counts) {
      if (stored != project) return;
      left -= counts.left;
      done -= counts.done;
    });

  out << "Project '" << project << "' ";
  const int all = done + left;
  if (all > 0)
    out << "is " << static_cast<long long>(done) * 100 / all << "% complete (" << left << " of "
        << all << " tasks remaining).";
  else
    out << "has no remaining or completed tasks.";
  out << "\n";
  return out.str();
}

template <class F>
void ProjectProgress::forStored(std::string_view uuid, F f) {
  if (!mStoredFacts) return;
  auto visit = [&](const StoredFacts& facts) {
    Counts counts;
    countTask(facts.status, counts.left, counts.done);
    f(facts.project, counts);
  };
  if (mStoredLookups++ == 0) {
    // One lookup (that of done or a modification of one task) is cheaper
    // as a pass than as an index.
    for (const auto& facts : *mStoredFacts)
      if (facts.uuid == uuid) visit(facts);
    return;
  }
  if (mStoredByUuid.empty()) {
    mStoredByUuid.reserve(mStoredFacts->size());
    for (const auto& facts : *mStoredFacts) mStoredByUuid.emplace(facts.uuid, &facts);
  }
  auto range = mStoredByUuid.equal_range(uuid);
  for (auto i = range.first; i != range.second; ++i) visit(*i->second);
}

void ProjectProgress::reset() {
  mNewSeen = 0;
  mModifiedSeen = 0;
  mTotals.clear();
  mQueued.clear();
  mStoredFacts = nullptr;
  mStoredLookups = 0;
  mStoredByUuid.clear();
  mStoredCounted = false;
}

void ProjectProgress::takeQueued(const Task& task, bool isNew) {
  auto take = [this](std::string_view project, const Counts& counts, int sign) {
    if (project.empty()) return;
    auto total = mTotals.find(project);
    if (total == mTotals.end()) total = mTotals.emplace(std::string(project), Counts()).first;
    total->second.left += sign * counts.left;
    total->second.done += sign * counts.done;
  };

  const std::string& uuid = task.value("uuid");
  auto queued = mQueued.find(uuid);
  if (queued != mQueued.end()) {
    take(queued->second.project, queued->second.counts, -1);
  } else {
    // The database refuses a new task whose uuid is in use, so only a
    // change can stand in for a stored task.
    if (!isNew)
      forStored(uuid, [&](std::string_view project, const Counts& counts) {
        take(project, counts, -1);
      });
    queued = mQueued.emplace(uuid, Entry()).first;
  }

  Entry& entry = queued->second;
  entry.project = task.get("project");
  entry.counts = Counts();
  countTask(task.value("status"), entry.counts.left, entry.counts.done);
  take(entry.project, entry.counts, 1);
}

void ProjectProgress::catchUp() {
  TDB& tdb = context.tdb;

  // A commit empties the queues and changes the stored lists: count
  // everything afresh after one.
  if (tdb.getAllNew().size() < mNewSeen || tdb.getAllModified().size() < mModifiedSeen) reset();

  if (!mStoredCounted) {
    // Reads the pending and completed files where this run has not yet;
    // a line that cannot be read throws here.
    const auto& stored = tdb.pendingView().withCompleted();
    for (const auto& facts : stored) {
      if (facts.project.empty()) continue;
      auto total = mTotals.find(facts.project);
      if (total == mTotals.end()) total = mTotals.emplace(std::string(facts.project), Counts()).first;
      countTask(facts.status, total->second.left, total->second.done);
    }
    mStoredFacts = &stored;
    mStoredCounted = true;
  }

  // New tasks before changes: a task queued new and then changed counts by
  // its change.
  const auto& added = tdb.getAllNew();
  for (; mNewSeen < added.size(); ++mNewSeen) takeQueued(added[mNewSeen], true);

  const auto& modified = tdb.getAllModified();
  for (; mModifiedSeen < modified.size(); ++mModifiedSeen) takeQueued(modified[mModifiedSeen], false);
}
