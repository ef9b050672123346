#include "progress.h"

#include <sstream>
#include <vector>

#include "Context.h"
#include "Task.h"

extern Context context;

namespace {

// What one task adds to its project's counts: pending and waiting tasks
// remain, as does one of a status that reads as pending (Task::textToStatus
// takes any it does not know so), completed ones are done; deleted tasks
// and recurring templates count nothing.  Compared as they stand, since a
// long history counts thousands.
void countTask(std::string_view status, int& count_pending, int& count_done) {
  static const std::string completed = Task::statusToText(Task::completed);
  static const std::string deleted = Task::statusToText(Task::deleted);
  static const std::string recurring = Task::statusToText(Task::recurring);
  if (status == completed)
    ++count_done;
  else if (status != deleted && status != recurring)
    ++count_pending;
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

  const Counts& pending = pendingOf(project);
  int left = pending.left;
  int done = pending.done;
  auto total = mTotals.find(project);
  if (total != mTotals.end()) {
    left += total->second.left;
    done += total->second.done;
  }
  const Counts& completed = completedOf(project);
  left += completed.left;
  done += completed.done;
  // A task that was not queued is left out of its own message, as its
  // queued version would have stood in for the stored one.
  const std::string& uuid = task.value("uuid");
  if (mQueued.find(uuid) == mQueued.end()) {
    auto leaveOut = [&](std::string_view stored, const Counts& counts) {
      if (stored != project) return;
      left -= counts.left;
      done -= counts.done;
    };
    forPending(uuid, leaveOut);
    forCompleted(uuid, leaveOut);
  }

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
void ProjectProgress::forPending(std::string_view uuid, F f) {
  PendingView& view = context.tdb.pendingView();
  auto visit = [&](std::size_t position) {
    const StoredFacts facts = view.facts(position);
    Counts counts;
    countTask(facts.status, counts.left, counts.done);
    f(facts.project, counts);
  };
  const std::size_t size = view.size();
  if (mPendingLookups++ == 0) {
    // One lookup (that of done or a modification of one task) is cheaper
    // as a pass than as an index.
    for (std::size_t i = 0; i < size; ++i)
      if (view.facts(i).uuid == uuid) visit(i);
    return;
  }
  if (mPendingByUuid.empty()) {
    mPendingByUuid.reserve(size);
    for (std::size_t i = 0; i < size; ++i) mPendingByUuid.emplace(view.facts(i).uuid, i);
  }
  auto range = mPendingByUuid.equal_range(uuid);
  for (auto i = range.first; i != range.second; ++i) visit(i->second);
}

ProjectProgress::Counts& ProjectProgress::completedOf(std::string_view project) {
  auto found = mCompleted.find(project);
  if (found != mCompleted.end()) return found->second;
  // Searched before the entry is made: a line that cannot be read throws.
  const auto& stored = context.tdb.completedSearch().withProject(project);
  found = mCompleted.emplace(std::string(project), Counts()).first;
  mCompletedFacts.emplace_back(&found->first, &stored);
  Counts& counts = found->second;
  for (const auto& facts : stored) {
    if (mCompletedIndexed) mCompletedByUuid.emplace(facts.uuid, std::make_pair(&found->first, &facts));
    if (!mStandingIn.empty() && mStandingIn.count(facts.uuid)) continue;
    countTask(facts.status, counts.left, counts.done);
  }
  return counts;
}

template <class F>
void ProjectProgress::forCompleted(std::string_view uuid, F f) {
  if (!mCompletedIndexed) {
    for (const auto& list : mCompletedFacts)
      for (const auto& facts : *list.second)
        mCompletedByUuid.emplace(facts.uuid, std::make_pair(list.first, &facts));
    mCompletedIndexed = true;
  }
  auto range = mCompletedByUuid.equal_range(uuid);
  for (auto i = range.first; i != range.second; ++i) {
    Counts counts;
    countTask(i->second.second->status, counts.left, counts.done);
    f(*i->second.first, counts);
  }
}

void ProjectProgress::reset() {
  mNewSeen = 0;
  mModifiedSeen = 0;
  mTotals.clear();
  mPending.clear();
  mAllPendingCounted = false;
  mCompleted.clear();
  mCompletedFacts.clear();
  mCompletedIndexed = false;
  mCompletedByUuid.clear();
  mQueued.clear();
  mStandingIn.clear();
  mPendingLookups = 0;
  mPendingByUuid.clear();
}

void ProjectProgress::takeQueued(const Task& task, bool isNew) {
  auto take = [](Totals& totals, std::string_view project, const Counts& counts, int sign) {
    if (project.empty()) return;
    auto total = totals.find(project);
    if (total == totals.end()) total = totals.emplace(std::string(project), Counts()).first;
    total->second.left += sign * counts.left;
    total->second.done += sign * counts.done;
  };

  const std::string& uuid = task.value("uuid");
  auto queued = mQueued.find(uuid);
  if (queued != mQueued.end()) {
    take(mTotals, queued->second.project, queued->second.counts, -1);
  } else {
    queued = mQueued.emplace(uuid, Entry()).first;
    // The database refuses a new task whose uuid is in use, so only a
    // change can stand in for a stored task.
    if (!isNew) {
      mStandingIn.insert(queued->first);
      forPending(uuid, [&](std::string_view project, const Counts& counts) {
        take(mTotals, project, counts, -1);
      });
      // The completed ones of the projects counted so far; those of the
      // others are left out when they are counted.
      if (!mCompletedFacts.empty())
        forCompleted(uuid, [&](std::string_view project, const Counts& counts) {
          take(mCompleted, project, counts, -1);
        });
    }
  }

  Entry& entry = queued->second;
  entry.project = task.get("project");
  entry.counts = Counts();
  countTask(task.value("status"), entry.counts.left, entry.counts.done);
  take(mTotals, entry.project, entry.counts, 1);
}

void ProjectProgress::catchUp() {
  TDB& tdb = context.tdb;

  // A commit empties the queues and changes the stored lists: count
  // everything afresh after one.
  if (tdb.getAllNew().size() < mNewSeen || tdb.getAllModified().size() < mModifiedSeen) reset();

  // Reads the pending files where this run has not yet; a line that cannot
  // be read throws here.
  tdb.pendingView().read();

  // New tasks before changes: a task queued new and then changed counts by
  // its change.
  const auto& added = tdb.getAllNew();
  for (; mNewSeen < added.size(); ++mNewSeen) takeQueued(added[mNewSeen], true);

  const auto& modified = tdb.getAllModified();
  for (; mModifiedSeen < modified.size(); ++mModifiedSeen) takeQueued(modified[mModifiedSeen], false);
}

const ProjectProgress::Counts& ProjectProgress::pendingOf(std::string_view project) {
  static const Counts none;
  auto found = mPending.find(project);
  if (found != mPending.end()) return found->second;
  if (mAllPendingCounted) return none;

  // A command reports on the projects of the few tasks it changes; past a
  // few projects, one pass over every task is cheaper than a pass for each.
  const std::size_t kProjectsPassedAlone = 8;
  PendingView& view = context.tdb.pendingView();
  const std::size_t size = view.size();
  if (mPending.size() < kProjectsPassedAlone) {
    Counts& counts = mPending.emplace(std::string(project), Counts()).first->second;
    for (std::size_t i = 0; i < size; ++i) {
      const StoredFacts facts = view.facts(i);
      if (facts.project == project) countTask(facts.status, counts.left, counts.done);
    }
    return counts;
  }
  mPending.clear();
  for (std::size_t i = 0; i < size; ++i) {
    const StoredFacts facts = view.facts(i);
    if (facts.project.empty()) continue;
    auto total = mPending.find(facts.project);
    if (total == mPending.end()) total = mPending.emplace(std::string(facts.project), Counts()).first;
    countTask(facts.status, total->second.left, total->second.done);
  }
  mAllPendingCounted = true;
  found = mPending.find(project);
  return found != mPending.end() ? found->second : none;
}
