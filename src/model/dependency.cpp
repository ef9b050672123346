#include "dependency.h"

#include <iostream>
#include <unordered_map>

#include "Task.h"
#include "text.h"

namespace {

const DependencyDatabase* database = nullptr;

}  // namespace

void setDependencyDatabase(const DependencyDatabase* handed) { database = handed; }

bool dependencyIsBlocked(const Task& task) { return task.has("depends"); }

bool dependencyIsBlocking(const Task& task) {
  return dependencyIsBlocking(task, dependencyPending());
}

bool dependencyIsBlocking(const Task& task, const std::vector<Task>& pending) {
  // An empty UUID is found in every "depends" text, as a plain search does.
  const std::string uuid = task.get("uuid");
  for (const Task& other : pending) {
    const Task::status s = other.getStatus();
    if (s != Task::pending && s != Task::waiting) continue;
    auto depends = other.find("depends");
    if (depends != other.end() && depends->second.value().find(uuid) != std::string::npos)
      return true;
  }
  return false;
}

bool dependencyIsCircular(const Task& task) {
  return dependencyIsCircular(task, dependencyPending());
}

// A depth-first walk from `task` over its dependencies.  Each UUID leads to
// the first pending task that carries it; a UUID without one (a completed
// task, a task since removed) is a dead end.  Reaching a task that is still
// on the current chain, or coming back to `task` itself, is a cycle.  A task
// whose dependencies were all explored without finding one is not walked
// again, so the test is linear in the number of links.  The walk keeps its
// own stack: chains may be as long as the pending file.
bool dependencyIsCircular(const Task& task, const std::vector<Task>& pending) {
  if (!task.has("depends")) return false;

  const std::string self = task.get("uuid");
  std::unordered_map<std::string, size_t> byUuid;
  byUuid.reserve(pending.size());
  for (size_t i = 0; i < pending.size(); ++i) byUuid.emplace(pending[i].get("uuid"), i);

  enum Mark : unsigned char { kUnseen, kOnChain, kDone };
  std::vector<Mark> marks(pending.size(), kUnseen);

  struct Frame {
    std::vector<std::string> depends;
    size_t next;
    size_t index;  // into `pending`; the task under test has none
  };
  const size_t kNone = static_cast<size_t>(-1);
  std::vector<Frame> chain;
  chain.push_back(Frame{{}, 0, kNone});
  task.getDependencies(chain.back().depends);

  while (!chain.empty()) {
    Frame& frame = chain.back();
    if (frame.next == frame.depends.size()) {
      if (frame.index != kNone) marks[frame.index] = kDone;
      chain.pop_back();
      continue;
    }
    const std::string& uuid = frame.depends[frame.next++];
    auto found = byUuid.find(uuid);
    if (found == byUuid.end()) continue;
    if (uuid == self) return true;

    const size_t index = found->second;
    if (marks[index] == kOnChain) return true;
    if (marks[index] == kDone) continue;
    marks[index] = kOnChain;
    Frame step{{}, 0, index};
    pending[index].getDependencies(step.depends);
    chain.push_back(std::move(step));
  }
  return false;
}

bool dependencyChainBroken(const Task& task) {
  if (!task.has("depends")) return false;
  std::cout << "# chain broken" << std::endl;
  return true;
}

std::string dependencyNag(const Task& task) {
  if (!task.has("depends")) return "";
  return "# dependencyNag " + std::to_string(task.id) + " " + task.get("uuid") + "\n";
}

std::string dependencyUuidOf(int id) { return database ? database->uuid(id) : ""; }

int dependencyIdOf(const std::string& uuid) { return database ? database->id(uuid) : 0; }

const std::vector<Task>& dependencyPending() {
  static const std::vector<Task> none;
  return database ? database->getAllPending() : none;
}
