// One transaction of an undo log: the task before the change (absent for a
// task that the change created), the task after it, and the time of the
// change in epoch seconds.
#ifndef PLOVIK_TASKMOD_H
#define PLOVIK_TASKMOD_H

#include <cstdint>
#include <string>

#include "Task.h"

class Taskmod {
 public:
  Taskmod() = default;
  Taskmod(const Taskmod& other) = default;
  Taskmod& operator=(const Taskmod& other) = default;

  // Order by time stamp only.
  bool operator<(const Taskmod& other) const { return timestamp < other.timestamp; }
  bool operator>(const Taskmod& other) const { return timestamp > other.timestamp; }
  // Same attributes before and after, and the same time stamp.
  bool operator==(const Taskmod& other) const;
  bool operator!=(const Taskmod& other) const { return !(*this == other); }

  // Sets the time stamp and clears both flags; the tasks are kept.
  void reset(int64_t timestamp);
  // True when no "before" was set: the transaction created its task.
  bool isNew() const { return !bBeforeSet; }
  bool issetAfter() const { return bAfterSet; }
  bool issetBefore() const { return bBeforeSet; }
  bool isValid() const { return timestamp > 0 && bAfterSet; }

  // The "uuid" of the task after the change.  Throws "Taskmod::getUuid():
  // Task object not initialized." when it was never set.
  std::string getUuid() const;

  void setAfter(const Task& task);
  void setBefore(const Task& task);
  void setTimestamp(int64_t t) { timestamp = t; }
  int64_t getTimestamp() const { return timestamp; }
  Task& getAfter() { return after; }
  Task& getBefore() { return before; }
  const Task& getAfter() const { return after; }
  const Task& getBefore() const { return before; }

  // The undo-log block: "time N", "old <line>" when set, "new <line>", "---".
  // REQUIRES: the task after the change is set.
  std::string toString() const;
  std::string getTimeStr() const;

 private:
  Task after;
  Task before;
  int64_t timestamp = 0;
  bool bAfterSet = false;
  bool bBeforeSet = false;
};

#endif
