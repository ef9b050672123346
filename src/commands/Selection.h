// The tasks that one command run works on: the pending tasks of the
// database (loaded once, with an empty filter) and those among them that the
// command line's IDs name.  Call it between the lock and the commit.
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
  // `sequence` names, once per time it is named.  Throws "Task 7 not
  // found." ("Tasks 7 8 not found.") for IDs that name no task.
  explicit Selection(const Sequence& sequence);
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  // The selected tasks, copies to change and queue.
  std::vector<Task> tasks;
  // Every loaded task; the family commands change these in place.
  std::vector<Task> all;

  // The recurrence family of a selected task, as positions in `all` in
  // order: the task with its ID and, for a child of a recurring task, every
  // task whose "parent" is the child's parent and the template itself.
  std::vector<std::size_t> family(const Task& selected) const;
  // The template and every task with this "parent", as positions in `all`.
  std::vector<std::size_t> relatives(const std::string& parent) const;

  // Keeps the family lookups right after all[index] was changed in place;
  // `before` is its earlier state.
  void changed(std::size_t index, const Task& before);

 private:
  std::unordered_map<int, std::size_t> mById;
  std::unordered_map<std::string, std::vector<std::size_t>> mByUuid;
  std::unordered_map<std::string, std::set<std::size_t>> mByParent;
};

#endif
