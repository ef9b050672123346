// The steps of a merge, on the lines of undo logs and data files.
#include "merge.h"

#include <gtest/gtest.h>

#include <sstream>

#include "TDB.h"
#include "testutil.h"

namespace {

// The names stand in rising order, as the stored-line reader requires of a composed line. The
// description goes in unescaped, so a double quote or "]" in it would spoil the line.
std::string taskLine(int n, const std::string& status, const std::string& description) {
  return "[description:\"" + description + "\" status:\"" + status + "\" uuid:\"" + testUuid(n) +
         "\"]";
}

// The lines of one undo-log transaction.
std::vector<std::string> block(long time, const std::string& before, const std::string& after) {
  std::vector<std::string> lines = {"time " + std::to_string(time)};
  // An addition has no earlier state, so an empty `before` leaves out the "old" line: the block is
  // then three lines long instead of four.
  if (!before.empty()) lines.push_back("old " + before);
  lines.push_back("new " + after);
  lines.push_back("---");
  return lines;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> blocks) {
  std::vector<std::string> lines;
  for (const auto& b : blocks) lines.insert(lines.end(), b.begin(), b.end());
  return lines;
}

std::vector<Taskmod> mods(const std::vector<std::string>& lines) {
  std::vector<Taskmod> out;
  TDB::readTaskmods(lines, 0, out);
  return out;
}

// Two logs may agree line by line into the middle of a transaction. With a + bLocal against a + b,
// the fourth line, "time 20", also matches, but the history must stop after the "---" of a, at 3
// lines, or the time would be cut off from its change.
TEST(Merge, SharedHistoryEndsWithAWholeTransaction) {
  const auto a = block(10, "", taskLine(1, "pending", "a"));
  const auto b = block(20, "", taskLine(2, "pending", "b"));
  const auto bLocal = block(20, "", taskLine(2, "pending", "b local"));
  const auto c = block(30, "", taskLine(3, "pending", "c"));
  const struct {
    const char* name;
    std::vector<std::string> local, remote;
    // All three count lines, and every block here has three. `local_at` and `remote_at` are where
    // each log's own changes begin. For a, b against b, c the history is a and b (6 lines), the
    // local log is used up at 6, and the remote one goes on at 3, after its b.
    size_t shared, local_at, remote_at;
  } cases[] = {
      {"a common start", joined({a, b}), joined({a, c}), 3, 3, 3},
      {"a block alike in its time only", joined({a, bLocal}), joined({a, b}), 3, 3, 3},
      // The local lines before the remote log's first one count as history.
      {"nothing in common", joined({b}), joined({c}), 3, 3, 0},
      {"a remote log that starts later", joined({a, b}), joined({b, c}), 6, 6, 3},
      {"no local changes", joined({a}), joined({a, c}), 3, 3, 3},
  };
  for (const auto& c : cases) {
    const SharedHistory history = sharedHistory(c.local, c.remote);
    EXPECT_EQ(c.shared, history.lines.size()) << c.name;
    EXPECT_EQ(c.local_at, history.local) << c.name;
    EXPECT_EQ(c.remote_at, history.remote) << c.name;
    EXPECT_TRUE(history.lines.empty() || history.lines.back() == "---") << c.name;
  }
  // The remote log adds nothing past a, which is reported by an exception, although the local log
  // has a change of its own.
  EXPECT_EQ("Database is already up-to-date.",
            thrownText([&] { sharedHistory(joined({a, b}), joined({a})); }));
}

TEST(Merge, TheLaterChangeOfATaskWins) {
  const std::string one = taskLine(1, "pending", "one");
  const std::string two = taskLine(2, "pending", "two");
  const std::string local1 = taskLine(1, "pending", "one, here");
  const std::string remote1 = taskLine(1, "pending", "one, there");
  const std::string remote2 = taskLine(2, "pending", "two, there");
  const std::string fresh = taskLine(3, "pending", "new there");
  const std::string freshLater = taskLine(3, "completed", "new there");
  const std::string mine = taskLine(4, "pending", "new here");

  std::ostringstream out;
  // Task 1 changed here at 10 and there at 12, so the remote change wins; task 2 changed here at
  // 15 and there at 14, so the local one stays. Task 3 exists only there, task 4 only here. The
  // remote blocks come in as 12, 14, 11, 13, and those kept must come out as 11, 12, 13.
  const auto applied = transactionsToApply(
      mods(joined({block(10, one, local1), block(15, two, taskLine(2, "pending", "two, here")),
                   block(16, "", mine)})),
      mods(joined({block(12, one, remote1), block(14, two, remote2), block(11, "", fresh),
                   block(13, fresh, freshLater)})),
      out);

  ASSERT_EQ(3u, applied.size());
  // In time order; the remote change of task 1 now starts from the local state.
  EXPECT_EQ(testUuid(3), applied[0].getUuid());
  EXPECT_TRUE(applied[0].isNew());
  EXPECT_EQ(testUuid(1), applied[1].getUuid());
  // The remote block gave "one" as the old state, but the local change at 10 had already replaced
  // that.
  EXPECT_EQ("one, here", applied[1].getBefore().get("description"));
  EXPECT_EQ(testUuid(3), applied[2].getUuid());
  // One message per task, not per change: task 3 has two remote changes and one line.
  EXPECT_EQ(
      "Skipping the new local task        " + testUuid(4) + "\n" +
          "Adding the new remote task         " + testUuid(3) + "\n" +
          "Applying remote changes for uuid   " + testUuid(1) + "\n" +
          "Rejecting remote changes for uuid  " + testUuid(2) + "\n",
      out.str());
}

TEST(Merge, ReplayMovesLinesBetweenTheFilesAndDropsWhatItCannotApply) {
  std::vector<std::string> pending = {taskLine(1, "pending", "one"), taskLine(2, "pending", "two")};
  std::vector<std::string> completed = {taskLine(5, "completed", "five")};
  std::deque<Taskmod> toApply;
  for (const auto& m :
       mods(joined({block(10, pending[0], taskLine(1, "completed", "one")),
                    block(11, completed[0], taskLine(5, "pending", "five again")),
                    block(12, pending[1], taskLine(2, "pending", "two, changed")),
                    block(13, "", taskLine(2, "pending", "two again")),
                    block(14, taskLine(9, "pending", "nine"), taskLine(9, "deleted", "nine"))})))
    toApply.push_back(m);

  std::ostringstream out;
  applyTransactions(toApply, pending, completed, out);
  // Task 2 changes at 12, after task 5 came back at 11, yet is expected first: a changed line
  // keeps its place, and a moved one goes after it.
  EXPECT_EQ((std::vector<std::string>{taskLine(2, "pending", "two, changed"),
                                      taskLine(5, "pending", "five again")}),
            pending);
  EXPECT_EQ((std::vector<std::string>{taskLine(1, "completed", "one")}), completed);
  // The duplicate and the missing task are reported and left out.
  ASSERT_EQ(3u, toApply.size());
  // The refused changes of 13 and 14 are gone from `toApply` itself, so the last one left is that
  // of 12.
  EXPECT_EQ(12, toApply.back().getTimestamp());
  EXPECT_NE(std::string::npos, out.str().find("Not adding duplicate " + testUuid(2)));
  EXPECT_NE(std::string::npos, out.str().find("Missing              " + testUuid(9)));
}

// Both sides have a change at time 5, and there the applied remote one goes before the local one.
TEST(Merge, TheJoinedLogPutsBothSidesInTimeOrder) {
  const auto history = block(1, "", taskLine(1, "pending", "one"));
  const auto local = mods(joined({block(5, "", taskLine(2, "pending", "local five")),
                                  block(9, "", taskLine(3, "pending", "local nine"))}));
  const auto remote = mods(joined({block(5, "", taskLine(4, "pending", "remote five")),
                                   block(7, "", taskLine(6, "pending", "remote seven"))}));
  const std::deque<Taskmod> applied(remote.begin(), remote.end());

  const std::string log = mergedLog(history, applied, local);
  std::vector<std::string> order;
  // The text `description:"` is 13 characters long, so a value starts at `at` + 13 and runs to the
  // next quote. Each block here is an addition with a single task line, so each transaction gives
  // one entry.
  for (size_t at = log.find("description:\""); at != std::string::npos;
       at = log.find("description:\"", at + 1))
    order.push_back(log.substr(at + 13, log.find('"', at + 13) - at - 13));
  EXPECT_EQ((std::vector<std::string>{"one", "remote five", "local five", "remote seven",
                                      "local nine"}),
            order);
  EXPECT_EQ(0u, log.find("time 1\nnew "));
}

}  // namespace
