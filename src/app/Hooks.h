// The hook registry: the known event names and the user's bindings.  Every
// firing answers true and runs nothing, so no event stops or changes a step.
#ifndef PLOVIK_HOOKS_H
#define PLOVIK_HOOKS_H

#include <string>
#include <vector>

class Task;

class Hooks {
 public:
  Hooks() = default;
  Hooks(const Hooks&) = delete;
  Hooks& operator=(const Hooks&) = delete;

  bool trigger(const std::string& event);
  bool trigger(const std::string& event, std::vector<Task>& tasks);
  bool trigger(const std::string& event, Task& task);
  bool trigger(const std::string& event, const std::string& name, std::string& value);
};

#endif
