// The project progress message: how complete a task's project is and how
// many of its tasks remain, counted over the stored tasks and the changes
// queued in the database since the lock.
#ifndef PLOVIK_PROGRESS_H
#define PLOVIK_PROGRESS_H

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CompletedSearch.h"
#include "PendingView.h"

class Task;

// "The scope of project 'P' has changed.  " (with `scope`), then
// "Project 'P' is N% complete (L of T tasks remaining).\n"; "" for a task
// without a project.  A project without a counted task reads
// "Project 'P' has no remaining or completed tasks.\n".
//
// Each call loads every task.  A command that reports on many tasks in one
// run uses a ProjectProgress instead, which gives the same texts.
std::string onProjectChange(const Task& task, bool scope = true);
// The message for `before`, then the one for `after`, both with `scope`.
std::string onProjectChange(const Task& before, const Task& after);

// The counts behind the message for one command run, between its lock and
// its commit.  Every task counts once, in its latest state: a queued change
// or new task stands in for the stored version of the same uuid, and a task
// queued twice counts by its last version.  The stored tasks are counted
// only for the projects asked about: the pending ones by a pass over their
// scanned facts (all projects in one pass past the first eight), the
// completed ones by a search of the completed files (CompletedSearch).  Each later message
// takes in only what was queued since the one before.
class ProjectProgress {
 public:
  ProjectProgress() = default;
  ProjectProgress(const ProjectProgress&) = delete;
  ProjectProgress& operator=(const ProjectProgress&) = delete;

  std::string message(const Task& task, bool scope = true);
  std::string message(const Task& before, const Task& after);

 private:
  struct Counts {
    int left = 0;
    int done = 0;
  };
  struct Entry {
    std::string project;
    Counts counts;
  };
  using Totals = std::map<std::string, Counts, std::less<>>;

  void reset();
  void catchUp();
  // What the stored pending tasks of `project` count: counted at the first
  // call by a pass that looks at that project alone, or, from the ninth
  // project on, by one pass that counts every project.
  const Counts& pendingOf(std::string_view project);
  // Counts one queued version of a task in place of what its uuid counted
  // so far.
  void takeQueued(const Task& task, bool isNew);
  // Calls `f` with the project and counts of every stored pending task with
  // this uuid.
  template <class F>
  void forPending(std::string_view uuid, F f);
  // What the stored completed tasks of `project` count, less those a queued
  // change stands in for; searched at the first call.
  Counts& completedOf(std::string_view project);
  // Calls `f` with the project and counts of every stored completed task
  // with this uuid in the projects counted so far.
  template <class F>
  void forCompleted(std::string_view uuid, F f);

  std::size_t mNewSeen = 0;
  std::size_t mModifiedSeen = 0;
  // Per project: what the queued versions add to the stored pending tasks'
  // counts, less the stored tasks that a queued change stands in for.
  Totals mTotals;
  // Per project counted so far: the stored pending tasks; every project
  // once mAllPendingCounted.
  Totals mPending;
  bool mAllPendingCounted = false;
  // Per project asked about: its stored completed tasks, counted the same
  // way, and the tasks themselves.  They are indexed by uuid at the first
  // lookup, which few commands make.
  Totals mCompleted;
  std::vector<std::pair<const std::string*, const CompletedSearch::Found*>> mCompletedFacts;
  bool mCompletedIndexed = false;
  std::unordered_multimap<std::string_view, std::pair<const std::string*, const StoredFacts*>>
      mCompletedByUuid;
  // What the latest queued version of each queued uuid counts.
  std::unordered_map<std::string, Entry> mQueued;
  // The uuids of mQueued whose first queued version was a change, which
  // stands in for every stored task of its uuid; a new task stands in for
  // none.
  std::unordered_set<std::string_view> mStandingIn;
  // The stored pending tasks are indexed by uuid at the second lookup; the
  // first looks through them.
  int mPendingLookups = 0;
  std::unordered_multimap<std::string_view, std::size_t> mPendingByUuid;
};

#endif
