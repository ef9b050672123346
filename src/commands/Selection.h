// The tasks that one command run works on: the pending tasks of the
// database (loaded once, with an empty filter) and those among them that the
// command line's IDs name.  Call it between the lock and the commit.
//
// Where no new task is queued and the command line adds no dependency
// (whose checks walk the pending tasks), the named tasks are taken from the
// database's PendingView, which parses only those where it could scan the
// stored lines; the others are read at the first look at one of them.
#ifndef PLOVIK_SELECTION_H
#define PLOVIK_SELECTION_H

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Task.h"

class Sequence;

class Selection {
 public:
  // Loads the pending tasks and selects, in file order, each task whose ID
  // `sequence` names, once however often it is named.  Throws "Task 7 not
  // found." ("Tasks 7 8 not found.") for IDs that name no task.
  explicit Selection(const Sequence& sequence);
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  // The selected tasks, copies to change and queue.
  std::vector<Task> tasks;

  // Every loaded task, by position.  The tasks are read where the database
  // holds them; edit gives a task to change in place (the family commands
  // do), a copy made at its first edit that every later read of the
  // position sees.  Use them before the commit: it changes the database's
  // lists.
  std::size_t size() const;
  const Task& operator[](std::size_t index) const;
  Task& edit(std::size_t index);
  // The position of the first loaded task with this "uuid", or size().
  std::size_t find(const std::string& uuid) const;

  // The recurrence family of a selected task, as positions in order: the
  // task with its ID and, for a child of a recurring task, every task whose
  // "parent" is the child's parent and the template itself.
  std::vector<std::size_t> family(const Task& selected) const;
  // The template and every task with this "parent", as positions.
  std::vector<std::size_t> relatives(const std::string& parent) const;

  // Keeps the family lookups right after the task at `index` was edited;
  // `before` is its earlier state.
  void changed(std::size_t index, const Task& before);

 private:
  // The lookups are made at their first use: most commands need none.
  void index() const;
  // Reads every pending task, where only the named ones are read yet.
  void loadAll() const;

  mutable const std::vector<Task>* mLoaded = nullptr;
  // While only the named tasks are read: those tasks, by position.
  mutable bool mPartial = false;
  mutable std::unordered_map<std::size_t, const Task*> mNamed;
  // The loaded tasks when they cannot be read in place (queued new tasks
  // belong to them).
  std::vector<Task> mCopy;
  std::unordered_map<std::size_t, Task> mEdited;

  mutable bool mIndexed = false;
  mutable std::unordered_map<int, std::size_t> mById;
  mutable std::unordered_map<std::string, std::vector<std::size_t>> mByUuid;
  mutable std::unordered_map<std::string, std::set<std::size_t>> mByParent;
};

#endif
