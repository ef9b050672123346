// The steps of a merge of another copy's undo log, on line lists: where the
// two logs part, which remote transactions win, their replay on the lines
// of the pending and completed files, and the joined log.  TDB::merge reads
// the files, runs the steps and writes the files in one change.  The undo
// log's form: doc/data-files.md.
#ifndef PLOVIK_MERGE_H
#define PLOVIK_MERGE_H

#include <cstddef>
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include "Taskmod.h"

// The history that both undo logs share, whole transactions only, and the
// first line of each log after it.
struct SharedHistory {
  std::vector<std::string> lines;
  std::size_t local = 0;
  std::size_t remote = 0;
};
// Where the local log's lines leave the shared run, the lines before the
// remote log's first line count as history too.  Throws "Database is
// already up-to-date." when the remote log holds nothing past it.
// REQUIRES: `remote` is not empty.
SharedHistory sharedHistory(const std::vector<std::string>& local,
                            const std::vector<std::string>& remote);

// The remote transactions to replay, in time order, given both sides'
// transactions since the shared history: new remote tasks and their later
// changes; of the changes of one task on both sides, those later than the
// local one (the first taking the local state as its "before").  New local
// tasks keep their local state.  Reports each decision on `out`.
std::deque<Taskmod> transactionsToApply(const std::vector<Taskmod>& local,
                                        const std::vector<Taskmod>& remote, std::ostream& out);

// Replays the transactions on the lines of the pending and completed files:
// a new task is appended to the pending lines unless its UUID is there
// already, a change replaces the task's line, moving it between the lists
// when it opens or closes the task.  Transactions that changed nothing (a
// duplicate, a task that is missing) leave the deque; reports each on `out`.
void applyTransactions(std::deque<Taskmod>& toApply, std::vector<std::string>& pending,
                       std::vector<std::string>& completed, std::ostream& out);

// The merged undo log: the shared history, then both sides' transactions in
// time order, for equal times the applied remote one first.
std::string mergedLog(const std::vector<std::string>& shared, const std::deque<Taskmod>& applied,
                      const std::vector<Taskmod>& local);

#endif
