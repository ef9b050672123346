// The task database: loading and IDs, locking, commit, gc, undo and merge,
// crash safety under SIGKILL and several processes committing at once.
#include "TDB.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "Context.h"
#include "File.h"
#include "Filter.h"
#include "Taskmod.h"
#include "loadedtasks_test.h"
#include "tasklines.h"
#include "testtask_test.h"
#include "testutil.h"

extern Context context;

// The scan alone, without the parse that read() makes after a scan that
// gives up.
struct PendingViewTestAccess {
  // The struct stands outside the unnamed namespace below; moved inside, it would be a different
  // type from the global one of that name. The result is false when the scan met a line that it
  // leaves to the parser.
  static bool scan(PendingView& view) { return view.scan(); }
};

namespace {

// The lines come back without their line feeds. That is why tests which compare them with
// testTaskLine(), whose text ends in one, pop the last character first.
std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  File::read(path, out);
  return out;
}

// Tells an append from a replacement: appending keeps a file's inode, while renaming a new file
// over the path gives the path another one. A file that cannot be examined yields 0.
ino_t inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Compares whole messages, not parts of them. The list in the context grows until it is cleared,
// so a test that runs several cases and expects a message to be absent must clear it before each
// case.
bool hasDebug(const std::string& text) {
  for (const auto& m : context.debugMessages)
    if (m == text) return true;
  return false;
}

// Runs `body` with std::cin reading `input` and returns what it wrote to
// standard output.
template <class F>
std::string withInput(const std::string& input, F body) {
  // std::cin borrows the buffer of this local stream, so the old buffer must be back in place on
  // both ways out. Otherwise std::cin would point into a destroyed object after the return.
  std::istringstream in(input);
  std::streambuf* old = std::cin.rdbuf(in.rdbuf());
  testing::internal::CaptureStdout();
  try {
    body();
  } catch (...) {
    std::cin.rdbuf(old);
    // Ends the capture although its text is thrown away: Google Test allows one capture of
    // standard output at a time, and a capture left open would abort the next call of this helper.
    testing::internal::GetCapturedStdout();
    throw;
  }
  std::cin.rdbuf(old);
  return testing::internal::GetCapturedStdout();
}

// The members are destroyed in reverse order, so the database closes its files before the
// directory that holds them goes. The filter `none` has no terms and lets all tasks through.
class TDBTest : public ::testing::Test {
 protected:
  // The context is global and keeps what an earlier test has set, for instance an undo.style of
  // "diff", so the settings are put back here and the old debug messages dropped.
  void SetUp() override {
    context.config.set("data.location", dir.path());
    context.config.set("locking", "on");
    context.config.set("undo.style", "");
    context.config.set("color", "off");
    context.debugMessages.clear();
    // Each call of location() adds a directory to the list, it does not replace the one before.
    // The first one given is the one that commit and gc write to.
    tdb.location(dir.path());
  }

  std::string file(const std::string& name) const { return dir.file(name); }

  ScopedTempDir dir;
  TDB tdb;
  Filter none;
};

// ---- Loading, IDs and the short circuit ----

TEST_F(TDBTest, ShortLinesAreSkippedAndTakeNoNumber) {
  // The file has four lines: a task, an empty one, "ab" and a task. The two tasks get IDs 1 and 2,
  // so an ID is a place among the tasks and not a line number.
  writeTextFile(file("pending.data"),
                testTaskLine(1, "one") + "\n" + "ab\n" + testTaskLine(2, "two"));
  tdb.lock(true);
  std::vector<Task> tasks;
  EXPECT_EQ(2, tdb.loadPending(tasks, none));
  EXPECT_EQ(1, tasks[0].id);
  EXPECT_EQ(2, tasks[1].id);
  EXPECT_EQ("two", tasks[1].get("description"));
  EXPECT_EQ(testUuid(2), tdb.uuid(2));
  EXPECT_EQ(1, tdb.id(testUuid(1)));
  // An ID or uuid that is not known gives an empty string or 0, not an exception. As 0 is also the
  // ID of completed tasks, it cannot tell the two apart.
  EXPECT_EQ("", tdb.uuid(3));
  EXPECT_EQ(0, tdb.id(testUuid(99)));
}

// A line of the oldest form is refused as that form; a line that is
// damaged (cut, garbled, with a CR LF end or binary bytes) is named so.
TEST_F(TDBTest, ParseFailureNamesFileAndLine) {
  std::string whole = testTaskLine(3, "three");
  // The line feed is dropped because the loop adds one to each case; cases cut from `whole` would
  // otherwise hold a feed of their own and shift the line count.
  whole.pop_back();
  const std::string format1 = "Plovik no longer supports file format 1";
  const std::string garbled = "Damaged task line (cut short or garbled)";
  struct {
    std::string line;  // the fourth line of the file
    std::string head;  // how the failure begins
  } cases[] = {
      {"abc", format1},
      {"- [home] [due:1700000000] call mother", format1},
      {"X [] [] gone", format1},
      {"[broken", garbled},
      {"[description:\"x\"", garbled},
      {whole.substr(0, whole.size() / 2), garbled},
      {"[[[[", garbled},
      {whole + "\r", "Damaged task line (ends in a carriage return)"},
      // A block of zeros where a crash of the file system left the line.
      {whole.substr(0, 20) + std::string(30, '\0'), "Damaged task line (holds a NUL byte)"},
      {"\x01\x02 junk \xfe\xff", "Damaged task line (holds a control character)"},
  };
  for (const auto& c : cases) {
    writeTextFile(file("pending.data"),
                  testTaskLine(1, "one") + "\n" + testTaskLine(2, "two") + c.line + "\n");
    tdb.lock(true);
    std::vector<Task> tasks;
    try {
      tdb.loadPending(tasks, none);
      ADD_FAILURE() << c.line;
    } catch (const std::string& error) {
      const std::string tail = " in " + file("pending.data") + " at line 4";
      // Checked with ASSERT because the next line subtracts the sizes: with a shorter message the
      // unsigned difference would wrap around and substr() would throw.
      ASSERT_GE(error.size(), tail.size()) << c.line;
      EXPECT_EQ(tail, error.substr(error.size() - tail.size())) << error;
      EXPECT_EQ(c.head, error.substr(0, c.head.size())) << error;
    }
    // A rewrite never starts from the part read before the failure.
    Task t(testTaskLine(1, "changed"));
    t.id = 1;
    tdb.update(t);
    EXPECT_THROW(tdb.commit(), std::string) << c.line;
    tdb.unlock();
  }
  // A rewrite leaves out lines that are no tasks, such as the empty second line here. Four lines
  // left after the last case therefore show that the failed commits did not rewrite the file.
  EXPECT_EQ(4u, lines(file("pending.data")).size());
}

TEST_F(TDBTest, SecondDirectoryContinuesTheNumbers) {
  ScopedTempDir second;
  writeTextFile(file("pending.data"), testTaskLine(1, "a") + testTaskLine(2, "b"));
  writeTextFile(second.file("pending.data"), testTaskLine(3, "c") + testTaskLine(4, "d"));
  writeTextFile(file("completed.data"), testTaskLine(5, "e", "completed"));
  writeTextFile(second.file("completed.data"), testTaskLine(6, "f", "completed"));
  tdb.location(second.path());
  tdb.lock(true);
  std::vector<Task> tasks;
  // The pending tasks of all directories come first and number on, 1 and 2 from the first
  // directory, 3 and 4 from the second. The completed ones follow with ID 0, and the map from uuid
  // to ID gives 0 for them too.
  EXPECT_EQ(6, tdb.load(tasks, none));
  std::vector<int> ids;
  for (const auto& t : tasks) ids.push_back(t.id);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 0, 0}), ids);
  EXPECT_EQ(testUuid(4), tdb.uuid(4));
  EXPECT_EQ(0, tdb.id(testUuid(6)));
}

TEST_F(TDBTest, LoadsAreCachedUntilTheNextLock) {
  writeTextFile(file("pending.data"), testTaskLine(1, "a"));
  std::vector<Task> tasks = lockAndLoadPending(tdb);
  File::append(file("pending.data"), testTaskLine(2, "b"));
  // loadPending() adds to the vector it is given and returns the vector's size. The vector already
  // held task 1 and gets the remembered task 1 again, which makes 2; had the file been read anew
  // it would be 3.
  EXPECT_EQ(2, tdb.loadPending(tasks, none));
  EXPECT_EQ(testUuid(1), tasks[1].get("uuid"));
  tdb.unlock();

  tdb.lock(true);
  // Without this the two tasks now read from the file would be added to the two copies of task 1
  // already in the vector.
  tasks.clear();
  EXPECT_EQ(2, tdb.loadPending(tasks, none));
  tdb.unlock();
}

TEST_F(TDBTest, QueuedTasksTakeTheNextNumbers) {
  std::string text;
  for (int i = 1; i <= 5; ++i) text += testTaskLine(i, "t");
  writeTextFile(file("pending.data"), text);
  std::vector<Task> tasks = lockAndLoadPending(tdb);
  Task fresh;
  fresh.set("description", "new");
  tdb.add(fresh);
  tasks.clear();
  // The five stored tasks are followed by the queued one, which takes number 6 although it is not
  // yet written to the file.
  EXPECT_EQ(6, tdb.loadPending(tasks, none));
  EXPECT_EQ(6, tasks.back().id);
  EXPECT_EQ(6, tdb.getAllNew()[0].id);
  // nextId() goes by the stored tasks and leaves the queued ones out: with five stored and one
  // queued it still gives 6, the number that the queued task bears.
  EXPECT_EQ(6, tdb.nextId());
}

TEST_F(TDBTest, StatusTermsDecideWhetherCompletedTasksAreRead) {
  writeTextFile(file("pending.data"), testTaskLine(1, "a"));
  writeTextFile(file("completed.data"), testTaskLine(2, "b", "completed"));
  struct {
    std::vector<Att> terms;
    bool shortCircuit;
  } cases[] = {
      {{Att("status", "pending")}, true},
      {{Att("status", "waiting")}, true},
      {{Att("status", "pending"), Att("status", "waiting")}, true},
      {{Att("status", "pending"), Att("status", "completed")}, false},
      {{Att("status", "isnt", "pending")}, false},
      {{Att("description", "a")}, false},
  };
  for (const auto& c : cases) {
    Filter filter(c.terms.begin(), c.terms.end());
    // The message of an earlier case would otherwise still be in the list and make a case without
    // the short circuit look as if it had taken it.
    context.debugMessages.clear();
    tdb.lock(true);
    std::vector<Task> tasks;
    tdb.load(tasks, filter);
    EXPECT_EQ(c.shortCircuit, hasDebug("load optimization short circuit")) << c.terms.size();
    // The completed file holds one task, so an empty list here means that the file was not read.
    // One term that could match a completed task, such as "isnt pending", is enough to have it
    // read.
    EXPECT_EQ(c.shortCircuit, tdb.getAllCompleted().empty()) << c.terms.size();
    tdb.unlock();
  }
}

