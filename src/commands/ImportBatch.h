// One import run as one transaction: holds the database locked, refuses a
// task whose uuid the database already holds or the run already queued,
// keeps the lines that failed, and writes the report that most readers
// return.
//
//   ImportBatch batch;              // locks, reads the stored uuids
//   try { ... batch.queue(task); } catch (...) { batch.fail(line); }
//   return batch.finish();          // commits and reports
//
// Whatever leaves before finish() (or commit()) stores nothing.
#ifndef PLOVIK_IMPORTBATCH_H
#define PLOVIK_IMPORTBATCH_H

#include <string>
#include <unordered_set>
#include <vector>

#include "DatabaseLock.h"

class Task;

class ImportBatch {
 public:
  // Locks context.tdb with `locking` and reads the uuids of every stored
  // task, pending and completed.
  ImportBatch();
  ImportBatch(const ImportBatch&) = delete;
  ImportBatch& operator=(const ImportBatch&) = delete;

  // Queues a copy with TDB::add (a task without a uuid gets a new one there)
  // and counts it.  Throws "Cannot add task because the uuid '<uuid>' is not
  // unique." for a uuid stored or queued before.
  void queue(const Task& task);
  void fail(const std::string& line) { mFailed.push_back(line); }

  int imported() const { return mImported; }

  // Stores what was queued and releases the database.  With nothing queued
  // the data files are released untouched.
  void commit();
  // commit(), then "Imported <n> tasks successfully, with <m> errors." and,
  // when some line failed, "Could not import:" and those lines.
  std::string finish();

 private:
  DatabaseLock mLock;
  std::unordered_set<std::string> mStored;
  std::vector<std::string> mFailed;
  int mImported = 0;
};

#endif
