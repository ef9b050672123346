// The pending tasks that the command line names, read in one pass with
// what their dependency facts need of the other stored pending tasks.
#ifndef PLOVIK_NAMEDPENDING_H
#define PLOVIK_NAMEDPENDING_H

#include <cstdint>
#include <string>
#include <vector>

#include "Task.h"

// As _urgency and info read them: what the dependency facts need of the
// other stored pending tasks is gathered in the one pass that reads them,
// so that those are never all held.  Under the lock, the recurrence pass
// runs where a template may be stored or is queued, then every pending task
// is handed over once and the lock committed.  Of the named tasks those
// that pass the context's filter are kept, in load order (none for an empty
// sequence).
class NamedPending {
 public:
  // Throws "Task <id> not found." after the unlock for an ID without a task.
  NamedPending();
  NamedPending(const NamedPending&) = delete;
  NamedPending& operator=(const NamedPending&) = delete;

  std::vector<Task> tasks;

  // "<id> <description>\n" for each stored pending task, in file order,
  // whose UUID `task`'s "depends" holds / whose "depends" holds `task`'s
  // UUID.  A task without a UUID is never one of them: the empty text would
  // be found in any list.
  std::string blockedBy(const Task& task) const;
  std::string blocking(const Task& task) const;
  // task.urgency(), with whether it blocks a task told by the stored
  // pending tasks.
  double urgency(const Task& task) const;

 private:
  // Keeps what the facts need of one stored pending task.
  void keep(const Task& task);

  // Of every stored pending task its ID, and its UUID and description side
  // by side in one of mBlocks.  Blocks are filled and never grown, so that
  // the texts are not copied again as they add up.
  struct Stored {
    int id;
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t uuidLength;
    std::uint32_t descriptionLength;
  };
  std::vector<Stored> mStored;
  std::vector<std::string> mBlocks;
  // The stored pending tasks with "depends", with their ID, status, UUID,
  // description and dependencies alone.
  std::vector<Task> mDependents;
};

#endif
