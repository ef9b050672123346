// Attribute filters: a list of terms (an attribute name, an optional
// modifier such as "before" or "hasnt", and a value) that a task must all
// match, and the selection of tasks by an ID sequence.
#ifndef PLOVIK_FILTER_H
#define PLOVIK_FILTER_H

#include <memory>
#include <vector>

#include "Att.h"

class Record;
class Sequence;
class Task;

class Filter : public std::vector<Att> {
 public:
  using std::vector<Att>::vector;

  // True when every term accepts the record.  Terms on "description" also
  // look at the annotations.  The terms' own values (dates, durations,
  // priorities) are read once and reused while the terms stay the same.
  bool pass(const Record& record) const;

  // `tasks` becomes, in task order, the tasks whose ID the sequence names
  // (a task named twice is kept twice).  Throws "Task 99 not found." or
  // "Tasks 98 99 not found." for IDs without a task.
  static void applySequence(std::vector<Task>& tasks, const Sequence& sequence);
  static void applySequence(std::vector<const Task*>& tasks, const Sequence& sequence);

  // The check behind applySequence: throws unless `kept`, the IDs of the
  // tasks kept, answers `sequence`.
  static void checkSequence(const std::vector<int>& kept, const Sequence& sequence);

  // Att::validNameValue refuses the attributes that may not be modified
  // directly when the command being parsed writes tasks.  The command
  // vocabulary lives above the task model, so the application context
  // installs the test here; without one no command counts as writing.
  // Returns the test installed before.
  using WriteCommandTest = bool (*)();
  static WriteCommandTest setWriteCommandTest(WriteCommandTest test);
  static bool isWriteCommand();

 private:
  struct Compiled;
  // Built by pass() for the terms as they stand and replaced when they
  // change; shared (never modified) between copies.
  mutable std::shared_ptr<const Compiled> mCompiled;
};

#endif
