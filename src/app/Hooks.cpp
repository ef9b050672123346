/*
 * Builds the names of the known events and turns the hook settings into a list of bindings. The
 * constructor expands short tables into full event names, which the four private valid...Event
 * methods look up. initialize() works separately: it reads the global context's configuration,
 * which must be loaded by then, and appends to `all`. The two sides do not meet, as neither a
 * bound nor a fired event name is checked against the lists, and trigger() reads no binding.
 */
#include "Hooks.h"

#include <algorithm>

#include "Context.h"
#include "Nibbler.h"
#include "Path.h"

extern Context context;

Hook::Hook() = default;

Hook::Hook(const std::string& e, const std::string& f, const std::string& fn)
    : event(e), file(f), function(fn) {}

Hook::Hook(const Hook& other) = default;

Hook& Hook::operator=(const Hook& other) = default;

Hook::~Hook() = default;

namespace {

// Commands with a pair of program events "pre-<command>-command" and
// "post-<command>-command", in the order they are listed.
const char* const kCommandEvents[] = {
    "add",       "annotate",   "denotate",  "append",  "calendar", "color",   "config",
    "custom-report", "default", "delete",   "done",    "duplicate", "edit",   "export",
    "ghistory",  "history",    "import",    "info",    "merge",    "modify",  "prepend",
    "projects",  "push",       "shell",     "start",   "stats",    "stop",    "summary",
    "tags",      "timesheet",  "undo",      "usage",   "version",
};

// Steps with a pair of program events "pre-<step>" and "post-<step>".
const char* const kProgramSteps[] = {
    "command-line", "command-line-override", "config-create", "config-read",
    "config-value-read", "config-value-write", "file-lock", "file-unlock",
    "file-read", "file-write", "output", "debug", "header", "footnote", "dispatch",
    "gc", "archive", "purge", "recurrence", "interactive", "undo", "confirm",
    "shell-prompt",
};

// Steps with a pair of task events "pre-<step>" and "post-<step>". "display" is not among them
// because only its "pre-" event exists; the constructor adds that one by itself.
const char* const kTaskSteps[] = {
    "modification", "delete", "add", "undo", "wait", "unwait", "completed",
    "priority-change", "project-change", "substitution", "annotation", "tag", "detag",
    "colorization",
};

// Fields with a single event "format-<field>", without a pre/post pair.
const char* const kFields[] = {
    "number", "date", "duration", "text", "id", "uuid", "project", "priority",
    "priority_long", "entry", "start", "end", "due", "countdown", "countdown_compact",
    "age", "age_compact", "active", "tags", "recur", "recurrence_indicator",
    "tag_indicator", "description_only", "description", "wait", "prompt", "depends",
};

void addPair(std::vector<std::string>& events, const std::string& step) {
  events.push_back("pre-" + step);
  events.push_back("post-" + step);
}

// The match is exact and case-sensitive: "Post-start" is not "post-start".
bool contains(const std::vector<std::string>& events, const std::string& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

}  // namespace

Hooks::Hooks() {
  // These four have no counterpart, so they cannot come from addPair(): there is a "post-commit"
  // but no "pre-commit".
  validProgramEvents = {"post-start", "post-commit", "pre-fatal-error", "pre-exit"};
  for (const char* step : kProgramSteps) addPair(validProgramEvents, step);
  // The suffix is added before pairing, so "add" gives "pre-add-command" and "post-add-command".
  for (const char* command : kCommandEvents)
    addPair(validProgramEvents, std::string(command) + "-command");

  validListEvents = {"pre-filter", "post-filter"};

  validTaskEvents = {"pre-display"};
  for (const char* step : kTaskSteps) addPair(validTaskEvents, step);

  for (const char* field : kFields) validFieldEvents.push_back(std::string("format-") + field);
}

Hooks::~Hooks() = default;

void Hooks::initialize() {
  if (!context.config.getBoolean("hooks")) {
    context.debug("Hooks::initialize - hook system shut off");
    return;
  }

  std::vector<std::string> keys;
  context.config.all(keys);
  for (const auto& key : keys) {
    Nibbler n(key);
    std::string prefix;
    std::string event;
    // Only the first dot separates, so hook.a.b binds the event "a.b". Keys with another prefix,
    // and "hook." with no event, are passed over without an error.
    if (!n.getUntil('.', prefix) || prefix != "hook" || !n.skip('.') ||
        !n.getUntilEOS(event) || event.empty())
      continue;

    Nibbler value(context.config.get(key));
    while (!value.depleted()) {
      std::string file;
      std::string function;
      // The result is not tested here: an empty file name, as in ":f", is accepted, and a missing
      // colon is caught by the skip below.
      value.getUntil(':', file);
      // The function runs to the next comma, not the next colon, so "a:b:c" gives file "a" and
      // function "b:c".
      if (!value.skip(':') || !value.getUntil(',', function) || function.empty())
        throw "Malformed hook definition '" + key + "'.";

      context.debug("Event '" + event + "' hooked by " + file + ", function " + function);
      // Each pair is stored as soon as it is read. For "a:b,c" the binding a:b is already in the
      // list when "c" throws. The debug message above shows the file as typed; only the stored
      // name is expanded.
      all.push_back(Hook(event, Path::expand(file), function));
      // Exactly one comma is dropped. A trailing one therefore ends the loop cleanly, while in
      // "a:b,,c:d" the second comma becomes part of the next file name, ",c".
      value.skip(',');
    }
  }
}

// The name is not looked up, so an unknown event is answered like a known one.
bool Hooks::trigger(const std::string&) { return true; }

bool Hooks::trigger(const std::string&, std::vector<Task>&) { return true; }

bool Hooks::trigger(const std::string&, Task&) { return true; }

bool Hooks::trigger(const std::string&, const Task&) { return true; }

bool Hooks::trigger(const std::string&, const std::string&, std::string&) { return true; }

bool Hooks::validProgramEvent(const std::string& event) const {
  return contains(validProgramEvents, event);
}

bool Hooks::validListEvent(const std::string& event) const {
  return contains(validListEvents, event);
}

bool Hooks::validTaskEvent(const std::string& event) const {
  return contains(validTaskEvents, event);
}

bool Hooks::validFieldEvent(const std::string& event) const {
  return contains(validFieldEvents, event);
}
