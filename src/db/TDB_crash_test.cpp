// The task database under SIGKILL and under several processes at once: a
// process killed at any moment of a commit, gc, undo or merge leaves the
// data as it was before or as it is after the change, and processes that
// commit together lose and duplicate nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "Context.h"
#include "File.h"
#include "Filter.h"
#include "TDB.h"
#include "loadedtasks_test.h"
#include "testtask_test.h"
#include "testutil.h"

extern Context context;

namespace {

std::string block(long time, const std::string& before, const std::string& after) {
  return "time " + std::to_string(time) + "\n" + (before.empty() ? "" : "old " + before) +
         "new " + after + "---\n";
}

struct Snapshot {
  std::string pending, completed, undo;
  bool operator==(const Snapshot& o) const {
    return pending == o.pending && completed == o.completed && undo == o.undo;
  }
};

Snapshot snapshot(const std::string& dir) {
  return {readTextFile(dir + "/pending.data"), readTextFile(dir + "/completed.data"),
          readTextFile(dir + "/undo.data")};
}

void restore(const std::string& dir, const Snapshot& s) {
  writeTextFile(dir + "/pending.data", s.pending);
  writeTextFile(dir + "/completed.data", s.completed);
  writeTextFile(dir + "/undo.data", s.undo);
}

// Undo blocks carry the clock: compare logs with their "time" lines blanked.
std::string withoutTimes(const std::string& log) {
  std::istringstream in(log);
  std::string line, out;
  while (std::getline(in, line)) out += (line.compare(0, 5, "time ") == 0 ? "time" : line) + "\n";
  return out;
}

// Locks, loads every task and unlocks, as the next command would: this
// finishes or discards whatever a killed process left behind.
std::vector<Task> nextCommand(const std::string& dir) {
  context.config.set("data.location", dir);
  return loadAllStored(dir);
}

std::map<std::string, int> countByUuid(const std::vector<Task>& tasks) {
  std::map<std::string, int> seen;
  for (const auto& task : tasks) ++seen[task.get("uuid")];
  return seen;
}

// Runs `step` again for as long as it fails for a lock held elsewhere.
template <class F>
void retryWhileLocked(F step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const std::string& error) {
      if (error.find("Could not lock") == std::string::npos) throw;
    }
  }
}

void lockRetrying(TDB& tdb) {
  retryWhileLocked([&] { tdb.lock(true); });
}

// Runs `op` on `dir` in a child process; kills it `delay` after it starts
// the operation, or lets it finish when `delay` is negative.  Returns how
// long the operation ran when it was allowed to finish.
double runChild(const std::string& dir, const std::function<void(TDB&)>& op, double delay) {
  int ready[2];
  if (pipe(ready) != 0) return 0;
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    if (!freopen("/dev/null", "w", stdout)) _exit(3);
    std::istringstream yes("y\ny\ny\ny\n");
    std::cin.rdbuf(yes.rdbuf());
    context.config.set("data.location", dir);
    try {
      TDB tdb;
      tdb.location(dir);
      char c = 'x';
      if (write(ready[1], &c, 1) != 1) _exit(2);
      op(tdb);
    } catch (const std::string& error) {
      fprintf(stderr, "child: %s\n", error.c_str());
      _exit(1);
    }
    _exit(0);
  }
  close(ready[1]);
  char c;
  const auto start = std::chrono::steady_clock::now();
  if (read(ready[0], &c, 1) != 1) ADD_FAILURE() << "child did not start";
  close(ready[0]);
  if (delay >= 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (delay < 0) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.config.set("locking", "on");
    context.config.set("undo.style", "");
  }

  // Kills the operation at spread moments of its run and checks each time
  // that the next command finds the data whole: exactly as before, or
  // exactly as after (`same` compares).
  void killAtVariedMoments(const Snapshot& before, const std::function<void(TDB&)>& op,
                           const std::function<bool(const Snapshot&, const Snapshot&)>& same,
                           int runs) {
    restore(dir.path(), before);
    const double duration = runChild(dir.path(), op, -1);
    const Snapshot after = snapshot(dir.path());
    ASSERT_FALSE(same(before, after)) << "the operation changed nothing";

    std::mt19937 random(12345);
    // Most of a run is reading and composing; the writes come at its end.
    std::uniform_real_distribution<double> moment(duration * 0.2, duration * 1.1);
    int asBefore = 0, asAfter = 0;
    for (int run = 0; run < runs; ++run) {
      restore(dir.path(), before);
      runChild(dir.path(), op, moment(random));
      nextCommand(dir.path());
      const Snapshot now = snapshot(dir.path());
      if (same(now, before))
        ++asBefore;
      else if (same(now, after))
        ++asAfter;
      else
        ADD_FAILURE() << "run " << run << ": the data is neither as before nor as after";
      EXPECT_FALSE(File(dir.file("commit.journal")).exists());
      EXPECT_FALSE(File(dir.file("pending.data.new")).exists());
    }
    std::cout << "[ info     ] " << asBefore << " runs ended as before, " << asAfter
              << " as after (" << duration * 1000 << " ms a run)\n";
  }

  static Snapshot manyTasks(int count, int closedEvery) {
    Snapshot s;
    for (int i = 1; i <= count; ++i) {
      const bool closed = closedEvery && i % closedEvery == 0;
      s.pending +=
          testTaskLine(i, "task number " + std::to_string(i), closed ? "completed" : "pending");
      s.undo += block(1000 + i, "", testTaskLine(i, "task number " + std::to_string(i)));
    }
    return s;
  }

  ScopedTempDir dir;
};

