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
  auto add = [&](const std::map<std::string, Counts, std::less<>>& counts, int times) {
    auto found = counts.find(project);
    if (found == counts.end()) return;
    left += times * found->second.left;
    done += times * found->second.done;
  };
  auto skip = [&](const std::unordered_multimap<std::string_view, Entry>& byUuid) {
    auto range = byUuid.equal_range(task.value("uuid"));
    for (auto i = range.first; i != range.second; ++i)
      if (i->second.project == project) {
        left -= i->second.counts.left;
        done -= i->second.counts.done;
      }
  };

  add(mStored, 1);
  skipStored(task.value("uuid"), project, left, done);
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

void ProjectProgress::skipStored(std::string_view uuid, const std::string& project, int& left,
                                 int& done) {
  if (!mStoredFacts) return;
  if (mStoredLookups++ == 0) {
    // One message (that of add) is cheaper as a pass than as an index.
    for (const auto& facts : *mStoredFacts)
      if (facts.uuid == uuid && facts.project == project) {
        Counts counts;
        countTask(facts.status, counts.left, counts.done);
        left -= counts.left;
        done -= counts.done;
      }
    return;
  }
  if (mStoredLookups == 2) {
    mStoredByUuid.reserve(mStoredFacts->size());
    for (const auto& facts : *mStoredFacts) {
      if (facts.project.empty()) continue;
      Entry entry{facts.project, Counts()};
      countTask(facts.status, entry.counts.left, entry.counts.done);
      mStoredByUuid.emplace(facts.uuid, entry);
    }
  }
  auto range = mStoredByUuid.equal_range(uuid);
  for (auto i = range.first; i != range.second; ++i)
    if (i->second.project == project) {
      left -= i->second.counts.left;
      done -= i->second.counts.done;
    }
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
    mStoredFacts = nullptr;
    mStoredLookups = 0;
    mStoredByUuid.clear();
    mStoredCounted = false;
  }

  auto record = [](std::string_view uuid, std::string_view status, std::string_view project,
                   std::map<std::string, Counts, std::less<>>& counts,
                   std::unordered_multimap<std::string_view, Entry>* byUuid) {
    if (project.empty()) return;
    Entry entry{project, Counts()};
    countTask(status, entry.counts.left, entry.counts.done);
    auto total = counts.find(project);
    if (total == counts.end()) total = counts.emplace(std::string(project), Counts()).first;
    total->second.left += entry.counts.left;
    total->second.done += entry.counts.done;
    if (byUuid) byUuid->emplace(uuid, entry);
  };
  auto recordTask = [&](const Task& task, std::map<std::string, Counts, std::less<>>& counts,
                        std::unordered_multimap<std::string_view, Entry>* byUuid) {
    record(task.value("uuid"), task.value("status"), task.value("project"), counts,
           byUuid);
  };

  if (!mStoredCounted) {
    // Reads the pending and completed files where this run has not yet;
    // a line that cannot be read throws here.
    const auto& stored = tdb.storedFacts();
    for (const auto& facts : stored) record(facts.uuid, facts.status, facts.project, mStored, nullptr);
    mStoredFacts = &stored;
    mStoredCounted = true;
  }

  const auto& added = tdb.getAllNew();
  for (; mNewSeen < added.size(); ++mNewSeen) recordTask(added[mNewSeen], mNew, &mNewByUuid);

  const auto& modified = tdb.getAllModified();
  for (; mModifiedSeen < modified.size(); ++mModifiedSeen)
    recordTask(modified[mModifiedSeen], mModified, nullptr);
}
