#include "delta.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "Att.h"
#include "Context.h"
#include "Task.h"
#include "recur.h"
#include "text.h"

extern Context context;

namespace {

// The leading decimal integer of a piece of a "depends" list, 0 without one.
// A number beyond any task's ID names no task: it is refused as typed,
// never read as another ID.
int leadingInteger(const std::string& piece) {
  const char* text = piece.c_str();
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(text, &end, 10);
  if (errno != ERANGE && n <= INT_MAX && n >= -INT_MAX) return static_cast<int>(n);

  const char* digits = text;
  while (!isdigit(static_cast<unsigned char>(*digits))) ++digits;
  const std::string typed(digits, static_cast<const char*>(end));
  if (n < 0) throw "Could not find a UUID for id " + typed + ".";
  throw "Could not create a dependency on task " + typed + " - not found.";
}

// Joins the description words to the task's description, on either side.
int deltaJoin(Task& task, bool before) {
  if (!context.task.has("description")) return 0;
  const std::string words = context.task.get("description");
  const std::string current = task.get("description");
  task.set("description", before ? words + " " + current : current + " " + words);
  return 1;
}

}  // namespace

void applyDependencies(Task& task, const std::string& list) {
  std::vector<std::string> pieces;
  split(pieces, list, ',');
  for (const auto& piece : pieces) {
    int id = leadingInteger(piece);
    if (id < 0)
      task.removeDependency(-id);
    else
      task.addDependency(id);
  }
}

int deltaDescription(Task& task) {
  if (!context.task.has("description")) return 0;
  task.set("description", context.task.get("description"));
  return 1;
}

int deltaAppend(Task& task) { return deltaJoin(task, false); }

int deltaPrepend(Task& task) { return deltaJoin(task, true); }

int deltaTags(Task& task) {
  int changes = 0;

  std::vector<std::string> tags;
  context.task.getTags(tags);
  for (const auto& tag : tags) {
    if (!context.hooks.trigger("pre-tag", task)) continue;
    task.addTag(tag);
    context.hooks.trigger("post-tag", task);
    ++changes;
  }

  for (const auto& tag : context.tagRemovals) {
    if (!context.hooks.trigger("pre-detag", task)) continue;
    task.removeTag(tag);
    context.hooks.trigger("post-detag", task);
    ++changes;
  }

  return changes;
}

int deltaAttributes(Task& task) {
  int changes = 0;
  // The map key is the name, or the name, "." and the modifier: the value
  // is stored under it as typed.
  for (const auto& entry : context.task) {
    const std::string& key = entry.first;
    if (key == "uuid" || key == "description" || key == "tags") continue;
    const std::string& value = entry.second.value();

    if (key == "wait") {
      if (value.empty()) {
        task.remove(key);
        task.setStatus(Task::pending);
      } else {
        task.set(key, value);
        task.setStatus(Task::waiting);
      }
    } else if (key == "depends") {
      applyDependencies(task, value);
    } else if (key == "recur" && !value.empty()) {
      checkRecurrencePeriod(value);
      task.set(key, value);
    } else if (value.empty()) {
      task.remove(key);
    } else {
      task.set(key, value);
    }

    ++changes;
  }
  return changes;
}

int deltaSubstitutions(Task& task) {
  const std::string original = task.get("description");
  std::string description = original;
  std::vector<Att> annotations;
  task.getAnnotations(annotations);
  const std::vector<Att> originalAnnotations = annotations;

  context.subst.apply(description, annotations);

  // Stored back only when changed, so that a task without a description or
  // without a substitution stays identical.
  if (description != original) task.set("description", description);
  if (annotations != originalAnnotations) task.setAnnotations(annotations);
  return 1;
}