bool exactly(const Snapshot& a, const Snapshot& b) { return a == b; }
bool apartFromTimes(const Snapshot& a, const Snapshot& b) {
  return a.pending == b.pending && a.completed == b.completed &&
         withoutTimes(a.undo) == withoutTimes(b.undo);
}

TEST_F(CrashTest, AppendingCommit) {
  killAtVariedMoments(
      manyTasks(2000, 0),
      [](TDB& tdb) {
        tdb.lock(true);
        for (int i = 0; i < 200; ++i) {
          Task task;
          task.set("uuid", testUuid(5000 + i));
          task.set("description", std::string(200, 'x'));
          tdb.add(task);
        }
        tdb.commit();
        tdb.unlock();
      },
      apartFromTimes, 25);
}

TEST_F(CrashTest, RewritingCommit) {
  killAtVariedMoments(
      manyTasks(3000, 0),
      [](TDB& tdb) {
        std::vector<Task> tasks = lockAndLoadPending(tdb);
        for (int i = 0; i < 3000; i += 100) {
          tasks[i].set("description", "changed");
          tdb.update(tasks[i]);
        }
        tdb.commit();
        tdb.unlock();
      },
      apartFromTimes, 25);
}

TEST_F(CrashTest, GarbageCollection) {
  killAtVariedMoments(manyTasks(3000, 3), [](TDB& tdb) { tdb.gc(); }, exactly, 25);
}

TEST_F(CrashTest, UndoOfACompletion) {
  Snapshot before = manyTasks(3000, 0);
  before.completed = testTaskLine(9000, "finished", "completed");
  before.undo +=
      block(5000, testTaskLine(9000, "finished"), testTaskLine(9000, "finished", "completed"));
  killAtVariedMoments(
      before,
      [](TDB& tdb) {
        tdb.lock(true);
        tdb.undo();
        tdb.unlock();
      },
      exactly, 25);
}

TEST_F(CrashTest, Merge) {
  Snapshot before = manyTasks(1000, 0);
  std::string remote = before.undo;
  for (int i = 1; i <= 1000; i += 4)
    remote += block(6000 + i, testTaskLine(i, "task number " + std::to_string(i)),
                    testTaskLine(i, "merged", i % 8 == 1 ? "completed" : "pending"));
  for (int i = 0; i < 300; ++i) remote += block(9000 + i, "", testTaskLine(20000 + i, "remote"));
  writeTextFile(dir.file("remote.undo"), remote);
  const std::string remoteFile = dir.file("remote.undo");
  killAtVariedMoments(
      before,
      [remoteFile](TDB& tdb) {
        tdb.lock(true);
        tdb.merge(remoteFile);
        tdb.unlock();
      },
      exactly, 25);
}

