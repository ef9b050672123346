// Shared pieces of the benchmarks: a scratch data directory that removes
// itself, and the generated tasks they store or work on.
#ifndef PLOVIK_BENCHUTIL_H
#define PLOVIK_BENCHUTIL_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "File.h"
#include "Task.h"

// A fresh directory under /tmp, removed with its contents at the end.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/plovik-bench-XXXXXX";
    if (!mkdtemp(pattern)) abort();
    mPath = pattern;
  }
  ~ScratchDir() {
    const std::string command = "rm -rf '" + mPath + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", mPath.c_str());
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return mPath; }
  // Replaces the file `name` of the directory with `text`.
  void write(const std::string& name, const std::string& text) const {
    File::write(mPath + "/" + name, text);
  }

 private:
  std::string mPath;
};

// The stored lines of the tasks that `make` gives for 0 to count - 1.
template <class Make>
std::string composeTasks(int count, Make make) {
  std::string text;
  for (int i = 0; i < count; ++i) make(i).composeF4(text);
  return text;
}

// Task `i` of a generated pending file: its own UUID, a description that
// names it, entered at 1300000000.
inline Task generatedTask(int i) {
  Task task;
  char id[40];
  snprintf(id, sizeof id, "5f2c0d3e-0000-4000-8000-%012d", i);
  task.set("uuid", id);
  task.set("description", "Generated task number " + std::to_string(i));
  task.set("status", "pending");
  task.set("entry", "1300000000");
  return task;
}

// Task `i` of a list with ID i + 1 as a report sees it: five projects
// (one of them none), four priorities and four tag sets in turn, and a
// description with words to search for.  Callers add the dates and status.
inline Task mixedTask(int i) {
  static const char* const projects[] = {"home", "home.garden", "work", "work.reports", ""};
  static const char* const priorities[] = {"H", "M", "L", ""};
  static const char* const tags[] = {"homework,home", "errand", "work,bug", ""};
  Task task;
  task.id = i + 1;
  task.set("uuid", "00000000-0000-4000-8000-" + std::to_string(100000000000LL + i));
  task.set("description", "task number " + std::to_string(i) + " buy milk and bread");
  if (*projects[i % 5]) task.set("project", projects[i % 5]);
  if (*priorities[i % 4]) task.set("priority", priorities[i % 4]);
  if (*tags[i % 4]) task.set("tags", tags[i % 4]);
  return task;
}

#endif
