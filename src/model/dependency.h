// The dependency rules between tasks.  A task depends on the tasks whose
// UUIDs stand in its "depends" attribute; the rules look at the tasks read
// from the pending files (TDB::getAllPending of context.tdb).  The overloads
// that take `pending` work on a list of the caller's instead.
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

// The database's side of the rules, in one place: the UUID recorded for a
// working-set ID ("" when none), the ID recorded for a UUID (0 when none),
// and the tasks read from the pending files by the last load.
std::string dependencyUuidOf(int id);
int dependencyIdOf(const std::string& uuid);
const std::vector<Task>& dependencyPending();

#endif
