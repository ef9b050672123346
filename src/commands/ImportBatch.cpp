/*
 * Takes tasks into the database one by one, refusing uuids found there at the start, and ends the
 * run with a commit or a bare unlock.
 */
#include "ImportBatch.h"

#include "Context.h"
#include "Task.h"

extern Context context;

// The member mLock is constructed before this body, so the uuids are read after it.
ImportBatch::ImportBatch() {
  // The stored lines are scanned, not parsed, where they are in the plain
  // stored form.
  const auto& facts = context.tdb.pendingView().withCompleted();
  mStored.reserve(facts.size());
  for (const auto& fact : facts) mStored.emplace(fact.uuid);
}

void ImportBatch::queue(const Task& task) {
  const std::string& uuid = task.value("uuid");
  if (!uuid.empty() && mStored.count(uuid))
    throw std::string("Cannot add task because the uuid '" + uuid + "' is not unique.");
  context.tdb.add(task);
  // Reached only when add() has returned, so a task that throws is not counted.
  ++mImported;
}

void ImportBatch::commit() {
  if (mImported > 0)
    mLock.commit();
  else
    mLock.unlock();
}

std::string ImportBatch::finish() {
  commit();
  std::string report = "Imported " + std::to_string(mImported) + " tasks successfully, with " +
                       std::to_string(mFailed.size()) + " errors.\n";
  if (!mFailed.empty()) {
    report += "\nCould not import:\n\n";
    for (size_t i = 0; i < mFailed.size(); ++i) {
      // Separates the lines without ending the last: "a" and "b" give "a\nb".
      if (i) report += "\n";
      report += mFailed[i];
    }
  }
  return report;
}