// The in-place readings give the tasks that the copying loads give, in the
// same order, from the database's own lists.
TEST_F(TDBTest, InPlaceReadingsMatchTheLoads) {
  writeTextFile(file("pending.data"), testTaskLine(1, "a") + testTaskLine(2, "b", "waiting"));
  writeTextFile(file("completed.data"), testTaskLine(3, "c", "completed"));
  struct {
    std::vector<Att> terms;
  } cases[] = {{{}}, {{Att("status", "pending")}}, {{Att("description", "c")}}};
  for (const auto& c : cases) {
    Filter filter(c.terms.begin(), c.terms.end());
    tdb.lock(true);
    Task fresh(testTaskLine(4, "new"));
    // The queued task belongs to both readings, so the comparison below also covers its place in
    // the order and its ID.
    tdb.add(fresh);
    std::vector<const Task*> inPlace;
    const int count = tdb.loadInPlace(inPlace, filter);
    EXPECT_EQ(count, static_cast<int>(inPlace.size()));
    std::vector<Task> copies;
    tdb.load(copies, filter);
    ASSERT_EQ(copies.size(), inPlace.size()) << c.terms.size();
    for (size_t i = 0; i < copies.size(); ++i) {
      EXPECT_EQ(copies[i].composeF4(), inPlace[i]->composeF4()) << i;
      EXPECT_EQ(copies[i].id, inPlace[i]->id) << i;
    }
    tdb.unlock();
  }

  tdb.lock(true);
  Task fresh(testTaskLine(4, "new"));
  tdb.add(fresh);
  const std::vector<Task>& pending = tdb.pending();
  // The addresses are compared, not the contents: pending() hands out the database's own list and
  // makes no copy.
  EXPECT_EQ(&tdb.getAllPending(), &pending);
  // The queued task is not in this list. It stands in the list of new tasks and has number 3, the
  // next after the two stored ones.
  EXPECT_EQ(2u, pending.size());
  EXPECT_EQ(3, tdb.getAllNew()[0].id);
  EXPECT_EQ(&tdb.getAllCompleted(), &tdb.completed());
  EXPECT_EQ(1u, tdb.getAllCompleted().size());
  tdb.unlock();
}

// The readings one task at a time give what the copying loads give, in the
// same order and with the same IDs, whether the pending tasks were scanned
// (and then are not kept), parsed already, or joined by a queued one; a
// completed line that cannot be read fails as the load fails.
TEST_F(TDBTest, OneAtATimeReadingsMatchTheLoads) {
  const std::string plain = testTaskLine(1, "a") + testTaskLine(2, "b", "waiting");
  const std::string completed = testTaskLine(3, "c", "completed");
  struct {
    const char* state;
    std::string pending;
    std::vector<Att> terms;
    bool kept;  // whether the pending list holds the tasks afterwards
  } cases[] = {
      {"scanned", plain, {}, false},
      {"scanned", plain, {Att("status", "pending")}, false},
      {"scanned", plain, {Att("description", "c")}, false},
      // An escape in a project the scan does not decode: the tasks are parsed.
      {"scanned", "[description:\"d\" entry:\"1700000000\" project:\"a&quot;b\" "
                  "status:\"pending\" uuid:\"" + testUuid(5) + "\"]\n" + plain, {}, true},
      {"parsed", plain, {}, true},
      {"queued", plain, {Att("status", "pending")}, true},
  };
  // Runs one case in two separate locks. The first takes the copies, or the error text, of a plain
  // load as the reference; the second brings the database into the wanted state and reads one task
  // at a time. Sharing a lock would let the second reading use what the first had parsed.
  auto run = [&](const auto& c, const std::string& completedText) {
    writeTextFile(file("pending.data"), c.pending);
    writeTextFile(file("completed.data"), completedText);
    Filter filter(c.terms.begin(), c.terms.end());
    std::vector<Task> copies;
    std::string loadError;
    tdb.lock(true);
    try {
      tdb.load(copies, filter);
    } catch (const std::string& error) {
      loadError = error;
    }
    tdb.unlock();

    tdb.lock(true);
    const std::string state = c.state;
    // pending() parses the lines and keeps the tasks, pendingView().size() needs no more than a
    // scan, and add() queues a task on top of whatever is stored. In the case with the escaped
    // project the scan gives up, so its state ends as parsed.
    if (state == "parsed") tdb.pending();
    if (state == "scanned") tdb.pendingView().size();
    if (state == "queued") tdb.add(Task(testTaskLine(4, "new")));
    std::vector<std::string> lines;
    std::vector<int> ids;
    try {
      // The callback keeps the composed text and the ID, not the reference it is handed, since
      // tasks that came from a scan are not kept afterwards.
      const int count = tdb.loadEach(filter, [&](const Task& task) {
        lines.push_back(task.composeF4());
        ids.push_back(task.id);
      });
      EXPECT_EQ(static_cast<int>(lines.size()), count);
      // Reached when loadEach() threw nothing, and then load() must not have failed either; the
      // handler below checks the opposite case, that both fail with the same text.
      EXPECT_EQ("", loadError);
    } catch (const std::string& error) {
      EXPECT_EQ(loadError, error);
    }
    EXPECT_EQ(c.kept, !tdb.getAllPending().empty()) << c.state;
    // What was let go is read again where it is asked for.
    EXPECT_EQ(lineCount(c.pending) - 1, tdb.pendingView().size()) << c.state;
    // Task 2 stands last in each pending text, so its ID equals the number of stored tasks: 2 for
    // the plain lines, 3 where the escaped line comes before them.
    EXPECT_EQ(testUuid(2), tdb.uuid(static_cast<int>(lineCount(c.pending)) - 1)) << c.state;
    // A queued task comes after the stored ones.
    if (state == "queued") copies.push_back(tdb.getAllNew()[0]);
    tdb.unlock();
    // After a failed load the copies may be a part of the tasks or none, so there is nothing to
    // compare them with.
    if (!loadError.empty()) return;
    ASSERT_EQ(copies.size(), lines.size()) << c.state << " " << c.terms.size();
    for (size_t i = 0; i < copies.size(); ++i) {
      EXPECT_EQ(copies[i].composeF4(), lines[i]) << c.state << " " << i;
      EXPECT_EQ(copies[i].id, ids[i]) << c.state << " " << i;
    }
  };
  for (const auto& c : cases) run(c, completed);
  // Repeats the cases with a completed line that is cut in the middle. The cases that ask for
  // status pending do not read that file, so there both readings succeed; in the others both must
  // fail alike.
  for (const auto& c : cases) run(c, completed + "[description:\"cut\" status:\"compl\n");
}

TEST_F(TDBTest, LongLinesAreReadWhole) {
  const std::string description(40000, 'x');
  writeTextFile(file("pending.data"), testTaskLine(1, description));
  tdb.lock(true);
  std::vector<Task> tasks;
  ASSERT_EQ(1, tdb.loadPending(tasks, none));
  EXPECT_EQ(description, tasks[0].get("description"));
}

// ---- Directories, opening and locking ----

TEST_F(TDBTest, MissingDirectoryIsRefused) {
  const std::string missing = dir.file("nowhere");
  EXPECT_EQ("Data location '" + missing + "' does not exist, or is not readable and writable.",
            thrownText([&] { tdb.location(missing); }));
}

TEST_F(TDBTest, LockCreatesMissingFilesPrivatelyAndKeepsExistingOnes) {
  writeTextFile(file("pending.data"), testTaskLine(1, "kept"));
  tdb.lock(true);
  tdb.unlock();
  EXPECT_EQ(testTaskLine(1, "kept"), readTextFile(file("pending.data")));
  for (const char* name : {"completed.data", "undo.data"}) {
    struct stat st;
    ASSERT_EQ(0, stat(file(name).c_str(), &st)) << name;
    EXPECT_EQ(0u, static_cast<unsigned>(st.st_size)) << name;
    // The mask takes the file type bits out of st_mode and leaves the permissions: read and write
    // for the owner, nothing for group and others.
    EXPECT_EQ(0600u, st.st_mode & 0777u) << name;
  }
}

TEST_F(TDBTest, UnreadableFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root passes every access test";
  writeTextFile(file("completed.data"), "");
  // Mode 0400 still allows reading and takes away writing alone, so the refusal shows that the
  // lock asks for both.
  chmod(file("completed.data").c_str(), 0400);
  EXPECT_EQ("Plovik does not have the correct permissions for '" + file("completed.data") + "'.",
            thrownText([&] { tdb.lock(true); }));
  chmod(file("completed.data").c_str(), 0600);
  tdb.lock(true);  // the failed lock left nothing open behind
}

TEST_F(TDBTest, HeldLockIsRefusedAfterFourTenthsOfASecond) {
  int other = open(file("undo.data").c_str(), O_RDWR | O_CREAT, 0600);
  // An flock belongs to the open file description, not to the process. This second descriptor
  // therefore blocks the database even though both live in the same process.
  ASSERT_EQ(0, flock(other, LOCK_EX));
  auto start = std::chrono::steady_clock::now();
  std::string out;
  EXPECT_EQ("Could not lock '" + file("undo.data") + "'.",
            thrownText([&] { out = withInput("", [&] { tdb.lock(true); }); }));
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The lower bound sits a little under the 0.4 seconds to leave room for timer rounding; the
  // upper one is wide so that a busy machine does not fail the test.
  EXPECT_GE(seconds, 0.38);
  EXPECT_LT(seconds, 2.0);
  // Closing the sole descriptor of that description gives up its lock, which lets the next lock
  // through.
  close(other);
  // The failed lock released the files it had already locked.
  tdb.lock(true);
  tdb.unlock();
}

