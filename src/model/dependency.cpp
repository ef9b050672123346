#include "dependency.h"

#include "Task.h"

// Placeholder bodies: the behaviour lands in the following commits.
bool dependencyIsBlocked(const Task& task) { return task.has("depends"); }
bool dependencyIsBlocking(const Task&) { return false; }
bool dependencyIsBlocking(const Task&, const std::vector<Task>&) { return false; }
bool dependencyIsCircular(const Task&) { return false; }
bool dependencyIsCircular(const Task&, const std::vector<Task>&) { return false; }
bool dependencyChainBroken(const Task&) { return false; }
std::string dependencyNag(const Task&) { return ""; }
