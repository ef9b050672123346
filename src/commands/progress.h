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
#include <vector>

#include "TDB.h"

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
// its commit.  The stored tasks are read and counted once; each later
// message counts only what was queued since the one before.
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
    std::string_view project;
    Counts counts;
  };

  void catchUp();
  // Takes the stored tasks with this uuid and project out of the counts.
  void skipStored(std::string_view uuid, const std::string& project, int& left, int& done);

  bool mStoredCounted = false;
  std::size_t mNewSeen = 0;
  std::size_t mModifiedSeen = 0;
  // Per project: the stored tasks, the queued new ones, the queued changes.
  std::map<std::string, Counts, std::less<>> mStored;
  std::map<std::string, Counts, std::less<>> mNew;
  std::map<std::string, Counts, std::less<>> mModified;
  // What each stored or queued new task adds, by uuid, so that the task a
  // message is about can be left out of the loaded tasks.  The texts are
  // those of the database's stored facts and queued tasks, which hold them
  // in place from the lock to the commit.  The stored tasks are indexed at
  // the second message; the first looks through their facts.
  const std::vector<TDB::StoredFacts>* mStoredFacts = nullptr;
  int mStoredLookups = 0;
  std::unordered_multimap<std::string_view, Entry> mStoredByUuid;
  std::unordered_multimap<std::string_view, Entry> mNewByUuid;
};

#endif
