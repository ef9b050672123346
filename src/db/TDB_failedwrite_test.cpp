// The task database when a write fails part way (a file-size limit stands in
// for a full disk): the change is taken back whole, so the data files stay
// byte for byte as they were and the next lock does not carry it out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Context.h"
#include "TDB.h"
#include "loadedtasks_test.h"
#include "testtask_test.h"
#include "testutil.h"

extern Context context;

namespace {

Task task(int n, const std::string& status = "pending") {
  return testTask(n, "task " + std::to_string(n), status);
}

std::string lines(int from, int to, const std::string& status = "pending") {
  std::string text;
  for (int n = from; n <= to; ++n) text += task(n, status).composeF4();
  return text;
}

// Lowers the soft file-size limit while it lives; a write past the limit
// then fails with EFBIG, as SIGXFSZ is ignored meanwhile.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &mOld);
    mHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit lowered = mOld;
    lowered.rlim_cur = limit;
    mApplied = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &mOld);
    signal(SIGXFSZ, mHandler);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
  bool applied() const { return mApplied; }

 private:
  struct rlimit mOld;
  sighandler_t mHandler;
  bool mApplied;
};

// Everything of the data directory that a write may touch.
std::string state(const ScopedTempDir& dir) {
  std::string text = dataFiles(dir.path());
  for (const char* name : {"commit.journal", "pending.data.new", "completed.data.new",
                           "undo.data.new"})
    if (access(dir.file(name).c_str(), F_OK) == 0) text += std::string("== left: ") + name + "\n";
  return text;
}

class FailedWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.config.set("data.location", dir.path());
    tdb.location(dir.path());
  }

  // Commits the task under the limit and expects the failure on `file`.
  void commitFails(Task added, rlim_t limit, const std::string& file) {
    lockAndLoadPending(tdb);
    tdb.add(added);
    ScopedFileSizeLimit lowered(limit);
    ASSERT_TRUE(lowered.applied());
    EXPECT_EQ("Could not write '" + dir.file(file) + "'.", thrownText([&] { tdb.commit(); }));
    tdb.unlock();
  }

  // The next lock finds nothing to finish: the pending tasks are `count`.
  void nothingTurnsUp(const std::string& before, size_t count) {
    const size_t found = lockAndLoadPending(tdb).size();
    tdb.unlock();
    EXPECT_EQ(count, found);
    EXPECT_EQ(before, state(dir));
  }

  ScopedTempDir dir;
  TDB tdb;
};

TEST_F(FailedWriteTest, AppendCutShortInItsLineIsTakenBack) {
  // Larger than the journal, which must fit under the limit.
  writeTextFile(dir.file("pending.data"), lines(1, 20));
  writeTextFile(dir.file("completed.data"), "");
  writeTextFile(dir.file("undo.data"), "");
  const std::string before = state(dir);

  commitFails(task(30), readTextFile(dir.file("pending.data")).size() + 10, "pending.data");
  EXPECT_EQ(before, state(dir));
  nothingTurnsUp(before, 20);
}

// The pending file takes its line, the undo log does not: the pending line
// must go again.
TEST_F(FailedWriteTest, AppendsBeforeTheFailingOneAreTakenBack) {
  writeTextFile(dir.file("pending.data"), lines(1, 2));
  writeTextFile(dir.file("completed.data"), "");
  std::string log;
  for (int n = 100; n < 120; ++n) log += "time 1000000000\nnew " + task(n).composeF4() + "---\n";
  writeTextFile(dir.file("undo.data"), log);
  const std::string before = state(dir);
  const size_t pending = readTextFile(dir.file("pending.data")).size();
  ASSERT_LT(pending + 500, log.size());

  commitFails(task(3), pending + 500, "undo.data");
  EXPECT_EQ(before, state(dir));
  nothingTurnsUp(before, 2);
}

TEST_F(FailedWriteTest, GarbageCollectionThatCannotAppendMovesNothing) {
  writeTextFile(dir.file("pending.data"), lines(1, 1) + lines(2, 2, "completed") + lines(3, 3));
  writeTextFile(dir.file("completed.data"), lines(100, 140, "completed"));
  writeTextFile(dir.file("undo.data"), "");
  const std::string before = state(dir);

  {
    ScopedFileSizeLimit lowered(readTextFile(dir.file("completed.data")).size() + 10);
    ASSERT_TRUE(lowered.applied());
    EXPECT_EQ("Could not write '" + dir.file("completed.data") + "'.",
              thrownText([&] { tdb.gc(); }));
  }
  EXPECT_EQ(before, state(dir));
  nothingTurnsUp(before, 3);
}

// A directory sync that fails before the journal is written fails the
// change, as a failed write does; a file system that cannot sync a
// directory (EINVAL) is no failure, nor is one after the renames, when the
// change stands.
TEST_F(FailedWriteTest, DirectorySyncThatFailsBeforeTheJournalFailsTheChange) {
  static int calls;
  static int failFrom;  // the first call that fails
  static int error;
  struct {
    const char* what;
    bool rewrite;
    int failFrom;
    int error;
    const char* failing;  // the file named, or nullptr where the change stands
  } cases[] = {
      {"new file's entry", true, 1, EIO, "pending.data"},
      {"journal's entry, rewrite", true, 2, EIO, "commit.journal"},
      {"journal's entry, append", false, 1, EIO, "commit.journal"},
      {"after the renames", true, 3, EIO, nullptr},
      {"no directory sync at all", true, 1, EINVAL, nullptr},
      {"no directory sync at all, append", false, 1, EINVAL, nullptr},
  };
  for (const auto& c : cases) {
    writeTextFile(dir.file("pending.data"), lines(1, 3));
    writeTextFile(dir.file("completed.data"), "");
    writeTextFile(dir.file("undo.data"), "");
    const std::string before = state(dir);

    std::vector<Task> tasks = lockAndLoadPending(tdb);
    if (c.rewrite) {
      tasks[1].set("description", "changed");
      tdb.update(tasks[1]);
    } else {
      tdb.add(task(4));
    }
    calls = 0;
    failFrom = c.failFrom;
    error = c.error;
    const TDB::DirectorySync old = TDB::setDirectorySync([](int fd) {
      if (++calls < failFrom) return fsync(fd);
      errno = error;
      return -1;
    });
    const std::string thrown = thrownText([&] { tdb.commit(); });
    TDB::setDirectorySync(old);
    tdb.unlock();

    if (c.failing) {
      EXPECT_EQ("Could not write '" + dir.file(c.failing) + "'.", thrown) << c.what;
      nothingTurnsUp(before, 3);
    } else {
      EXPECT_EQ("(nothing thrown)", thrown) << c.what;
      const std::vector<Task> stored = lockAndLoadPending(tdb);
      tdb.unlock();
      EXPECT_EQ(c.rewrite ? 3u : 4u, stored.size()) << c.what;
      if (c.rewrite) {
        EXPECT_EQ("changed", stored[1].get("description")) << c.what;
      }
    }
  }
}

}  // namespace
