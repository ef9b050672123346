// Fixtures of the tests that store tasks: a task as the tests build it, and
// its stored line.
#ifndef PLOVIK_TESTTASK_TEST_H
#define PLOVIK_TESTTASK_TEST_H

#include <map>
#include <string>

#include "Task.h"
#include "testutil.h"

// A task as the tests store it: UUID testUuid(n), the description and the
// status, entered at 1000000000, and the `extra` attributes.
inline Task testTask(int n, const std::string& description, const std::string& status = "pending",
                     const std::map<std::string, std::string>& extra = {}) {
  Task task;
  task.set("uuid", testUuid(n));
  task.set("description", description);
  task.set("status", status);
  task.set("entry", "1000000000");
  for (const auto& [name, value] : extra) task.set(name, value);
  return task;
}

// The stored line of that task.
inline std::string testTaskLine(int n, const std::string& description,
                                const std::string& status = "pending",
                                const std::map<std::string, std::string>& extra = {}) {
  return testTask(n, description, status, extra).composeF4();
}

#endif
