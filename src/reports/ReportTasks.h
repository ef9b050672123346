// The tasks that a report reads: the database locked, the recurrence pass
// run, every task that passes the context's filter loaded (pending, then
// completed), what the pass added committed, and the files unlocked.
//
//   ReportTasks loaded;                 // lock ... unlock
//   for (const Task* task : loaded.tasks()) ...
//
// A report that looks at each task once, and at no other task meanwhile,
// can take them one at a time instead, so that they are never all held:
//
//   ReportTasks::each([&](const Task& task) { ... });
#ifndef PLOVIK_REPORTTASKS_H
#define PLOVIK_REPORTTASKS_H

#include <functional>
#include <vector>

#include "Task.h"

class ReportTasks {
 public:
  // A failure before the commit releases the files and stores nothing.
  ReportTasks();
  ReportTasks(const ReportTasks&) = delete;
  ReportTasks& operator=(const ReportTasks&) = delete;

  // In load order.  Where nothing was committed they point into the
  // database's own lists, valid until its next lock, commit or gc; else
  // into copies that this object holds.
  const std::vector<const Task*>& tasks() const { return mTasks; }

  // The same steps, handing the tasks to `take` in the same order.  A task
  // handed over is valid only during the call.
  static void each(const std::function<void(const Task&)>& take);
  // The same for every pending task and queued new one, whatever the
  // context's filter.
  static void eachPending(const std::function<void(const Task&)>& take);

 private:
  std::vector<Task> mCopies;
  std::vector<const Task*> mTasks;
};

#endif
