// Garbage collection: completed and deleted tasks moved to the completed
// file, waiting tasks woken, dangling dependencies dropped.
#include <cstdlib>
#include <ctime>
#include <unordered_set>

#include "Ambient.h"
#include "TDB.h"
#include "Timer.h"
#include "datafiles.h"
#include "journal.h"
#include "storedline.h"
#include "tasklines.h"
#include "text.h"


bool TDB::nothingToCollect(const std::vector<StoredText>& texts, time_t now) const {
  std::vector<std::string_view> uuids;  // of every task line, as a load would enter them
  std::vector<std::string_view> dependencies;
  for (size_t i = 0; i < texts.size(); ++i) {
    const bool plain = forEachTaskLine(texts[i].view(), [&](std::string_view line, int) {
      LineFacts facts;
      if (!readPlainLine(line, facts)) return false;
      // Values with an escape would first have to be decoded.
      if (!facts.composed && holdsEscape({facts.uuid, facts.status, facts.wait, facts.depends}))
        return false;
      if (i == 0) {
        // As Task::textToStatus reads the status.
        using namespace std::string_view_literals;
        if (facts.status == "completed"sv || facts.status == "deleted"sv) return false;
        if (facts.status == "waiting"sv &&
            now > static_cast<time_t>(atoll(std::string(facts.wait).c_str())))
          return false;
      }
      uuids.push_back(facts.uuid);
      if (facts.hasDepends) dependencies.push_back(facts.depends);
      return true;
    });
    if (!plain) return false;
  }
  if (dependencies.empty()) return true;

  // A dependency that gc would drop, even only in memory, asks for the parse:
  // after a load, a UUID has an ID when a pending line carries it or the
  // maps held one already.  The few depended-on UUIDs are collected and
  // struck off by the pending lines, rather than a set built of every line.
  std::unordered_set<std::string> unresolved;
  std::vector<std::string> pieces;
  for (const auto& list : dependencies) {
    split(pieces, std::string(list), ',');
    for (auto& dependency : pieces) unresolved.insert(std::move(dependency));
  }
  std::string probe;
  for (const auto& uuid : uuids) {
    if (unresolved.empty()) return true;
    probe.assign(uuid.data(), uuid.size());
    unresolved.erase(probe);
  }
  for (const auto& dependency : unresolved)
    if (id(dependency) == 0) return false;
  return true;
}

// The work of gc on the parsed pending tasks, under its lock.
void TDB::collect(time_t now, int& pendingChanges, int& completedChanges) {
  // Tasks change in place here, and the list is compacted.
  dropStoredLines();
  // Dependencies on tasks that no longer stand in the pending files.
  for (auto& task : mPending) {
    if (!task.has("depends")) continue;
    std::vector<std::string> dependencies;
    task.getDependencies(dependencies);
    for (const auto& dependency : dependencies) {
      if (id(dependency) == 0) {
        task.removeDependency(dependency);
        debugNote("GC: Removed dangling dependency " + dependency + " from " +
                      task.get("uuid"));
      }
    }
  }

  // Only the first directory's tasks are moved or woken: the others are
  // read, never written.
  std::vector<char> leaving(mPending.size(), 0);
  std::string moved;
  for (size_t i = 0; i < mPending.size(); ++i) {
    if (mPendingOrigin[i] != 0) continue;
    Task& task = mPending[i];
    Task::status s = task.getStatus();
    if (closedStatus(s)) {
      task.composeF4(moved);
      leaving[i] = 1;
      ++pendingChanges;
      ++completedChanges;
    } else if (s == Task::waiting &&
               now > static_cast<time_t>(atoll(task.get("wait").c_str()))) {
      task.setStatus(Task::pending);
      task.remove("wait");
      ++pendingChanges;
    }
  }

  std::vector<Change> changes;
  if (completedChanges) {
    Change c;
    c.name = kCompletedName;
    c.contents = std::move(moved);
    changes.push_back(std::move(c));
  }
  if (pendingChanges) {
    Change c;
    c.name = kPendingName;
    c.replace = true;
    const off_t oldSize = sizeOf(mLocations[0].pending);
    c.contents.reserve(static_cast<size_t>(oldSize > 0 ? oldSize : 0));
    for (size_t i = 0; i < mPending.size(); ++i)
      if (mPendingOrigin[i] == 0 && !leaving[i]) mPending[i].composeF4(c.contents);
    changes.push_back(std::move(c));
  }
  if (changes.empty()) return;
  applyChanges(mLocations[0].path, changes);

  // The pending list keeps what the pending files now hold.
  size_t kept = 0;
  for (size_t i = 0; i < mPending.size(); ++i) {
    if (leaving[i]) continue;
    if (kept != i) {
      mPending[kept] = std::move(mPending[i]);
      mPendingOrigin[kept] = mPendingOrigin[i];
    }
    ++kept;
  }
  mPending.erase(mPending.begin() + static_cast<std::ptrdiff_t>(kept), mPending.end());
  mPendingOrigin.resize(kept);
  uuidsChanged();
}

int TDB::gc() {
  Timer timer("TDB::gc");
  const time_t now = time(nullptr);

  if (!mNew.empty()) throw std::string("Unexpected new tasks found during gc.");
  if (!mModified.empty()) throw std::string("Unexpected modified tasks found during gc.");

  lock(true);
  int pendingChanges = 0;
  int completedChanges = 0;
  try {
    bool idle;
    {
      // Timed under the name of the load that it stands for.
      Timer load("TDB::loadPending");
      // Mapped where the files are locked, so that the lines are looked at
      // where they stand rather than copied first; the parse, where there
      // is work, takes copies.
      std::vector<StoredText> texts(mLocations.size());
      for (size_t i = 0; i < mLocations.size(); ++i)
        readTaskText(mLocations[i].pending, mLocations[i].path + "/" + kPendingName, texts[i]);
      idle = nothingToCollect(texts, now);
      if (!idle) {
        std::vector<std::string> copies;
        for (auto& text : texts) copies.push_back(text.release());
        ensurePendingLoaded(&copies);
      }
    }
    if (!idle) collect(now, pendingChanges, completedChanges);
  } catch (...) {
    unlock();
    throw;
  }
  unlock();

  const int total = pendingChanges + completedChanges;
  debugNote("gc " + std::to_string(total) + " tasks");
  return total;
}
