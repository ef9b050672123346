// Merge: another copy's undo log replayed into the data where its changes
// win by time stamp, and the two logs joined.
#include "merge.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <ostream>
#include <set>

#include "File.h"
#include "TDB.h"
#include "Taskmod.h"
#include "datafiles.h"
#include "journal.h"
#include "tasklines.h"

namespace {

// The format-4 line of a task without its line feed.
std::string lineOf(const Task& task) {
  std::string line = task.composeF4();
  // The test for an empty line comes first because back() on an empty string is undefined.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

std::string padded(const std::string& text, size_t width) {
  // Text that already fills the width is returned unchanged. Without this case the unsigned
  // subtraction would wrap around to a huge count of blanks.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

// Reads blocks line by line into one working transaction: "time" starts it afresh, "old" and "new"
// fill in its two states, and "new" also stores a copy of it. Other lines, such as the "---"
// between blocks, are ignored. `start` should be the first line of a block, or states would be
// stored without their time stamp.
void TDB::readTaskmods(const std::vector<std::string>& lines, std::size_t start,
                       std::vector<Taskmod>& mods) {
  Taskmod mod;
  for (size_t i = start; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.compare(0, 4, "time") == 0) {
      const std::string text = line.size() > 5 ? line.substr(5) : "";
      char* end = nullptr;
      // strtoll sets errno only on failure, so a value left by an earlier call would otherwise
      // look like an overflow.
      errno = 0;
      long long t = strtoll(text.c_str(), &end, 10);
      // Refuses an empty value, one without leading digits, one with trailing characters such as
      // "12x", and one out of range.
      if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE)
        throw std::string("Failed to convert \"" + text + "\" to integer: " + mod.getTimeStr() +
                          ".");
      mod.reset(t);
    } else if (line.compare(0, 3, "old") == 0) {
      // The length is checked because substr throws when its start lies past the end, as it would
      // for a bare "old".
      mod.setBefore(Task(line.size() > 4 ? line.substr(4) : ""));
    } else if (line.compare(0, 3, "new") == 0) {
      mod.setAfter(Task(line.size() > 4 ? line.substr(4) : ""));
      mods.push_back(mod);
    }
  }
}

SharedHistory sharedHistory(const std::vector<std::string>& local,
                            const std::vector<std::string>& remote) {
  SharedHistory history;
  std::vector<std::string>& shared = history.lines;
  size_t& l = history.local;
  size_t& r = history.remote;
  // Handles a remote log that begins later than the local one. With local lines A B C and remote
  // lines B C D, A is taken here and B C by the next loop, which leaves local at 3 and remote at
  // 2.
  if (local.empty() || local[0] != remote[0])
    while (l < local.size() && local[l] != remote[0]) shared.push_back(local[l++]);
  // Marks where lines common to both logs begin. The walk back below must not pass it: the lines
  // before it have no counterpart in the remote log, and the remote index would drop below zero.
  const size_t runStart = shared.size();
  while (l < local.size() && r < remote.size() && local[l] == remote[r]) {
    shared.push_back(local[l++]);
    ++r;
  }
  // Tested before the walk back, while the index still tells whether each remote line was matched.
  if (r == remote.size()) throw std::string("Database is already up-to-date.");
  // The shared history ends with a whole transaction: a block that begins
  // alike in both logs and then parts belongs to both sides, not to history.
  while (shared.size() > runStart && shared.back() != "---") {
    // If both logs hold a whole block and then the same "time" line followed by different "new"
    // lines, that "time" line is given back here. Both indexes step back with it, so each side
    // reads its block from the start.
    shared.pop_back();
    --l;
    --r;
  }
  return history;
}

std::deque<Taskmod> transactionsToApply(const std::vector<Taskmod>& modsLocal,
                                        const std::vector<Taskmod>& mods, std::ostream& out) {
  std::deque<Taskmod> toApply;
  // New tasks.
  std::set<std::string> skip;
  std::set<std::string> newRemote;
  for (const auto& mod : modsLocal) {
    if (!mod.isNew()) continue;
    out << padded("Skipping the new local task", 35) << mod.getUuid() << std::endl;
    skip.insert(mod.getUuid());
  }
  // Remote changes of tasks that were not added in the remote log's new part. Only these can
  // compete with local changes.
  std::deque<Taskmod> remaining;
  for (const auto& mod : mods) {
    const std::string uuid = mod.getUuid();
    if (mod.isNew()) {
      out << padded("Adding the new remote task", 35) << uuid << std::endl;
      newRemote.insert(uuid);
      toApply.push_back(mod);
    } else if (newRemote.count(uuid)) {
      // Relies on log order: the addition of a task comes before its changes, so its UUID is
      // already in the set.
      toApply.push_back(mod);
    } else {
      remaining.push_back(mod);
    }
  }

  // Changes of one task on both sides: the later one wins.
  for (const auto& mine : modsLocal) {
    const std::string uuid = mine.getUuid();
    if (skip.count(uuid)) continue;
    bool remoteMark = false;
    bool localMark = false;
    for (auto it = remaining.begin(); it != remaining.end();) {
      if (it->getUuid() != uuid) {
        ++it;
        continue;
      }
      // The comparison is strict, so when the first remote change compared has the same time stamp
      // as the local one, the local side wins.
      const bool later = it->getTimestamp() > mine.getTimestamp();
      if (!remoteMark && !localMark) {
        if (later) {
          out << padded("Applying remote changes for uuid", 35) << uuid << std::endl;
          // Copied before the erase, which destroys the element. The loop then goes on from the
          // iterator that erase returns, as the old one is no longer valid.
          toApply.push_front(*it);
          it = remaining.erase(it);
          remoteMark = true;
        } else {
          out << padded("Rejecting remote changes for uuid", 35) << uuid << std::endl;
          it = remaining.erase(it);
          skip.insert(uuid);
          localMark = true;
        }
      } else if (remoteMark) {
        if (later) {
          toApply.push_front(*it);
          it = remaining.erase(it);
        } else {
          ++it;
        }
      } else {
        it = remaining.erase(it);
      }
    }
    if (remoteMark) toApply.front().setBefore(mine.getAfter());
  }

  toApply.insert(toApply.begin(), remaining.begin(), remaining.end());
  // The sort is stable, so transactions that compare equal keep their order in the deque. A new
  // task thus stays ahead of a change to it that compares equal.
  std::stable_sort(toApply.begin(), toApply.end(),
                   [](const Taskmod& a, const Taskmod& b) { return a < b; });
  return toApply;
}

void applyTransactions(std::deque<Taskmod>& toApply, std::vector<std::string>& pending,
                       std::vector<std::string>& completed, std::ostream& out) {
  for (auto it = toApply.begin(); it != toApply.end();) {
    const std::string uuid = it->getUuid();
    if (it->isNew()) {
      if (findTaskLine(pending, uuid) >= 0) {
        out << "Not adding duplicate " << uuid << std::endl;
      } else {
        out << padded("Adding", 21) << uuid << std::endl;
        pending.push_back(lineOf(it->getAfter()));
      }
      it = toApply.erase(it);
      continue;
    }

    // The state before the change decides which list is searched, so it has to agree with where
    // the task's line stands now. A completed or deleted task is looked for among the completed
    // lines.
    const bool wasClosed = closedStatus(it->getBefore().getStatus());
    std::vector<std::string>& from = wasClosed ? completed : pending;
    const int found = findTaskLine(from, uuid);
    if (found < 0) {
      out << padded("Missing", 21) << uuid << std::endl;
      // Taken out of the deque so that mergedLog does not record a change that was not carried
      // out.
      it = toApply.erase(it);
      continue;
    }
    out << padded("Modifying", 21) << uuid << std::endl;
    const std::string line = lineOf(it->getAfter());
    const bool isClosed = closedStatus(it->getAfter().getStatus());
    if (isClosed == wasClosed) {
      // A task that stays open, or stays closed, keeps its place in the list.
      from[found] = line;
    } else {
      // The status crossed over: for a pending task that the change completes, the line leaves the
      // pending list and its new form goes to the end of the completed list.
      from.erase(from.begin() + found);
      (isClosed ? completed : pending).push_back(line);
    }
    ++it;
  }
}

std::string mergedLog(const std::vector<std::string>& shared, const std::deque<Taskmod>& applied,
                      const std::vector<Taskmod>& modsLocal) {
  std::string log = linesText(shared);
  size_t li = 0;
  auto ri = applied.begin();
  while (li < modsLocal.size() || ri != applied.end()) {
    // Merges two lists that are each taken to be in time order. Applied transactions at 10 and 30
    // and local ones at 10 and 20 come out as applied 10, local 10, local 20, applied 30. The test
    // for the end of the local list comes first, so that no element past it is read.
    if (ri != applied.end() &&
        (li == modsLocal.size() || ri->getTimestamp() <= modsLocal[li].getTimestamp())) {
      log += ri->toString();
      ++ri;
    } else {
      log += modsLocal[li].toString();
      ++li;
    }
  }
  return log;
}

// Works on line lists in memory up to the last call, so an exception or an early return before it
// leaves the data files unwritten.
void TDB::merge(const std::string& mergeFile) {
  std::vector<std::string> remote;
  if (!File::read(mergeFile, remote)) throw std::string("Could not read '" + mergeFile + "'.");
  // A block takes at least three lines: time, new and the separator. The check also meets the
  // requirement of sharedHistory that the remote log is not empty.
  if (remote.size() < 3) throw std::string("There are no transactions to apply.");

  const std::string dir = dataDirectory();
  const std::string undoFile = dir + "/" + kUndoName;
  std::vector<std::string> local;
  if (!File::read(undoFile, local)) throw std::string("Could not read '" + undoFile + "'.");

  const SharedHistory shared = sharedHistory(local, remote);
  std::vector<Taskmod> modsLocal;  // local transactions
  std::deque<Taskmod> toApply;
  // The local log ends with the shared history, so there is nothing to weigh against the remote
  // transactions and all of them are taken. modsLocal stays empty, and mergedLog then adds only
  // applied transactions to the history.
  if (shared.local == local.size()) {
    std::cout << "No changes were made on the local database. Appending changes..." << std::endl;
    std::vector<Taskmod> all;
    readTaskmods(remote, shared.remote, all);
    toApply.assign(all.begin(), all.end());
  } else {
    std::vector<Taskmod> mods;  // remote transactions
    readTaskmods(local, shared.local, modsLocal);
    readTaskmods(remote, shared.remote, mods);
    toApply = transactionsToApply(modsLocal, mods, std::cout);
  }

  // Reached, for example, when each remote change lost to a local one.
  if (toApply.empty()) {
    std::cout << "Nothing to be done." << std::endl;
    return;
  }
  std::cout << "Running redo routine..." << std::endl;

  const std::string pendingName = dir + "/" + kPendingName;
  const std::string completedName = dir + "/" + kCompletedName;
  std::vector<std::string> pending, completed;
  if (!File::read(pendingName, pending))
    throw std::string("Could not read '" + pendingName + "'.");
  if (!File::read(completedName, completed))
    throw std::string("Could not read '" + completedName + "'.");
  applyTransactions(toApply, pending, completed, std::cout);

  std::vector<Change> changes(3);
  changes[0].name = kPendingName;
  changes[0].contents = linesText(pending);
  changes[1].name = kCompletedName;
  changes[1].contents = linesText(completed);
  changes[2].name = kUndoName;
  // Composed after the replay, because applyTransactions removes entries from toApply.
  changes[2].contents = mergedLog(shared.lines, toApply, modsLocal);
  // Each text is the full new content of its file. Without the flag it would count as bytes to
  // append.
  for (auto& c : changes) c.replace = true;
  // The three files go into a single call, so that the task lines and the log that describes them
  // change together.
  applyChanges(dir, changes);
}
