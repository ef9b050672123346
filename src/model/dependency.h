// The dependency rules between tasks.  A task depends on the tasks whose
// UUIDs stand in its "depends" attribute; the rules look at the tasks read
// from the pending files of the database handed to setDependencyDatabase
// (the context hands its own).  The overloads that take `pending` work on a
// list of the caller's instead.
#ifndef PLOVIK_DEPENDENCY_H
#define PLOVIK_DEPENDENCY_H

#include <string>
#include <vector>

class Task;

// The task has a "depends" attribute, whatever its value.
bool dependencyIsBlocked(const Task& task);

// Some pending or waiting task names this task's UUID in its "depends".
bool dependencyIsBlocking(const Task& task);
bool dependencyIsBlocking(const Task& task, const std::vector<Task>& pending);

// Some chain of dependencies from `task` (taken as it is in memory) comes
// back to a task already on that chain.
bool dependencyIsCircular(const Task& task);
bool dependencyIsCircular(const Task& task, const std::vector<Task>& pending);

// With "depends": writes "# chain broken" to standard output, returns true.
bool dependencyChainBroken(const Task& task);

// "# dependencyNag <id> <uuid>\n" for a task with "depends", else "".
std::string dependencyNag(const Task& task);

// What the rules ask of the task database: the UUID recorded for a
// working-set ID ("" when none), the ID recorded for a UUID (0 when none),
// and the tasks read from the pending files by the last load.
class DependencyDatabase {
 public:
  virtual ~DependencyDatabase() = default;
  virtual std::string uuid(int id) const = 0;
  virtual int id(const std::string& uuid) const = 0;
  virtual const std::vector<Task>& getAllPending() const = 0;
};

// The database the rules ask from now on; without one (nullptr) no ID has a
// UUID and no task is pending.
void setDependencyDatabase(const DependencyDatabase* database);

// The rules' questions to that database, in one place.
std::string dependencyUuidOf(int id);
int dependencyIdOf(const std::string& uuid);
const std::vector<Task>& dependencyPending();

#endif