TEST_F(TDBTest, LockWaitsForAnotherProcessAndWarnsOnce) {
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t child = fork();
  if (child == 0) {
    int fd = open(file("pending.data").c_str(), O_RDWR | O_CREAT, 0600);
    flock(fd, LOCK_EX);
    char c = 'x';
    // The byte tells the parent that the lock is held. Without it the parent could lock first, and
    // no waiting and no notice would occur.
    if (write(ready[1], &c, 1) != 1) _exit(1);
    // 150 ms is long enough for the parent to find the lock taken and well below the 0.4 seconds
    // after which it would give up.
    usleep(150000);
    // Ending the process closes the descriptor and so releases the lock. _exit() skips the
    // destructors and exit handlers, which matters because the child has a copy of the fixture and
    // must not clean up the directory that the parent still uses.
    _exit(0);
  }
  char c;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  std::string out = withInput("", [&] { tdb.lock(true); });
  // The whole output is compared, so a notice repeated on each new attempt would fail here.
  EXPECT_EQ("Waiting for file lock...\n", out);
  tdb.unlock();
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(TDBTest, WithoutLockingNoLockIsAsked) {
  int other = open(file("pending.data").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(0, flock(other, LOCK_EX));
  std::string out = withInput("", [&] { tdb.lock(false); });
  // The exclusive lock of `other` would make lock(true) print its notice and then throw. Empty
  // output and no exception show that it was not asked for.
  EXPECT_EQ("", out);
  tdb.unlock();
  close(other);
}

TEST_F(TDBTest, ClearAndDestructionReleaseTheFiles) {
  {
    // This database is never unlocked by hand: leaving the block destroys it, and the lock that
    // follows on the fixture's database works only if the destructor let go of the files.
    TDB other;
    other.location(dir.path());
    other.lock(true);
  }
  tdb.lock(true);
  tdb.clear();
  TDB again;
  again.location(dir.path());
  again.lock(true);  // would wait and fail if either still held a lock
  again.unlock();
  EXPECT_EQ(0, tdb.gc());  // clear forgot the location: nothing to collect
}

// A writer renames a new pending file over the one we wait on; the lock we
// then get must be on the new file, and we must read the new file.
TEST_F(TDBTest, LockFollowsAFileReplacedWhileWaiting) {
  writeTextFile(file("pending.data"), testTaskLine(1, "old"));
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t child = fork();
  if (child == 0) {
    int fd = open(file("pending.data").c_str(), O_RDWR);
    flock(fd, LOCK_EX);
    char c = 'x';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    usleep(50000);
    writeTextFile(file("pending.data.tmp"), testTaskLine(1, "old") + testTaskLine(2, "new"));
    // The rename puts a new inode at the path while the parent may still wait on the old one. When
    // the child ends, the parent gets its lock on a file that the path no longer leads to, and has
    // to open and lock again.
    rename(file("pending.data.tmp").c_str(), file("pending.data").c_str());
    _exit(0);
  }
  char c;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  withInput("", [&] { tdb.lock(true); });
  std::vector<Task> tasks;
  // The old file had one task and the new one has two, so the count tells which of them was read.
  EXPECT_EQ(2, tdb.loadPending(tasks, none));
  // The lock we hold is the one on the file at the path.
  int probe = open(file("pending.data").c_str(), O_RDWR);
  // The probe opens the path afresh and asks without waiting. It is refused if the database holds
  // the lock on the present file, and would succeed if the lock were on the replaced one.
  EXPECT_NE(0, flock(probe, LOCK_EX | LOCK_NB));
  close(probe);
  tdb.unlock();
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

// ---- Finishing what a killed process left behind ----

// The journal a writer leaves when it is killed after writing it: the
// replacement file is whole, the append may be cut anywhere.
std::string journal(const std::string& appendTo, size_t offset, const std::string& bytes,
                    bool complete) {
  // A journal names the files to replace and then each append with its file, offset and byte
  // count, followed by the bytes. For "undo.data", offset 0 and "time 2\n" the append line reads
  // "append undo.data 0 7". The closing "end" marks the journal as whole; without it the change
  // counts as not made.
  std::string text = "plovik journal 1\nreplace pending.data\n";
  text += "append " + appendTo + " " + std::to_string(offset) + " " +
          std::to_string(bytes.size()) + "\n" + bytes;
  return complete ? text + "end\n" : text;
}

TEST_F(TDBTest, CompleteJournalIsCarriedOutOnce) {
  const std::string log = "time 1\nnew " + testTaskLine(1, "a") + "---\n";
  const std::string added =
      "time 2\nold " + testTaskLine(1, "a") + "new " + testTaskLine(1, "A") + "---\n";
  for (const std::string& state : {std::string("torn"), std::string("done")}) {
    writeTextFile(file("pending.data"), testTaskLine(1, "a"));
    writeTextFile(file("pending.data.new"), testTaskLine(1, "A"));
    // In the torn state the log already has the first 9 bytes of the block, "time 2\nol". The
    // journal gives the offset at which the append began, so recovery has to write there; adding
    // the block at the present end would leave those 9 bytes in front of it.
    writeTextFile(file("undo.data"), log + (state == "torn" ? added.substr(0, 9) : added));
    // The done state is a writer killed after its last step but before it removed the journal: the
    // replacement is already in place and the block is whole. Carrying the journal out again must
    // give the same files and accept that pending.data.new is missing.
    if (state == "done") rename(file("pending.data.new").c_str(), file("pending.data").c_str());
    writeTextFile(file("commit.journal"), journal("undo.data", log.size(), added, true));
    std::vector<Task> tasks;
    tdb.lock(true);
    tdb.loadPending(tasks, none);
    tdb.unlock();
    ASSERT_EQ(1u, tasks.size()) << state;
    EXPECT_EQ("A", tasks[0].get("description")) << state;
    EXPECT_EQ(log + added, readTextFile(file("undo.data"))) << state;
    EXPECT_FALSE(File(file("commit.journal")).exists()) << state;
    EXPECT_FALSE(File(file("pending.data.new")).exists()) << state;
  }
}

TEST_F(TDBTest, JournalCutShortChangesNothing) {
  writeTextFile(file("pending.data"), testTaskLine(1, "a"));
  writeTextFile(file("pending.data.new"), testTaskLine(1, "half"));
  writeTextFile(file("undo.data"), "");
  // The append is complete in its bytes but "end" is missing, so nothing of it may be carried out:
  // the next lock removes both the journal and the replacement file and leaves the data as it is.
  writeTextFile(file("commit.journal"), journal("undo.data", 0, "time 2\n", false));
  tdb.lock(true);
  tdb.unlock();
  EXPECT_EQ(testTaskLine(1, "a"), readTextFile(file("pending.data")));
  EXPECT_EQ("", readTextFile(file("undo.data")));
  EXPECT_FALSE(File(file("commit.journal")).exists());
  EXPECT_FALSE(File(file("pending.data.new")).exists());
}

// A pending file that is a link into another directory: the journal's
// replacement was written beside the file the link leads to, and the next
// lock renames it there; leftovers of a cut change go from there too.
TEST_F(TDBTest, JournalOfALinkedFileIsCarriedOutBesideItsTarget) {
  ScopedTempDir elsewhere;
  const std::string target = elsewhere.file("pending.data");
  for (bool complete : {true, false}) {
    writeTextFile(target, testTaskLine(1, "a"));
    ::unlink(file("pending.data").c_str());
    ASSERT_EQ(0, symlink(target.c_str(), file("pending.data").c_str()));
    // The replacement lies beside the target, in the other directory. A rename works within one
    // file system, and a rename over the path in the data directory would turn the link into a
    // plain file.
    writeTextFile(target + ".new", testTaskLine(1, "A"));
    writeTextFile(file("undo.data"), "");
    writeTextFile(file("commit.journal"), journal("undo.data", 0, "time 2\n", complete));
    std::vector<Task> tasks = lockAndLoadPending(tdb);
    tdb.unlock();
    ASSERT_EQ(1u, tasks.size()) << complete;
    EXPECT_EQ(complete ? "A" : "a", tasks[0].get("description")) << complete;
    EXPECT_EQ(complete ? "time 2\n" : "", readTextFile(file("undo.data"))) << complete;
    char buffer[4096];
    const ssize_t length = readlink(file("pending.data").c_str(), buffer, sizeof buffer);
    // readlink() adds no terminating NUL, so the string is built from the returned length; a
    // failure gives an empty string. A path that was no longer a link would fail here.
    EXPECT_EQ(target, std::string(buffer, length > 0 ? length : 0)) << complete;
    EXPECT_FALSE(File(target + ".new").exists()) << complete;
    EXPECT_FALSE(File(file("commit.journal")).exists()) << complete;
  }
}

// ---- add, update, commit ----

TEST_F(TDBTest, NewTasksAreAppendedNeverRewritten) {
  const std::string before = testTaskLine(1, "a") + testTaskLine(2, "b") + testTaskLine(3, "c");
  writeTextFile(file("pending.data"), before);
  const ino_t node = inode(file("pending.data"));
  std::vector<Task> tasks = lockAndLoadPending(tdb);
  Task fresh;
  fresh.set("description", "d");
  fresh.set("status", "pending");
  tdb.add(fresh);
  EXPECT_EQ(1, tdb.commit());
  tdb.unlock();

  const std::string after = readTextFile(file("pending.data"));
  EXPECT_EQ(before, after.substr(0, before.size()));
  EXPECT_EQ(4u, lines(file("pending.data")).size());
  // The same inode shows that the line was appended to the file itself and that no new file took
  // its place.
  EXPECT_EQ(node, inode(file("pending.data")));
  std::vector<std::string> log = lines(file("undo.data"));
  // A new task has no earlier state, so its block has three lines: time, new and the closing
  // dashes. A changed task has an "old" line as well, which makes four.
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ(0u, log[0].find("time "));
  EXPECT_EQ("new " + lines(file("pending.data"))[3], log[1]);
  EXPECT_EQ("---", log[2]);
  EXPECT_FALSE(File(file("commit.journal")).exists());
}

TEST_F(TDBTest, AppendStartsOnALineOfItsOwn) {
  std::string line = testTaskLine(1, "no newline");
  // The stored line now ends without a line feed. The append has to put one in first, or the new
  // task would run on in the same line and the file would no longer hold two tasks.
  line.pop_back();
  writeTextFile(file("pending.data"), line);
  tdb.lock(true);
  Task fresh(testTaskLine(2, "next"));
  tdb.add(fresh);
  tdb.commit();
  tdb.unlock();
  EXPECT_EQ(2u, loadAllStored(dir.path()).size());
}

// Whatever was cut from the end of the undo log, a block appended after it
// would become part of the cut one: both kinds of commit refuse, naming the
// log, and change nothing; a whole log takes the block.
TEST_F(TDBTest, CommitRefusesAnUndoLogWhoseLastBlockIsCut) {
  const std::string whole = "time 1200000000\nnew " + testTaskLine(1, "a") + "---\n";
  struct {
    const char* what;
    std::string log;
    bool refused;
  } cases[] = {
      {"empty", "", false},
      {"whole", whole, false},
      {"whole but for the last line feed", whole.substr(0, whole.size() - 1), false},
      {"cut inside the closing line", whole.substr(0, whole.size() - 2), true},
      {"cut before the closing line", whole.substr(0, whole.size() - 4), true},
      {"cut inside a task line", whole.substr(0, 40), true},
      {"cut after the time line", whole + "time 1200000100\n", true},
      {"a line that ends in dashes", whole + "new x---\n", true},
  };
  const std::string pending = testTaskLine(1, "a");
  for (const auto& c : cases) {
    // A new task goes through the appending commit and a changed one through the rewriting commit;
    // both add to the log, so both have to check its end.
    for (bool rewrite : {false, true}) {
      writeTextFile(file("pending.data"), pending);
      writeTextFile(file("undo.data"), c.log);
      std::vector<Task> tasks = lockAndLoadPending(tdb);
      if (rewrite) {
        tasks[0].set("description", "changed");
        tdb.update(tasks[0]);
      } else {
        tdb.add(Task(testTaskLine(2, "b")));
      }
      const std::string error = thrownText([&] { tdb.commit(); });
      tdb.unlock();
      const std::string what = std::string(c.what) + (rewrite ? ", rewrite" : ", append");
      if (c.refused) {
        EXPECT_EQ("The last transaction in '" + file("undo.data") +
                      "' is cut short; nothing was changed.",
                  error)
            << what;
        EXPECT_EQ(pending, readTextFile(file("pending.data"))) << what;
        EXPECT_EQ(c.log, readTextFile(file("undo.data"))) << what;
        EXPECT_FALSE(File(file("commit.journal")).exists()) << what;
        EXPECT_FALSE(File(file("pending.data.new")).exists()) << what;
      } else {
        EXPECT_EQ("(nothing thrown)", error) << what;
        // Counts the lines of the log before the commit, one more if the last has no line feed.
        // For the log that lacks its last feed this is 2 + 1 = 3, and the appending commit must
        // make it 6: the feed is supplied and the block starts on a line of its own.
        const size_t before = std::count(c.log.begin(), c.log.end(), '\n') +
                              (!c.log.empty() && c.log.back() != '\n' ? 1 : 0);
        EXPECT_EQ(before + (rewrite ? 4 : 3), lines(file("undo.data")).size()) << what;
      }
    }
  }
}

TEST_F(TDBTest, ChangedTaskRewritesThePendingFile) {
  writeTextFile(file("pending.data"),
                testTaskLine(1, "a") + testTaskLine(2, "b") + testTaskLine(3, "c"));
  std::vector<Task> tasks = lockAndLoadPending(tdb);
  Task changed = tasks[1];
  changed.set("description", "B");
  tdb.update(changed);
  Task fresh(testTaskLine(4, "d"));
  tdb.add(fresh);
  // The count covers changed and new tasks together, one of each here.
  EXPECT_EQ(2, tdb.commit());
  tdb.unlock();

  EXPECT_EQ(
      testTaskLine(1, "a") + changed.composeF4() + testTaskLine(3, "c") + testTaskLine(4, "d"),
      readTextFile(file("pending.data")));
  std::vector<std::string> log = lines(file("undo.data"));
  // Seven lines are a block of four for the change and a block of three for the new task. The
  // change comes first, so the new task's line is log[5].
  ASSERT_EQ(7u, log.size());
  std::string old = testTaskLine(2, "b");
  old.pop_back();
  EXPECT_EQ("old " + old, log[1]);
  EXPECT_EQ("new " + lines(file("pending.data"))[1], log[2]);
  EXPECT_EQ("new " + lines(file("pending.data"))[3], log[5]);
  EXPECT_EQ(4u, tdb.getAllPending().size());
}

// A rewrite copies the stored line of a task it leaves alone only where
// composing the task gives that line; every other line comes out as the
// task composes, as if every line had been composed.
TEST_F(TDBTest, RewriteCopiesOnlyTheLinesThatComposeAlike) {
  // The parser reads each of these lines as a task, but they are spelled by hand: names out of
  // order, another escape, two blanks, a value without quotes, a bracket inside a value. Copying
  // one of them unchecked could leave text that the writer would not write.
  const std::string odd[] = {
      "[uuid:\"" + testUuid(2) + "\" description:\"unsorted\" status:\"pending\"]\n",
      "[description:\"say &quot;hi&quot;\" status:\"pending\" uuid:\"" + testUuid(3) + "\"]\n",
      "[description:\"two  blanks\"  status:\"pending\" uuid:\"" + testUuid(4) + "\"]\n",
      "[description:bare status:\"pending\" uuid:\"" + testUuid(5) + "\"]\n",
      "[description:\"a [bracket\" status:\"pending\" uuid:\"" + testUuid(6) + "\"]\n",
  };
  // Lines that are no tasks between two copied ones are left out.
  std::string text = testTaskLine(1, "plain") + "\n" + "ab\n" + testTaskLine(8, "plain too");
  for (const auto& line : odd) text += line;
  text += testTaskLine(7, "to change");
  writeTextFile(file("pending.data"), text);

  // The first round starts from the hand-spelled lines, the second from the file which the first
  // has written.
  for (int round = 0; round < 2; ++round) {
    tdb.lock(true);
    const std::vector<Task>& tasks = tdb.pendingView().tasks();
    ASSERT_EQ(8u, tasks.size());
    std::string expected;
    for (const auto& task : tasks) expected += task.composeF4();
    Task changed = tasks[7];
    changed.set("description", "changed " + std::to_string(round));
    tdb.update(changed);
    // The changed task is the last one, so its old text is the tail of `expected`, and cutting by
    // its length replaces exactly that line.
    expected.replace(expected.size() - tasks[7].composeF4().size(), std::string::npos,
                     changed.composeF4());
    tdb.commit();
    EXPECT_EQ(expected, readTextFile(file("pending.data"))) << round;

    // A second change in the same lock starts from the written file.
    Task again = tdb.getAllPending()[0];
    again.set("project", "p");
    tdb.update(again);
    tdb.commit();
    // Replaces the first line with its line feed, since composeF4() ends in one too.
    expected.replace(0, expected.find('\n') + 1, again.composeF4());
    tdb.unlock();
    EXPECT_EQ(expected, readTextFile(file("pending.data"))) << round;
  }
}

TEST_F(TDBTest, RewriteWithoutAnEarlierLoadKeepsEveryTask) {
  writeTextFile(file("pending.data"), testTaskLine(1, "a") + testTaskLine(2, "b"));
  tdb.lock(true);
  Task changed(testTaskLine(2, "B"));
  changed.id = 2;
  tdb.update(changed);
  // Nothing was loaded, so the commit has to read the stored tasks by itself. If it took the empty
  // list for the whole file, task 1 would be lost.
  tdb.commit();
  tdb.unlock();
  EXPECT_EQ(testTaskLine(1, "a") + testTaskLine(2, "B"), readTextFile(file("pending.data")));
}

TEST_F(TDBTest, EmptyCommitWritesNothing) {
  writeTextFile(file("pending.data"), testTaskLine(1, "a"));
  tdb.lock(true);
  EXPECT_EQ(0, tdb.commit());
  tdb.unlock();
  EXPECT_EQ(testTaskLine(1, "a"), readTextFile(file("pending.data")));
  // The log gets no block at all, not even one with a time line alone; the lock has created the
  // file, hence an empty text.
  EXPECT_EQ("", readTextFile(file("undo.data")));
}

TEST_F(TDBTest, DuplicateUuidIsRefused) {
  writeTextFile(file("completed.data"), testTaskLine(7, "done", "completed"));
  tdb.lock(true);
  std::vector<Task> tasks;
  tdb.load(tasks, none);
  Task dup(testTaskLine(7, "again"));
  EXPECT_EQ("Cannot add task because the uuid '" + testUuid(7) + "' is not unique.",
            thrownText([&] { tdb.add(dup); }));
  // A refused task is not queued, so the caller can go on with the same lock after catching the
  // error.
  EXPECT_TRUE(tdb.getAllNew().empty());
  Task fresh(testTaskLine(8, "x"));
  tdb.add(fresh);
  // The uuid of a task that is queued but not yet committed counts as taken as well.
  EXPECT_THROW(tdb.add(fresh), std::string);
  EXPECT_EQ(1u, tdb.getAllNew().size());
}

TEST_F(TDBTest, AddGivesATaskWithoutUuidAFreshOne) {
  tdb.lock(true);
  Task fresh;
  fresh.set("description", "x");
  tdb.add(fresh);
  const std::string id = tdb.getAllNew()[0].get("uuid");
  EXPECT_EQ(36u, id.size());
}

// Whether add refuses a task with the UUID testUuid(n).
bool refused(TDB& tdb, int n) {
  // The probe has a side effect: a task that is not refused stays queued. Asking twice for the
  // same free uuid therefore gives false and then true, so the order of the calls in the tests
  // matters.
  Task task(testTaskLine(n, "x"));
  try {
    tdb.add(task);
    return false;
  } catch (const std::string&) {
    return true;
  }
}

// The check sees exactly the tasks that the four lists hold at that moment,
// through loads, queuing and a rewrite that replaces and drops tasks.
TEST_F(TDBTest, UuidCheckFollowsTheLists) {
  writeTextFile(file("pending.data"), testTaskLine(1, "a") + testTaskLine(2, "b"));
  writeTextFile(file("completed.data"), testTaskLine(3, "c", "completed"));

  tdb.lock(true);
  EXPECT_FALSE(refused(tdb, 1));  // never loaded: not checked
  // Locking again without unlocking starts afresh and drops the queue. The task 1 queued by the
  // probe above is gone, which the commit count of 4 below confirms.
  tdb.lock(true);

  std::vector<Task> tasks;
  tdb.load(tasks, none);
  EXPECT_FALSE(refused(tdb, 10));
  EXPECT_FALSE(refused(tdb, 11));
  EXPECT_TRUE(refused(tdb, 1));   // pending
  EXPECT_TRUE(refused(tdb, 3));   // completed
  EXPECT_TRUE(refused(tdb, 11));  // queued as new
  Task stray(testTaskLine(20, "matches no stored task"));
  tdb.update(stray);
  EXPECT_TRUE(refused(tdb, 20));  // queued as modified
  Task renamed(testTaskLine(30, "b under another uuid"));
  // A rewrite finds the place of a change by ID, not by uuid. This change takes the line of task
  // 2, so uuid 30 becomes taken and uuid 2 free.
  renamed.id = 2;
  tdb.update(renamed);

  // Four changes: the new tasks 10 and 11, the stray one and the renamed one. The stray is counted
  // although it matches no stored task and is not written.
  EXPECT_EQ(4, tdb.commit());
  EXPECT_TRUE(refused(tdb, 30));   // took the place of task 2
  EXPECT_TRUE(refused(tdb, 10));   // committed, now pending
  EXPECT_FALSE(refused(tdb, 2));   // replaced
  EXPECT_FALSE(refused(tdb, 20));  // written nowhere
  EXPECT_TRUE(refused(tdb, 2));
  // The commit emptied the queue; the two tasks in it now are the ones for uuids 2 and 20, which
  // the probes since then have queued.
  EXPECT_EQ(2u, tdb.getAllNew().size());
}

// The facts of the stored tasks, whether scanned from plain lines or read
// from parsed ones, are the values that a load gives, in load order.
TEST_F(TDBTest, StoredFactsAreTheValuesOfTheLoadedTasks) {
  const std::string plain = testTaskLine(1, "a", "pending", {{"project", "home"}}) + "ab\n" +
                            testTaskLine(2, "b", "waiting", {{"wait", "4000000000"}}) +
                            testTaskLine(3, "c");
  struct {
    const char* name;
    std::string pending;
    bool scanned;  // whether the pending facts come without parsing
    std::string completed = "";
  } cases[] = {
      {"plain", plain, true},
      // Of a repeated name, the last counts, in the scan as in the parser.
      {"repeated name",
       plain + "[project:\"x\" project:\"y\" status:\"pending\" uuid:\"" + testUuid(4) + "\"]\n",
       true},
      {"escaped project", plain + testTaskLine(4, "d", "pending", {{"project", "a\"b"}}), false},
      {"escaped status", plain + "[status:\"pe&dquot;\" uuid:\"" + testUuid(4) + "\"]\n", false},
      {"older form", plain + "[description:\"x\" uuid:\"" + testUuid(4) + "\" ]\n", false},
      // Pending lines scanned, completed ones parsed.
      {"completed in an older form", plain, true,
       testTaskLine(9, "done", "completed", {{"project", "home"}}) +
           "[description:\"y\" status:\"completed\" uuid:\"" + testUuid(10) + "\" ]\n"},
      {"short completed file", plain, true, "[a:\"b\"]\n"},
  };
  for (const auto& c : cases) {
    writeTextFile(file("pending.data"), c.pending);
    writeTextFile(file("completed.data"),
                  c.completed.empty()
                      ? testTaskLine(9, "done", "completed", {{"project", "home"}})
                      : c.completed);
    tdb.lock(true);
    // The facts of the pending tasks come first and those of the completed ones after them, the
    // order in which load() gives the tasks.
    const auto& facts = tdb.pendingView().withCompleted();
    // An empty pending list means that the facts came from the raw lines and no Task was kept.
    // Where the scan meets an escape or an older form, all pending lines are parsed, and the list
    // is filled.
    EXPECT_EQ(c.scanned, tdb.getAllPending().empty()) << c.name;
    const int next = tdb.nextId();

    TDB reference;
    reference.location(dir.path());
    // The fixture's database holds the locks on these files, so a reference that asked for them
    // would wait and then throw. It just reads.
    reference.lock(false);
    std::vector<Task> tasks;
    reference.load(tasks, none);
    ASSERT_EQ(tasks.size(), facts.size()) << c.name;
    for (size_t i = 0; i < tasks.size(); ++i) {
      EXPECT_EQ(tasks[i].get("uuid"), facts[i].uuid) << c.name << " " << i;
      EXPECT_EQ(tasks[i].get("status"), facts[i].status) << c.name << " " << i;
      EXPECT_EQ(tasks[i].get("project"), facts[i].project) << c.name << " " << i;
    }
    EXPECT_EQ(reference.nextId(), next) << c.name;
    tdb.unlock();
  }
}

// After a scan the uuid check sees the stored tasks, and a new task is
// appended with the number that a load then gives it.
TEST_F(TDBTest, AddAfterScannedFactsChecksAndNumbersAsAfterALoad) {
  ScopedTempDir second;
  writeTextFile(file("pending.data"), testTaskLine(1, "a") + testTaskLine(2, "b"));
  writeTextFile(second.file("pending.data"), testTaskLine(3, "c"));
  writeTextFile(file("completed.data"), testTaskLine(4, "d", "completed"));
  tdb.location(second.path());
  tdb.lock(true);
  EXPECT_EQ(4u, tdb.pendingView().withCompleted().size());
  EXPECT_TRUE(tdb.getAllPending().empty());
  EXPECT_TRUE(refused(tdb, 1));
  EXPECT_TRUE(refused(tdb, 3));
  EXPECT_TRUE(refused(tdb, 4));
  EXPECT_FALSE(refused(tdb, 5));
  EXPECT_TRUE(refused(tdb, 5));  // queued
  // Three tasks are stored as pending, two in the first directory and one in the second, so the
  // next number is 4. The queued task is not counted.
  EXPECT_EQ(4, tdb.nextId());
  EXPECT_EQ(1, tdb.commit());
  tdb.unlock();
  const std::vector<Task> tasks = lockAndLoadPending(tdb);
  ASSERT_EQ(4u, tasks.size());
  EXPECT_EQ(testUuid(5), tasks[2].get("uuid"));
  // The new line went to the end of the first directory's file, ahead of the second directory's
  // tasks. On the next load it is number 3, and the task that was number 3 becomes 4.
  EXPECT_EQ(3, tasks[2].id);
  EXPECT_EQ(4, tasks[3].id);
}

// A scan that meets a line it must leave to the parser hands the text it
// read to the reading that follows: the file is read once.
TEST_F(TDBTest, AScanThatGivesUpLeavesItsReadingToTheParse) {
  const std::string older = "[description:\"x\" uuid:\"" + testUuid(2) + "\" ]\n";
  writeTextFile(file("pending.data"), testTaskLine(1, "a") + older);
  tdb.lock(false);
  // The blank before the closing bracket of the second line is a form that the scan leaves to the
  // parser, so it gives up after reading the text.
  EXPECT_FALSE(PendingViewTestAccess::scan(tdb.pendingView()));
  // Changed behind the lock's back: the reading still shows what was read.
  writeTextFile(file("pending.data"), testTaskLine(3, "other"));
  const std::vector<Task>& pending = tdb.pending();
  // Two tasks can only come from the text read by the scan, as the file by now holds a single
  // other one.
  ASSERT_EQ(2u, pending.size());
  EXPECT_EQ("a", pending[0].get("description"));
  // A new lock reads the file again.
  tdb.lock(false);
  EXPECT_EQ("other", tdb.pending().at(0).get("description"));
}

// A line that must be parsed and cannot be throws the load's text, from
// either file, and nothing is kept.
TEST_F(TDBTest, StoredFactsOfAnUnreadableLineThrowTheLoadsText) {
  for (const char* name : {"pending.data", "completed.data"}) {
    writeTextFile(file("pending.data"), testTaskLine(1, "a"));
    writeTextFile(file("completed.data"), testTaskLine(2, "b", "completed"));
    writeTextFile(file(name), readTextFile(file(name)) + "[broken\n");
    tdb.lock(true);
    const std::string error = thrownText([&] { tdb.pendingView().withCompleted(); });
    // Drops what the first attempt may have left in memory, so that load() reads the files itself
    // and the two texts are formed independently.
    tdb.lock(true);
    std::vector<Task> tasks;
    EXPECT_EQ(thrownText([&] { tdb.load(tasks, none); }), error) << name;
    EXPECT_NE(std::string::npos, error.find(" in " + file(name) + " at line 2")) << error;
    tdb.unlock();
  }
}

// A change made while only the stored lines are scanned rewrites the files
// byte for byte as a change made after reading every task: lines in the
// written form are copied, the others written as the writer writes them.
TEST_F(TDBTest, RewriteFromScannedLinesWritesWhatAFullRewriteWrites) {
  // A uuid without its last character; the hand-written lines below each add a digit of their own.
  const std::string u = testUuid(0).substr(0, 35);
  const std::string pending =
      testTaskLine(1, "composed") + "xy\n" +
      "[uuid:\"" + u + "2\" status:\"pending\" description:\"names out of order\"]\n" +
      "[description:\"x\" description:\"repeated\" status:\"pending\" uuid:\"" + u + "3\"]\n" +
      "[annotation_1:\"\" description:\"empty value\" status:\"pending\" uuid:\"" + u + "4\"]\n" +
      "[description:\"an &dquot;escape&dquot;\" status:\"pending\" uuid:\"" + u + "5\"]\n" +
      "[description:\"a\ttab\" status:\"pending\" uuid:\"" + u + "6\"]\n" +
      testTaskLine(7, "to change") + testTaskLine(8, "last, no line feed");
  // Without the last line feed, the writer has to supply one before the new task's line can
  // follow.
  const std::string unended = pending.substr(0, pending.size() - 1);
  ScopedTempDir full;
  writeTextFile(file("pending.data"), unended);
  writeTextFile(full.file("pending.data"), unended);
  TDB other;
  other.location(full.path());

  tdb.lock(true);
  tdb.pendingView().read();
  ASSERT_TRUE(tdb.pendingView().scanned());
  other.lock(true);
  const std::vector<Task>& all = other.pendingView().tasks();
  // The file has nine lines, but "xy" is no task, so both databases count eight, numbered 1 to 8,
  // and asking for task 9 gives a null pointer.
  ASSERT_EQ(8u, all.size());
  ASSERT_EQ(8u, tdb.pendingView().size());
  ASSERT_EQ(nullptr, tdb.pendingView().task(9));

  // Two changes to task 7 (the later is written), one to task 3, one to an
  // ID that no task has, and a new task.
  for (TDB* db : {&tdb, &other}) {
    // Returns a copy, so the two changes to task 7 both start from its stored state. The fixture's
    // database gives the task from its scan, the other one from its parsed list.
    auto stored = [&](int id) { return db == &tdb ? *tdb.pendingView().task(id) : all[id - 1]; };
    Task first = stored(7), second = stored(7), third = stored(3), stray = stored(1);
    first.set("priority", "H");
    second.set("priority", "L");
    third.set("project", "p");
    stray.id = 42;
    for (const Task* task : {&first, &second, &third, &stray}) db->update(*task);
    db->add(testTask(20, "new"));
    // Five changes are counted: two to task 7, one to task 3, the one with ID 42 and the new task.
    // The one with ID 42 finds no line to replace.
    EXPECT_EQ(5, db->commit());
  }
  // Still empty after the commit: the rewrite was made from the scanned text, without filling the
  // list of parsed tasks.
  EXPECT_TRUE(tdb.getAllPending().empty());
  EXPECT_EQ(readTextFile(full.file("pending.data")), readTextFile(file("pending.data")));
  auto withoutTimes = [](std::string log) {
    // Takes out each time line up to its line feed, which stays. The search goes on from the same
    // place, and it ends because the text it found is gone. The two commits may fall into
    // different seconds.
    for (size_t at = 0; (at = log.find("time ", at)) != std::string::npos;)
      log.erase(at, log.find('\n', at) - at);
    return log;
  };
  EXPECT_EQ(withoutTimes(readTextFile(full.file("undo.data"))),
            withoutTimes(readTextFile(file("undo.data"))));
  // The next reading sees the rewritten file.
  const std::vector<Task> after = lockAndLoadPending(tdb);
  // The eight stored tasks and the new one, in the order of the file; after[6] is task 7, where
  // the later change with priority L must stand.
  ASSERT_EQ(9u, after.size());
  EXPECT_EQ("L", after[6].get("priority"));
  // Every line as the writer writes its task, the copied runs of lines too.
  std::string composed;
  for (const auto& task : after) composed += task.composeF4();
  EXPECT_EQ(composed, readTextFile(file("pending.data")));
  other.unlock();
}

// Thousands of changes between copied lines take more pieces than one write
// call takes, and the file of several megabytes goes out in several windows:
// it still comes out whole and in order, from a scan and from a parse alike.
TEST_F(TDBTest, RewriteOfManyScatteredChangesWritesEveryLineInOrder) {
  const int count = 3000;
  std::string text;
  // The padding grows from 0 to 1499 characters twice over, about 2.2 million bytes in all, so
  // line ends fall at ever different places in the blocks that are written.
  for (int n = 1; n <= count; ++n)
    text += testTaskLine(n, "task " + std::to_string(n) + std::string(n % 1500, 'x'));
  for (const bool scan : {true, false}) {
    writeTextFile(file("pending.data"), text);
    tdb.lock(true);
    if (scan) {
      tdb.pendingView().read();
      ASSERT_TRUE(tdb.pendingView().scanned());
    } else {
      ASSERT_EQ(static_cast<size_t>(count), tdb.pendingView().tasks().size());
    }
    std::string expected;
    for (int id = 1; id <= count; ++id) {
      Task task = *tdb.pendingView().task(id);
      // Changes tasks 1, 4, 7 and so on, one in three. Two copied lines lie between each pair of
      // changed ones, which breaks the file into as many pieces as possible for this number of
      // changes.
      if (id % 3 == 1) {
        task.set("description", "changed " + std::to_string(id));
        tdb.update(task);
      }
      expected += task.composeF4();
    }
    const Task fresh = testTask(count + 1, "new");
    tdb.add(fresh);
    expected += fresh.composeF4();
    // 3000 / 3 changed tasks and one new one make 1001.
    EXPECT_EQ(count / 3 + 1, tdb.commit());
    tdb.unlock();
    EXPECT_EQ(expected, readTextFile(file("pending.data"))) << (scan ? "scan" : "parse");
  }
}

// A queued task is mapped to the number that the next load gives it, never
// to ID 0 nor to the ID of the task it was copied from.
TEST_F(TDBTest, QueuedTasksAreMappedToTheirComingNumbers) {
  writeTextFile(file("pending.data"),
                testTaskLine(1, "a") + testTaskLine(2, "b") + testTaskLine(3, "c"));
  tdb.lock(true);
  Task early;
  early.set("description", "before any load");
  tdb.add(early);
  // Before a load the number of stored tasks is unknown, so the queued task has no number to be
  // mapped to. It must not be entered under 0, which would make uuid(0) answer with it.
  EXPECT_EQ("", tdb.uuid(0));
  EXPECT_EQ(0, tdb.id(tdb.getAllNew()[0].get("uuid")));

  std::vector<Task> tasks = lockAndLoadPending(tdb);
  Task fresh;
  fresh.set("description", "new");
  tdb.add(fresh);
  Task copy = tasks[1];
  // The copy carries ID 2 from its source. The new uuid is needed for add() to accept it, and the
  // ID must give way to 5, or task 2 could no longer be found by its number.
  copy.set("uuid", testUuid(8));
  tdb.add(copy);
  const std::string freshUuid = tdb.getAllNew()[0].get("uuid");
  EXPECT_EQ("", tdb.uuid(0));
  EXPECT_EQ(testUuid(2), tdb.uuid(2));
  EXPECT_EQ(2, tdb.id(testUuid(2)));
  EXPECT_EQ(freshUuid, tdb.uuid(4));
  EXPECT_EQ(4, tdb.id(freshUuid));
  EXPECT_EQ(testUuid(8), tdb.uuid(5));
  EXPECT_EQ(5, tdb.id(testUuid(8)));

  tasks.clear();
  tdb.loadPending(tasks, none);
  ASSERT_EQ(5u, tasks.size());
  EXPECT_EQ(freshUuid, tasks[3].get("uuid"));
  EXPECT_EQ(4, tasks[3].id);
  EXPECT_EQ(testUuid(8), tasks[4].get("uuid"));
  EXPECT_EQ(5, tasks[4].id);
}

// Duplicating tasks 2 and 3 with "depends:-2", where 3 depends on 2: the copy
// of 3 must lose its dependency on task 2, which the ID still names after
// the copy of 2 was queued.
TEST_F(TDBTest, DependencyByIdAfterACopyNamesTheStoredTask) {
  writeTextFile(file("pending.data"),
                testTaskLine(1, "a") + testTaskLine(2, "b") +
                    testTaskLine(3, "c", "pending", {{"depends", testUuid(2)}}));
  // Works on the global database and not on the fixture's: removeDependency() gets a bare ID and
  // no database, so the uuid behind the number has to come from the context.
  context.tdb.clear();
  context.tdb.location(dir.path());
  context.tdb.lock(true);
  std::vector<Task> tasks;
  context.tdb.loadPending(tasks, none);
  std::vector<std::string> depends;
  for (size_t i = 1; i < tasks.size(); ++i) {
    Task copy = tasks[i];
    copy.set("uuid", testUuid(10 + copy.id));
    // In the second round the copy of task 2 is already queued with ID 2 from its source. Were the
    // ID mapped to the copy's uuid, the stored dependency would not match and would remain.
    copy.removeDependency(2);
    depends.push_back(copy.get("depends"));
    context.tdb.add(copy);
  }
  // Releases the locks and forgets the directory, which this test's fixture is about to remove
  // while the global database lives on.
  context.tdb.clear();
  EXPECT_EQ((std::vector<std::string>{"", ""}), depends);
}

// Each change takes the place of the first stored task with its ID, the
// later of two changes to one task wins, and a change that matches no
// stored task is written nowhere.
TEST_F(TDBTest, RewritePutsEachChangeInPlaceOfItsTask) {
  writeTextFile(file("pending.data"),
                testTaskLine(1, "a") + testTaskLine(2, "b") + testTaskLine(3, "c"));
  std::vector<Task> tasks = lockAndLoadPending(tdb);
  Task first = tasks[1];
  first.set("description", "B1");
  tdb.update(first);
  Task second = tasks[1];
  second.set("description", "B2");
  tdb.update(second);
  Task stray(testTaskLine(9, "stray"));
  stray.id = 42;
  tdb.update(stray);
  EXPECT_EQ(3, tdb.commit());
  tdb.unlock();

  EXPECT_EQ(testTaskLine(1, "a") + second.composeF4() + testTaskLine(3, "c"),
            readTextFile(file("pending.data")));
  const std::string old = testTaskLine(2, "b");
  std::vector<std::string> log = lines(file("undo.data"));
  // Two blocks of four lines, both for task 2; the stray change leaves no trace in the log. Both
  // "old" lines show the stored text, not the first change, and log[6] is the line that was
  // written.
  ASSERT_EQ(8u, log.size());
  EXPECT_EQ("old " + old.substr(0, old.size() - 1), log[1]);
  EXPECT_EQ("new " + lines(file("pending.data"))[1], log[6]);
  EXPECT_EQ("old " + old.substr(0, old.size() - 1), log[5]);
  ASSERT_EQ(3u, tdb.getAllPending().size());
  EXPECT_EQ("B2", tdb.getAllPending()[1].get("description"));
}

class TwoLocationsTest : public TDBTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: it registers the fixture's own directory, which thereby
    // becomes the one that is written to, and the second is added after it.
    TDBTest::SetUp();
    writeTextFile(file("pending.data"), testTaskLine(1, "a") + testTaskLine(2, "b", "completed"));
    writeTextFile(second.file("pending.data"),
                  testTaskLine(3, "c") + testTaskLine(4, "d", "deleted"));
    tdb.location(second.path());
  }
  ScopedTempDir second;
};

// The database numbers and maps the scanned tasks as a reading does, and
// refuses a change to another directory's task.
TEST_F(TwoLocationsTest, ScannedTasksAreNumberedAcrossDirectories) {
  tdb.lock(true);
  tdb.pendingView().read();
  ASSERT_TRUE(tdb.pendingView().scanned());
  TDB reference;
  reference.location(dir.path());
  reference.location(second.path());
  // Reads without locks, because the fixture's database holds them on the same files.
  std::vector<Task> tasks = lockAndLoadPending(reference, false);
  ASSERT_EQ(tasks.size(), tdb.pendingView().size());
  for (const auto& task : tasks) {
    EXPECT_EQ(task.get("uuid"), tdb.pendingView().task(task.id)->get("uuid"));
    EXPECT_EQ(reference.uuid(task.id), tdb.uuid(task.id));
    EXPECT_EQ(reference.id(task.get("uuid")), tdb.id(task.get("uuid")));
  }
  // The highest ID is 4, a task of the second directory, whose file a commit does not write.
  Task theirs = *tdb.pendingView().task(static_cast<int>(tasks.size()));
  theirs.set("priority", "H");
  tdb.update(theirs);
  const std::string before = readTextFile(file("pending.data"));
  EXPECT_NE(std::string::npos, thrownText([&] { tdb.commit(); }).find("belongs to the data location"));
  EXPECT_EQ(before, readTextFile(file("pending.data")));
  // The refusal needs no parsing: the list of parsed tasks is still empty afterwards.
  EXPECT_TRUE(tdb.getAllPending().empty());
  reference.unlock();
}

TEST_F(TwoLocationsTest, RewriteWritesOnlyTheFirstDirectorysTasks) {
  std::vector<Task> tasks = lockAndLoadPending(tdb);
  Task changed = tasks[0];
  changed.set("description", "A");
  tdb.update(changed);
  tdb.commit();
  tdb.unlock();
  // The loaded list has four tasks from two files. Writing all of them here would copy the second
  // directory's tasks into the first, and the load below would then find 6 and not 4.
  EXPECT_EQ(changed.composeF4() + testTaskLine(2, "b", "completed"),
            readTextFile(file("pending.data")));
  tdb.lock(true);
  tasks.clear();
  EXPECT_EQ(4, tdb.loadPending(tasks, none));
}

TEST_F(TwoLocationsTest, ChangeToAnotherDirectorysTaskIsRefused) {
  const std::string first = readTextFile(file("pending.data"));
  std::vector<Task> tasks = lockAndLoadPending(tdb);
  Task changed = tasks[2];
  changed.set("description", "C");
  tdb.update(changed);
  const std::string error = thrownText([&] { tdb.commit(); });
  EXPECT_NE(std::string::npos, error.find("'" + second.path() + "'")) << error;
  tdb.unlock();
  // Both files are as before, so the refusal comes before the first write and not between the
  // pending file and the log.
  EXPECT_EQ(first, readTextFile(file("pending.data")));
  EXPECT_EQ("", readTextFile(file("undo.data")));
}

TEST_F(TwoLocationsTest, GcMovesOnlyTheFirstDirectorysTasks) {
  // One moved task counts as 2. The deleted task of the second directory stays where it is and is
  // not counted, so a second run has nothing to do.
  EXPECT_EQ(2, tdb.gc());
  EXPECT_EQ(testTaskLine(1, "a"), readTextFile(file("pending.data")));
  EXPECT_EQ(testTaskLine(2, "b", "completed"), readTextFile(file("completed.data")));
  EXPECT_EQ(testTaskLine(3, "c") + testTaskLine(4, "d", "deleted"),
            readTextFile(second.file("pending.data")));
  EXPECT_EQ(0, tdb.gc());
}

// ---- Garbage collection ----

TEST_F(TDBTest, GcMovesClosedTasksAndWakesWaitingOnes) {
  writeTextFile(file("pending.data"),
                testTaskLine(1, "done", "completed") + testTaskLine(2, "gone", "deleted") +
                    testTaskLine(3, "sleepy", "waiting", {{"wait", "1000"}}) +
                    testTaskLine(4, "p") +
                    testTaskLine(5, "later", "waiting", {{"wait", "4000000000"}}));
  // A task moved to the completed file counts as two changes and a woken one as one: 2 + 2 + 1 =
  // 5. The task whose wait lies in the future counts nothing.
  EXPECT_EQ(5, tdb.gc());
  EXPECT_TRUE(hasDebug("gc 5 tasks"));
  // The woken task is written as pending and its wait attribute is gone; the remaining tasks keep
  // their order.
  EXPECT_EQ(testTaskLine(3, "sleepy") + testTaskLine(4, "p") +
                testTaskLine(5, "later", "waiting", {{"wait", "4000000000"}}),
            readTextFile(file("pending.data")));
  EXPECT_EQ(testTaskLine(1, "done", "completed") + testTaskLine(2, "gone", "deleted"),
            readTextFile(file("completed.data")));
  // Collecting garbage leaves no block in the undo log, so undo afterwards still refers to the
  // last real change.
  EXPECT_EQ("", readTextFile(file("undo.data")));
  // gc leaves the database unlocked.
  tdb.lock(true);
}

TEST_F(TDBTest, GcDropsDanglingDependenciesOnlyInMemory) {
  const std::string text =
      testTaskLine(1, "a", "pending", {{"depends", testUuid(2) + "," + testUuid(9)}}) +
      testTaskLine(2, "b");
  writeTextFile(file("pending.data"), text);
  // The dependency on uuid 9, which no task has, is dropped from the task in memory, but the
  // result is 0 and the file keeps it. Dropping it is thus no reason for a rewrite.
  EXPECT_EQ(0, tdb.gc());
  EXPECT_TRUE(hasDebug("GC: Removed dangling dependency " + testUuid(9) + " from " + testUuid(1)));
  EXPECT_FALSE(hasDebug("GC: Removed dangling dependency " + testUuid(2) + " from " + testUuid(1)));
  EXPECT_EQ(testUuid(2), tdb.getAllPending()[0].get("depends"));
  EXPECT_EQ(text, readTextFile(file("pending.data")));
  EXPECT_TRUE(hasDebug("gc 0 tasks"));
}

// gc tells from the raw lines when there is nothing to do; a line whose
// meaning only the task parser knows must come out as the parser reads it.
TEST_F(TDBTest, GcActsOnTheLinesAsTheParserReadsThem) {
  const std::string other = testTaskLine(2, "p");
  const std::string id = "uuid:\"" + testUuid(1) + "\"]\n";
  struct {
    const char* what;
    std::string line;
    int changes;
  } cases[] = {
      {"status text in a description", testTaskLine(1, "says status:\"deleted\""), 0},
      {"status without quotes", "[description:\"x\" status:completed " + id, 2},
      {"status with a modifier", "[description:\"x\" status.is:\"deleted\" " + id, 2},
      {"tokens without a blank", "[description:\"x\"status:\"deleted\" " + id, 2},
      {"the later of two status tokens", "[status:\"pending\" status:\"deleted\" " + id, 2},
      {"the later of two, pending", "[status:\"deleted\" status:\"pending\" " + id, 0},
      {"a wait still to come", testTaskLine(1, "w", "waiting", {{"wait", "4000000000"}}), 0},
      {"a wait that has passed", testTaskLine(1, "w", "waiting", {{"wait", "1000"}}), 1},
      {"a dependency on a pending task",
       testTaskLine(1, "d", "pending", {{"depends", testUuid(2)}}), 0},
      {"an empty dependency list", "[depends:\"\" description:\"x\" " + id, 0},
  };
  for (const auto& c : cases) {
    writeTextFile(file("pending.data"), c.line + other);
    writeTextFile(file("completed.data"), "");
    context.debugMessages.clear();
    EXPECT_EQ(c.changes, tdb.gc()) << c.what;
    EXPECT_TRUE(hasDebug("gc " + std::to_string(c.changes) + " tasks")) << c.what;
    // The message ends in a measured time, so its 23 leading characters are compared. Finding it
    // once shows that a gc which first looks at the raw lines does not load the pending tasks a
    // second time.
    EXPECT_EQ(1, std::count_if(context.debugMessages.begin(), context.debugMessages.end(),
                               [](const std::string& m) {
                                 return m.compare(0, 23, "Timer TDB::loadPending ") == 0;
                               }))
        << c.what;
    // With nothing to do the file keeps its exact bytes, odd spelling included. With 2 the line
    // has left for the completed file and the other task remains alone.
    if (c.changes == 0) {
      EXPECT_EQ(c.line + other, readTextFile(file("pending.data"))) << c.what;
    } else if (c.changes == 2) {
      EXPECT_EQ(other, readTextFile(file("pending.data"))) << c.what;
    }
  }

  // A line that cannot be read fails gc even when nothing else is to do.
  writeTextFile(file("pending.data"), other + "[broken\n");
  try {
    tdb.gc();
    ADD_FAILURE();
  } catch (const std::string& error) {
    const std::string tail = " in " + file("pending.data") + " at line 2";
    ASSERT_GE(error.size(), tail.size());
    EXPECT_EQ(tail, error.substr(error.size() - tail.size())) << error;
  }
}

TEST_F(TDBTest, GcRefusesQueuedChanges) {
  Task t(testTaskLine(1, "a"));
  tdb.add(t);
  // A new lock drops the queues, as the uuid check test shows, so running gc over a queued task
  // would lose it; gc throws instead.
  EXPECT_THROW(tdb.gc(), std::string);
}

// ---- Undo ----

// One undo-log block; `before` empty for a block that creates its task.
std::string block(const std::string& time, const std::string& before, const std::string& after) {
  // Both task texts must bring their own line feed, as testTaskLine() gives it; otherwise the next
  // line of the block would run on behind the task.
  return "time " + time + "\n" + (before.empty() ? "" : "old " + before) + "new " + after +
         "---\n";
}

class UndoTest : public TDBTest {
 protected:
  std::string runUndo(const std::string& answer) {
    tdb.lock(true);
    // When undo() throws, the unlock below is not reached and the database stays locked. A test
    // that expects an error has to unlock it itself.
    std::string out = withInput(answer, [&] { tdb.undo(); });
    tdb.unlock();
    return out;
  }
};

TEST_F(UndoTest, TakesBackTheCreationOfATask) {
  writeTextFile(file("pending.data"), testTaskLine(1, "a"));
  writeTextFile(file("undo.data"), block("1200000000", "", testTaskLine(1, "a")));
  std::string out = runUndo("yes\n");
  EXPECT_NE(std::string::npos, out.find("Task removed.\n"));
  EXPECT_EQ("", readTextFile(file("pending.data")));
  EXPECT_EQ("", readTextFile(file("undo.data")));
}

TEST_F(UndoTest, RevertsAChangeAndDropsExactlyTheLastBlock) {
  const std::string first = block("1200000000", "", testTaskLine(1, "a"));
  // The changed task stands second, behind one that has nothing to do with the undo. It has to be
  // found by its uuid and reverted in its place.
  writeTextFile(file("pending.data"), testTaskLine(2, "other") + testTaskLine(1, "A"));
  writeTextFile(file("undo.data"),
                first + block("1200000100", testTaskLine(1, "a"), testTaskLine(1, "A")));
  std::string out = runUndo("y\n");
  EXPECT_NE(std::string::npos, out.find("Modified task reverted.\n"));
  EXPECT_EQ(testTaskLine(2, "other") + testTaskLine(1, "a"), readTextFile(file("pending.data")));
  EXPECT_EQ(first, readTextFile(file("undo.data")));
}

TEST_F(UndoTest, MovesACompletedTaskBackToPending) {
  writeTextFile(file("completed.data"), testTaskLine(1, "a", "completed"));
  writeTextFile(file("undo.data"),
                block("1200000100", testTaskLine(1, "a"), testTaskLine(1, "a", "completed")));
  // The task is no longer in the pending file, so undo has to look in the completed one, take it
  // out there and append its old state to the pending file.
  std::string out = runUndo("y\n");
  EXPECT_NE(std::string::npos, out.find("Modified task reverted.\nUndo complete.\n"));
  EXPECT_EQ("", readTextFile(file("completed.data")));
  EXPECT_EQ(testTaskLine(1, "a"), readTextFile(file("pending.data")));
  EXPECT_EQ("", readTextFile(file("undo.data")));
}

TEST_F(UndoTest, DeclineChangesNothing) {
  const std::string log = block("1200000100", testTaskLine(1, "a"), testTaskLine(1, "A"));
  writeTextFile(file("pending.data"), testTaskLine(1, "A"));
  writeTextFile(file("undo.data"), log);
  context.config.set("undo.style", "neither");
  std::string out = runUndo("n\n");
  // The warning stands at the very start of the output: an undo.style that is neither "diff" nor
  // "side" prints no view before it.
  EXPECT_EQ(0u, out.find("The undo command is not reversible."));
  EXPECT_NE(std::string::npos, out.find("No changes made.\n"));
  EXPECT_EQ(testTaskLine(1, "A"), readTextFile(file("pending.data")));
  EXPECT_EQ(log, readTextFile(file("undo.data")));
}

TEST_F(UndoTest, RefusesEmptyMalformedAndUnknown) {
  struct {
    std::string log;
    std::string error;  // "" when the undo reports instead of throwing
  } cases[] = {
      {"time 1\n---\n", "There are no recorded transactions to undo."},
      {"time 1\nold [x:\"y\"]\n---\n", "malformed"},
      {"junk\nnew " + testTaskLine(1, "a") + "---\n", "malformed"},
      {"time 1\nnew [description:\"a\"]\n---\n", "Cannot locate UUID in task to undo."},
      {block("1", "", testTaskLine(5, "e")), ""},
  };
  for (const auto& c : cases) {
    writeTextFile(file("pending.data"), testTaskLine(1, "a"));
    writeTextFile(file("undo.data"), c.log);
    std::string out;
    try {
      out = runUndo("y\n");
      // Reached when nothing was thrown. That is right for the last case alone, whose log is well
      // formed but names a task that the data does not hold: undo reports this and keeps the
      // block.
      EXPECT_EQ("", c.error) << c.log;
      EXPECT_NE(std::string::npos, out.find("Task with UUID " + testUuid(5) +
                                            " not found in data.\nNo undo possible.\n"))
          << out;
    } catch (const std::string& error) {
      tdb.unlock();
      EXPECT_FALSE(c.error.empty()) << error;
      EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
    EXPECT_EQ(testTaskLine(1, "a"), readTextFile(file("pending.data"))) << c.log;
    EXPECT_EQ(c.log, readTextFile(file("undo.data"))) << c.log;
  }
}

TEST_F(UndoTest, DiffViewShowsChangedAttributesAndUuid) {
  context.config.set("undo.style", "diff");
  context.config.set("dateformat", "m/d/Y");
  writeTextFile(file("pending.data"), testTaskLine(1, "a", "pending", {{"project", "home"}}));
  writeTextFile(file("undo.data"), block("1200000100", testTaskLine(1, "a"),
                                         testTaskLine(1, "a", "pending", {{"project", "home"}})));
  // The view is printed before the question, so answering "n" is enough to see it.
  std::string out = runUndo("n\n");
  EXPECT_NE(std::string::npos, out.find("--- previous state")) << out;
  EXPECT_NE(std::string::npos, out.find("-project:")) << out;
  // The project was added by the change, so its old side is empty and its new side is "home". The
  // description is equal on both sides and left out, whereas the uuid is shown although it did not
  // change.
  EXPECT_NE(std::string::npos, out.find("+project:  home")) << out;
  EXPECT_NE(std::string::npos, out.find("+uuid:")) << out;
  EXPECT_EQ(std::string::npos, out.find("-description:")) << out;
}

TEST_F(UndoTest, SideViewShowsPriorAndCurrentValues) {
  context.config.set("undo.style", "side");
  context.config.set("dateformat", "m/d/Y");
  // The date printed depends on the time zone: 1200000100 is 21:21 on 10 January 2008 in UTC, and
  // already the 11th in zones three hours or more ahead.
  ScopedTZ tz("UTC");
  writeTextFile(file("pending.data"), testTaskLine(1, "after"));
  writeTextFile(file("undo.data"),
                block("1200000100", testTaskLine(1, "before"), testTaskLine(1, "after")));
  std::string out = runUndo("n\n");
  EXPECT_NE(std::string::npos, out.find("The last modification was made 1/10/2008")) << out;
  EXPECT_NE(std::string::npos, out.find("Prior Values")) << out;
  EXPECT_NE(std::string::npos, out.find("before")) << out;
  EXPECT_NE(std::string::npos, out.find("after")) << out;
}

// ---- Merge ----

class MergeTest : public TDBTest {
 protected:
  std::string runMerge(const std::string& remote) {
    writeTextFile(file("remote.data"), remote);
    tdb.lock(true);
    std::string out;
    try {
      out = withInput("", [&] { tdb.merge(file("remote.data")); });
    } catch (...) {
      // Unlocks before passing the error on, so that a test which expects a failure can go on to
      // lock the database again.
      tdb.unlock();
      throw;
    }
    tdb.unlock();
    return out;
  }
};

TEST_F(MergeTest, IdenticalLogsAreUpToDate) {
  const std::string log = block("100", "", testTaskLine(1, "a"));
  writeTextFile(file("pending.data"), testTaskLine(1, "a"));
  writeTextFile(file("undo.data"), log);
  // Having nothing to merge is reported by throwing this text, not by printing it.
  EXPECT_EQ("Database is already up-to-date.", thrownText([&] { runMerge(log); }));
  EXPECT_EQ(log, readTextFile(file("undo.data")));
}

TEST_F(MergeTest, RemoteExtensionIsAppended) {
  const std::string log = block("100", "", testTaskLine(1, "a"));
  const std::string change = block("200", testTaskLine(1, "a"), testTaskLine(1, "A"));
  writeTextFile(file("pending.data"), testTaskLine(1, "a"));
  writeTextFile(file("undo.data"), log);
  // The local log is the beginning of the remote one, so no change competes with another: the
  // remaining block is applied and appended as it is, with its time of 200.
  std::string out = runMerge(log + change);
  EXPECT_NE(std::string::npos,
            out.find("No changes were made on the local database. Appending changes...\n"
                     "Running redo routine...\n"
                     "Modifying            " +
                     testUuid(1)))
      << out;
  EXPECT_EQ(testTaskLine(1, "A"), readTextFile(file("pending.data")));
  EXPECT_EQ(log + change, readTextFile(file("undo.data")));
}

TEST_F(MergeTest, LaterRemoteChangeWins) {
  const std::string log = block("100", "", testTaskLine(1, "a"));
  const std::string mine = block("200", testTaskLine(1, "a"), testTaskLine(1, "local"));
  const std::string theirs = block("300", testTaskLine(1, "a"), testTaskLine(1, "remote"));
  writeTextFile(file("pending.data"), testTaskLine(1, "local"));
  writeTextFile(file("undo.data"), log + mine);
  std::string out = runMerge(log + theirs);
  EXPECT_NE(std::string::npos, out.find("Applying remote changes for uuid   " + testUuid(1)))
      << out;
  EXPECT_EQ(testTaskLine(1, "remote"), readTextFile(file("pending.data")));
  // The remote change was made from "a", but here it replaces "local". The appended block
  // therefore gets "local" as its old line, so that undoing it leads back to the state that was
  // really there.
  EXPECT_EQ(log + mine + block("300", testTaskLine(1, "local"), testTaskLine(1, "remote")),
            readTextFile(file("undo.data")));
}

TEST_F(MergeTest, LaterLocalChangeWins) {
  const std::string log = block("100", "", testTaskLine(1, "a"));
  const std::string mine = block("300", testTaskLine(1, "a"), testTaskLine(1, "local"));
  writeTextFile(file("pending.data"), testTaskLine(1, "local"));
  writeTextFile(file("undo.data"), log + mine);
  std::string out = runMerge(log + block("200", testTaskLine(1, "a"), testTaskLine(1, "remote")));
  EXPECT_NE(std::string::npos, out.find("Rejecting remote changes for uuid  " + testUuid(1)))
      << out;
  EXPECT_NE(std::string::npos, out.find("Nothing to be done.\n")) << out;
  EXPECT_EQ(testTaskLine(1, "local"), readTextFile(file("pending.data")));
  // The local change of time 300 is later than the remote one of time 200. The rejected change
  // leaves no block in the log either.
  EXPECT_EQ(log + mine, readTextFile(file("undo.data")));
}

// Both logs hold "time 200" and then part: that block is no shared history.
TEST_F(MergeTest, SharedTimeLineDoesNotDangle) {
  const std::string log = block("100", "", testTaskLine(1, "a"));
  const std::string mine = block("200", "", testTaskLine(2, "local new"));
  const std::string theirs = block("200", "", testTaskLine(3, "remote new"));
  writeTextFile(file("pending.data"), testTaskLine(1, "a") + testTaskLine(2, "local new"));
  writeTextFile(file("undo.data"), log + mine);
  std::string out = runMerge(log + theirs);
  EXPECT_NE(std::string::npos, out.find("Skipping the new local task        " + testUuid(2)))
      << out;
  EXPECT_NE(std::string::npos, out.find("Adding the new remote task         " + testUuid(3)))
      << out;
  EXPECT_EQ(testTaskLine(1, "a") + testTaskLine(2, "local new") + testTaskLine(3, "remote new"),
            readTextFile(file("pending.data")));
  // Every block of the merged log is whole.
  std::vector<std::string> merged = lines(file("undo.data"));
  std::vector<Taskmod> mods;
  // Reads the merged log as transactions; a block left without its task line or its end would make
  // this fail. The loop below then checks that each later time line directly follows a closing
  // line.
  TDB::readTaskmods(merged, 0, mods);
  EXPECT_EQ(log + mine, readTextFile(file("undo.data")));
  for (size_t i = 1; i < merged.size(); ++i)
    if (merged[i].compare(0, 5, "time ") == 0) {
      EXPECT_EQ("---", merged[i - 1]) << i;
    }
}

TEST_F(MergeTest, DuplicatesMissingAndMovesBetweenFiles) {
  writeTextFile(file("pending.data"),
                testTaskLine(1, "a") + testTaskLine(2, "b", "pending", {{"depends", testUuid(4)}}));
  writeTextFile(file("undo.data"), "");
  // Three blocks for three situations: task 1 is created remotely but exists here, task 2 is
  // completed and has to change files, and task 4 is not in the data at all, so its change is
  // reported and skipped.
  std::string out = runMerge(block("100", "", testTaskLine(1, "a")) +
                             block("110", testTaskLine(2, "b"), testTaskLine(2, "b", "completed")) +
                             block("120", testTaskLine(4, "x"), testTaskLine(4, "y")));
  EXPECT_NE(std::string::npos, out.find("Not adding duplicate " + testUuid(1))) << out;
  EXPECT_NE(std::string::npos, out.find("Missing              " + testUuid(4))) << out;
  // Task 2 has left the pending file, and it arrives in the completed one in the remote form,
  // without the dependency that the local task had.
  EXPECT_EQ(testTaskLine(1, "a"), readTextFile(file("pending.data")));
  EXPECT_EQ(testTaskLine(2, "b", "completed"), readTextFile(file("completed.data")));
}

TEST_F(MergeTest, RefusesUnreadableShortAndBadLogs) {
  writeTextFile(file("undo.data"), "");
  EXPECT_THROW(runMerge("time 1\n---\n"), std::string);
  EXPECT_EQ("Could not read '" + file("nothing-here") + "'.", thrownText([&] {
              tdb.lock(true);
              tdb.merge(file("nothing-here"));
            }));
  // The merge above was called without runMerge(), so the lock it took is still held after the
  // exception.
  tdb.unlock();
  // A time that is no number stops the merge while the log is read. The pending file, which the
  // lock created, is still empty, so the block's task was not added.
  EXPECT_EQ("Failed to convert \"x1\" to integer: 0.",
            thrownText([&] { runMerge("time x1\nnew " + testTaskLine(1, "a") + "---\n"); }));
  EXPECT_EQ("", readTextFile(file("pending.data")));
}

}  // namespace
