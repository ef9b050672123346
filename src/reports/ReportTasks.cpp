#include "ReportTasks.h"

#include "Context.h"
#include "DatabaseLock.h"
#include "Filter.h"
#include "recur.h"

extern Context context;

namespace {

// Whether the recurrence pass has a template to look at: it takes the
// pending and queued tasks whose status text is "recurring".  The stored
// ones are known from a scan of their lines, which parses none of them.
bool recurrenceTemplates() {
  for (const Task& task : context.tdb.getAllNew())
    if (task.value("status") == "recurring") return true;
  PendingView& view = context.tdb.pendingView();
  for (size_t i = 0, count = view.size(); i < count; ++i)
    if (view.facts(i).status == "recurring") return true;
  return false;
}

}  // namespace

ReportTasks::ReportTasks() {
  DatabaseLock lock;
  handleRecurrence();
  if (context.tdb.getAllNew().empty() && context.tdb.getAllModified().empty()) {
    // Nothing to commit: the database's lists stay as loaded, and the
    // report reads them in place.
    context.tdb.loadInPlace(mTasks, context.filter);
  } else {
    // The commit changes the lists: the report shows the tasks as loaded.
    context.tdb.load(mCopies, context.filter);
    mTasks.reserve(mCopies.size());
    for (const Task& task : mCopies) mTasks.push_back(&task);
  }
  lock.commit();
}

namespace {

// The steps of each() and eachPending(): with `pendingOnly` every pending
// task and queued one, whatever the filter.
void readEach(const std::function<void(const Task&)>& take, bool pendingOnly) {
  DatabaseLock lock;
  // The pass parses every pending task; without a template it has nothing
  // to do.
  if (recurrenceTemplates()) handleRecurrence();
  Filter none;
  Filter& filter = pendingOnly ? none : context.filter;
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
  lock.commit();
}

}  // namespace

void ReportTasks::each(const std::function<void(const Task&)>& take) { readEach(take, false); }

void ReportTasks::eachPending(const std::function<void(const Task&)>& take) {
  readEach(take, true);
}
