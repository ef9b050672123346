/*
 * Streams tasks to a callback under the database lock, after the recurrence pass, then commits.
 */
#include "ReportTasks.h"

#include "Context.h"
#include "DatabaseLock.h"
#include "Filter.h"
#include "recur.h"

extern Context context;

namespace {

// The steps of each() and eachPending(): with `pendingOnly` every pending
// task and queued one, whatever the filter.
void readEach(const std::function<void(const Task&)>& take, bool pendingOnly) {
  DatabaseLock lock;
  // Must precede the queue test below, since it can add tasks.
  handleRecurrence();
  Filter none;
  Filter& filter = pendingOnly ? none : context.filter;
  // With nothing queued, tasks go straight to `take`; otherwise all are loaded into copies first.
  if (context.tdb.getAllNew().empty() && context.tdb.getAllModified().empty()) {
    if (pendingOnly)
      context.tdb.loadPendingEach(filter, take);
    else
      context.tdb.loadEach(filter, take);
  } else {
    std::vector<Task> copies;
    if (pendingOnly)
      context.tdb.loadPending(copies, filter);
    else
      context.tdb.load(copies, filter);
    for (const Task& task : copies) take(task);
  }
  // An exception from `take` skips this commit.
  lock.commit();
}

}  // namespace

void ReportTasks::each(const std::function<void(const Task&)>& take) { readEach(take, false); }

void ReportTasks::eachPending(const std::function<void(const Task&)>& take) {
  readEach(take, true);
}
