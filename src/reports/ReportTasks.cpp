#include "ReportTasks.h"

#include "Context.h"
#include "DatabaseLock.h"
#include "recur.h"

extern Context context;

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
