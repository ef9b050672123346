/*
 * Checks that the pending file is held from construction until a commit, an unlock or the end of
 * the scope, and that queued tasks are stored by a commit alone.
 */
#include "DatabaseLock.h"

#include <gtest/gtest.h>

#include "commandtest.h"

namespace {

class DatabaseLockTest : public CommandTest {
 protected:
  void queueOne(const std::string& description) {
    Task task;
    task.set("description", description);
    task.set("entry", "1700000000");
    task.setStatus(Task::pending);
    context.tdb.add(task);
  }
};

TEST_F(DatabaseLockTest, HoldsTheFilesLockedUntilCommit) {
  DatabaseLock lock;
  EXPECT_TRUE(lock.held());
  EXPECT_FALSE(pendingFree());
  queueOne("kept");
  EXPECT_EQ(1, lock.commit());
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(pendingFree());
  EXPECT_NE(std::string::npos, pending().find("kept"));
}

// A failure between lock and commit stores nothing and leaves the files
// free for the next command of the same process.
TEST_F(DatabaseLockTest, AFailureUnlocksWithoutCommitting) {
  storePending(taskLine(1, "one"));
  const std::string before = files();
  try {
    // Declared inside the try, so that unwinding destroys it before the checks below.
    DatabaseLock lock;
    queueOne("lost");
    throw std::string("refused");
  } catch (const std::string&) {
  }
  EXPECT_TRUE(pendingFree());
  EXPECT_EQ(before, files());

  // The queue of the failed run must be gone too, or this commit would store "lost" beside
  // "second".
  DatabaseLock again;
  queueOne("second");
  again.commit();
  EXPECT_EQ(std::string::npos, pending().find("lost"));
  EXPECT_NE(std::string::npos, pending().find("second"));
}

TEST_F(DatabaseLockTest, UnlockTwiceIsHarmless) {
  DatabaseLock lock;
  lock.unlock();
  // The destructor makes a third call.
  lock.unlock();
  EXPECT_TRUE(pendingFree());
}

}  // namespace
