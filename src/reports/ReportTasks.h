// The tasks that a report reads: the database locked, the recurrence pass
// run where a template may be stored or is queued, every task that passes
// the context's filter handed over (pending, then completed), what the
// pass added committed, and the files unlocked.  The tasks come one at a
// time and are never all held, so a report keeps only what it shows:
//
//   ReportTasks::each([&](const Task& task) { ... });
#ifndef PLOVIK_REPORTTASKS_H
#define PLOVIK_REPORTTASKS_H

#include <functional>

#include "Task.h"

class ReportTasks {
 public:
  ReportTasks() = delete;

  // Hands the tasks to `take` in load order.  A task handed over is valid
  // only during the call.  A failure before the commit releases the files
  // and stores nothing.
  static void each(const std::function<void(const Task&)>& take);
  // The same for every pending task and queued new one, whatever the
  // context's filter.
  static void eachPending(const std::function<void(const Task&)>& take);
};

#endif
