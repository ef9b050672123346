// The hook registry: the names of the events the system knows, and the
// user's bindings of events to functions in script files (the settings
// hook.<event>=<file>:<function>[,<file>:<function>...], read when the
// `hooks` switch is on).
//
// No bound function is ever run: every firing answers true at once and
// changes nothing, so no event stops, skips or alters a step.  Bindings are
// still read, checked for form and listed among the debug messages.
#ifndef PLOVIK_HOOKS_H
#define PLOVIK_HOOKS_H

#include <string>
#include <vector>

class Task;

// One binding of an event to a function in a script file.
class Hook {
 public:
  Hook();
  Hook(const std::string& event, const std::string& file, const std::string& function);
  Hook(const Hook& other);
  Hook& operator=(const Hook& other);
  ~Hook();

  std::string event;
  // Home directory expanded.
  std::string file;
  std::string function;
};

class Hooks {
 public:
  // Fills the lists of known events; reads no setting.
  Hooks();
  ~Hooks();
  Hooks(const Hooks&) = delete;
  Hooks& operator=(const Hooks&) = delete;

  // Reads the bindings from the configuration, appending to those already
  // read.  Throws "Malformed hook definition '<key>'." for a value that is
  // not file:function pairs separated by commas; the bindings read before
  // it are kept.
  void initialize();

  // Program, list, task and field events.  Each answers true and leaves its
  // arguments as they are.
  bool trigger(const std::string& event);
  bool trigger(const std::string& event, std::vector<Task>& tasks);
  bool trigger(const std::string& event, Task& task);
  bool trigger(const std::string& event, const Task& task);
  bool trigger(const std::string& event, const std::string& name, std::string& value);

  // The bindings read so far, in the order read.
  const std::vector<Hook>& bindings() const { return all; }

 private:
  friend class HooksTest;

  bool validProgramEvent(const std::string& event) const;
  bool validListEvent(const std::string& event) const;
  bool validTaskEvent(const std::string& event) const;
  bool validFieldEvent(const std::string& event) const;

  std::vector<Hook> all;
  std::vector<std::string> validProgramEvents;
  std::vector<std::string> validListEvents;
  std::vector<std::string> validTaskEvents;
  std::vector<std::string> validFieldEvents;
};

#endif