// A child that commits, rewrites, completes, collects and undoes without
// pause, reporting each task it added once its commit returned.  Killed at
// random moments, again and again on the same data.
TEST_F(CrashTest, NoCommittedTaskIsLostOrDuplicated) {
  std::set<std::string> committed;
  std::mt19937 random(777);
  std::uniform_int_distribution<int> moment(2, 40);
  int next = 1;
  for (int run = 0; run < 20; ++run) {
    int report[2];
    ASSERT_EQ(0, pipe(report));
    const int first = next;
    next += 100000;
    pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      if (!freopen("/dev/null", "w", stdout)) _exit(3);
      std::string answers;
      for (int i = 0; i < 5000; ++i) answers += "y\n";
      std::istringstream in(answers);
      std::cin.rdbuf(in.rdbuf());
      context.config.set("data.location", dir.path());
      TDB tdb;
      tdb.location(dir.path());
      for (int i = 0;; ++i) {
        std::vector<Task> tasks = lockAndLoadPending(tdb);
        switch (i % 4) {
          case 0:
          case 1: {
            Task task;
            task.set("uuid", testUuid(first + i));
            task.set("description", "added");
            task.set("status", "pending");
            tdb.add(task);
            tdb.commit();
            tdb.unlock();
            const std::string id = testUuid(first + i) + "\n";
            if (write(report[1], id.data(), id.size()) != static_cast<ssize_t>(id.size()))
              _exit(2);
            break;
          }
          case 2:
            if (!tasks.empty()) {
              Task task = tasks[i % tasks.size()];
              task.set("description", "changed " + std::to_string(i));
              tdb.update(task);
              tdb.commit();
              tdb.undo();
            }
            tdb.unlock();
            break;
          case 3:
            if (!tasks.empty()) {
              Task task = tasks[(i * 7) % tasks.size()];
              task.set("status", "completed");
              tdb.update(task);
              tdb.commit();
            }
            tdb.unlock();
            tdb.gc();
            break;
        }
      }
    }
    close(report[1]);
    // Wait for the child's first commit, so that the kill lands inside the
    // work however slow the disk is.
    std::string text;
    char c;
    while (read(report[0], &c, 1) == 1) {
      text += c;
      if (c == '\n') break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    char buffer[4096];
    ssize_t n;
    while ((n = read(report[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
    close(report[0]);
    std::istringstream reported(text);
    std::string id;
    while (std::getline(reported, id))
      if (id.size() == 36) committed.insert(id);

    // The next command works, and finds every task exactly once.
    std::vector<Task> tasks;
    ASSERT_NO_THROW(tasks = nextCommand(dir.path())) << "run " << run;
    const std::map<std::string, int> seen = countByUuid(tasks);
    for (const auto& [uuid, count] : seen) EXPECT_EQ(1, count) << uuid << " run " << run;
    for (const auto& uuid : committed) EXPECT_EQ(1u, seen.count(uuid)) << uuid << " run " << run;
  }
  EXPECT_GE(committed.size(), 20u);
}

// Several processes lock, load, add, change and commit into one directory
// at once; one of them also completes tasks and collects garbage.
TEST(ConcurrencyTest, EveryTaskOnceAndOneUndoBlockPerChange) {
  ScopedTempDir dir;
  context.config.set("locking", "on");
  const int kChildren = 6;
  const int kRounds = 12;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    pid_t child = fork();
    if (child == 0) {
      if (!freopen("/dev/null", "w", stdout)) _exit(3);
      context.config.set("data.location", dir.path());
      try {
        TDB tdb;
        tdb.location(dir.path());
        Filter none;
        for (int r = 0; r < kRounds; ++r) {
          lockRetrying(tdb);
          Task task;
          task.set("uuid", testUuid(1000 * (c + 1) + r));
          task.set("description", "child " + std::to_string(c));
          task.set("status", "pending");
          tdb.add(task);
          tdb.commit();
          tdb.unlock();

          if (r % 3 == 2) {
            // Change the task added last round: a rewrite.
            lockRetrying(tdb);
            std::vector<Task> tasks;
            tdb.loadPending(tasks, none);
            for (auto& t : tasks) {
              if (t.get("uuid") == testUuid(1000 * (c + 1) + r - 1)) {
                t.set("status", c == 0 ? "completed" : "pending");
                t.set("description", "changed by " + std::to_string(c));
                tdb.update(t);
              }
            }
            tdb.commit();
            tdb.unlock();
          }
          if (c == 0) retryWhileLocked([&] { tdb.gc(); });
        }
      } catch (const std::string& error) {
        fprintf(stderr, "child %d: %s\n", c, error.c_str());
        _exit(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::map<std::string, int> seen = countByUuid(nextCommand(dir.path()));
  EXPECT_EQ(static_cast<size_t>(kChildren * kRounds), seen.size());
  for (int c = 0; c < kChildren; ++c)
    for (int r = 0; r < kRounds; ++r)
      EXPECT_EQ(1, seen[testUuid(1000 * (c + 1) + r)]) << c << " " << r;

  std::vector<std::string> log;
  File::read(dir.file("undo.data"), log);
  int blocks = 0;
  for (const auto& line : log) blocks += line == "---";
  EXPECT_EQ(kChildren * kRounds + kChildren * (kRounds / 3), blocks);
}

}  // namespace
