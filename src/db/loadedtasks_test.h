// Fixtures of the tests that read the database as a command does: lock and
// load the pending tasks, or every stored task as the next command would.
#ifndef PLOVIK_LOADEDTASKS_TEST_H
#define PLOVIK_LOADEDTASKS_TEST_H

#include <string>
#include <vector>

#include "Filter.h"
#include "TDB.h"
#include "Task.h"

// Locks the database (taking the file locks unless `lockFiles` is false) and
// loads its pending tasks, as a command begins.
inline std::vector<Task> lockAndLoadPending(TDB& tdb, bool lockFiles = true) {
  tdb.lock(lockFiles);
  std::vector<Task> tasks;
  Filter none;
  tdb.loadPending(tasks, none);
  return tasks;
}

// Every task stored in `dir`, read as the next command would: a database of
// its own locks, loads and unlocks, which also finishes or drops what an
// interrupted change left there.
inline std::vector<Task> loadAllStored(const std::string& dir) {
  TDB tdb;
  tdb.location(dir);
  tdb.lock(true);
  std::vector<Task> tasks;
  Filter none;
  tdb.load(tasks, none);
  tdb.unlock();
  return tasks;
}

#endif
