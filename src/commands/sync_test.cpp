#include "sync.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "File.h"
#include "commandtest.h"

namespace {

// `dir` holds the database under test, `bin` the script and its log, and `other` plays the remote
// or second copy.
class SyncTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // A stand-in scp first on PATH: it logs each call on a line and copies
    // like cp, reading "host:path" as the local path.  $FAKE_SCP_STATUS
    // makes it fail instead.
    const char* old = getenv("PATH");
    oldPath = old ? old : "";
    // The call is logged before the status check, so a failing one leaves a line too. The last
    // loop drops each argument from the front and appends it again without its host, which keeps
    // their order: "host:/x/undo.data" becomes "/x/undo.data".
    writeTextFile(bin.file("scp"),
                  "#!/bin/sh\n"
                  "echo \"$*\" >> '" + scpLog() + "'\n"
                  "[ -n \"$FAKE_SCP_STATUS\" ] && exit \"$FAKE_SCP_STATUS\"\n"
                  "while [ $# -gt 0 ]; do case \"$1\" in -P) shift 2;; --) shift; break;; "
                  "*) break;; esac; done\n"
                  "for a do shift; case \"$a\" in *:*) a=${a#*:};; esac; set -- \"$@\" \"$a\"; "
                  "done\n"
                  "exec cp -- \"$@\"\n");
    chmod(bin.file("scp").c_str(), 0755);
    // `bin` comes first so that "scp" finds the script; the old path stays behind it because the
    // script itself needs cp.
    setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);
    unsetenv("FAKE_SCP_STATUS");
    writeTextFile(dir.file("undo.data"), "");
  }
  // The environment belongs to the whole process and would otherwise carry over into later tests.
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("FAKE_SCP_STATUS");
    CommandTest::TearDown();
  }

  std::string scpLog() const { return bin.file("calls"); }
  std::string scpCalls() const { return readTextFile(scpLog()); }

  // The thrown message, or "(nothing)".
  template <typename Command>
  std::string failure(Command command, const std::string& answers = "") {
    return thrownText(
        [&] {
          // Declared inside the lambda, the terminal is gone again by the time a thrown message is
          // returned.
          Terminal terminal(answers);
          command();
        },
        "(nothing)");
  }

  // Runs a command with `answers` on standard input; returns what it printed.
  template <typename Command>
  std::string printedBy(Command command, const std::string& answers = "") {
    Terminal terminal(answers);
    command();
    return terminal.output();
  }

  static void runUndo() { handleUndo(); }
  // The check on `out` is reached only when the command returns; a thrown message passes it by.
  static void runPush() {
    std::string out = "(untouched)";
    handlePush(out);
    EXPECT_EQ("(untouched)", out);
  }
  static void runMerge() {
    std::string out = "(untouched)";
    handleMerge(out);
    EXPECT_EQ("(untouched)", out);
  }

  // An undo log of one transaction that adds task `n`.
  static std::string addedLog(int n, const std::string& description) {
    // The time is fixed, so equal arguments give equal logs; the up-to-date test depends on that.
    return "time 1700000000\nnew " + taskLine(n, description) + "---\n";
  }

  ScopedTempDir bin;
  ScopedTempDir other;
  std::string oldPath;
};

// An undo must shorten both files: the task leaves the pending file and its transaction leaves the
// end of the log.
TEST_F(SyncTest, UndoTakesBackTheLastChange) {
  storePending(taskLine(1, "keep") + taskLine(2, "added by mistake"));
  writeTextFile(dir.file("undo.data"), addedLog(1, "keep") + addedLog(2, "added by mistake"));
  line("undo");

  const std::string before = files();
  EXPECT_NE(std::string::npos, printedBy(runUndo, "n\n").find("No changes made.\n"));
  EXPECT_EQ(before, files());

  EXPECT_NE(std::string::npos, printedBy(runUndo, "y\n").find("Task removed.\n"));
  EXPECT_EQ(taskLine(1, "keep"), pending());
  EXPECT_EQ(addedLog(1, "keep"), undo());
}

TEST_F(SyncTest, UndoRefusals) {
  storePending(taskLine(1, "keep"));
  const std::string before = files();

  // The modification is refused before the lock is taken and before any question is asked.
  line("undo");
  attribute("priority", "H");
  EXPECT_EQ("The 'undo' command does not allow further modification of a task.",
            failure(runUndo, "y\n"));
  EXPECT_EQ(before, files());

  // An empty log fails under the lock, which is released.
  line("undo");
  EXPECT_EQ("There are no recorded transactions to undo.", failure(runUndo, "y\n"));
  EXPECT_EQ(before, files());
  EXPECT_EQ(1u, stored().size());
}

// Blank targets are trimmed to nothing and get their own message; the other two yield no
// transport.
TEST_F(SyncTest, PushRefusals) {
  const struct {
    const char* target;
    const char* message;
  } cases[] = {
      {"", "You must specify a target."},
      {"   ", "You must specify a target."},
      {"/backup/data", "Push failed"},
      {"scp://host/backup", "Push failed"},
  };
  for (const auto& c : cases) {
    line("push");
    words(c.target);
    EXPECT_EQ(c.message, failure(runPush)) << c.target;
  }
  EXPECT_EQ("", scpCalls());
}

// The files are chosen by the pattern "*.data", so extra.data travels although no command knows
// it, and notes.txt stays.
TEST_F(SyncTest, PushSendsEveryDataFile) {
  storePending(taskLine(1, "one"));
  writeTextFile(dir.file("extra.data"), "extra\n");
  writeTextFile(dir.file("notes.txt"), "not sent\n");
  line("push");
  words(" ssh://host/" + other.path() + " ");
  EXPECT_EQ("(nothing)", failure(runPush));

  for (const char* name : {"pending.data", "completed.data", "undo.data", "extra.data"})
    EXPECT_EQ(readTextFile(dir.file(name)), readTextFile(other.file(name))) << name;
  EXPECT_FALSE(File(other.file("notes.txt")).exists());
}

// None of these files exists, so the error message reveals the name that was built. A slash is
// added only where it is missing, and a source containing "undo.data" anywhere, as "old-undo.data"
// does, is taken as it is.
TEST_F(SyncTest, MergeNamesTheUndoLogOfADirectory) {
  const std::string base = other.path();
  const struct {
    std::string source;
    std::string file;
  } cases[] = {
      {base + "/backup/data", base + "/backup/data/undo.data"},
      {base + "/backup/data/", base + "/backup/data/undo.data"},
      {base + "/backup/old-undo.data", base + "/backup/old-undo.data"},
  };
  for (const auto& c : cases) {
    line("merge");
    words(c.source);
    EXPECT_EQ("Could not read '" + c.file + "'.", failure(runMerge)) << c.source;
  }

  line("merge");
  words("  ");
  EXPECT_EQ("You must specify a file to merge.", failure(runMerge));
}

// Only a fetched log leads to the push question, so "yes" has no effect on a local source.
TEST_F(SyncTest, MergeOfALocalLogNeverPushes) {
  writeTextFile(other.file("undo.data"), addedLog(7, "from elsewhere"));
  context.config.set("merge.autopush", "yes");
  line("merge");
  words(other.path());
  const std::string printed = printedBy(runMerge);
  EXPECT_NE(std::string::npos, pending().find("from elsewhere")) << printed;
  EXPECT_EQ("", scpCalls());
}

TEST_F(SyncTest, RemoteMergeFetchesMergesAndMayPushBack) {
  // The slash after the host only separates it from the path: for a directory /tmp/x the script is
  // given host:/tmp/x/undo.data.
  const std::string uri = "ssh://host/" + other.path();
  const struct {
    const char* autopush;
    const char* answers;
    bool pushed;
  } cases[] = {
      {"no", "", false},
      {"yes", "", true},
      {"ask", "y\n", true},
      {"ask", "n\n", false},
  };
  for (const auto& c : cases) {
    // Each round starts afresh, because a log merged in the round before would be refused as
    // already up-to-date.
    storePending("");
    writeTextFile(dir.file("undo.data"), "");
    writeTextFile(other.file("undo.data"), addedLog(7, "from elsewhere"));
    writeTextFile(scpLog(), "");
    context.config.set("merge.autopush", c.autopush);
    line("merge");
    words(uri);

    const std::string printed = printedBy(runMerge, c.answers);
    const std::string label = std::string(c.autopush) + " " + c.answers;
    EXPECT_NE(std::string::npos, pending().find("from elsewhere")) << label;
    EXPECT_FALSE(File(dir.file("undo_remote.data")).exists()) << label;
    EXPECT_EQ(c.autopush == std::string("ask"),
              printed.find("Do you want to push the changes to the database you merged from?") !=
                  std::string::npos)
        << label << printed;

    const std::string calls = scpCalls();
    // Position 0 makes the fetch the first call of the round.
    EXPECT_EQ(0u, calls.find("-- host:" + other.file("undo.data") + " " +
                             dir.file("undo_remote.data") + "\n"))
        << label << calls;
    // Pushed back: one more call, which sends the merged files (the fetched
    // copy is gone by then) to the directory the log came from.
    EXPECT_EQ(c.pushed, calls.find(dir.file("pending.data")) != std::string::npos)
        << label << calls;
    // The fetched copy would match "*.data" itself, so it has to be removed before the push. The
    // search starts after the first call, which does name it.
    EXPECT_EQ(std::string::npos, calls.find("undo_remote.data", calls.find('\n'))) << calls;
    if (c.pushed) {
      EXPECT_NE(std::string::npos, readTextFile(other.file("pending.data")).find("from elsewhere"))
          << label;
    }
  }
}

// The merge throws before the lines that remove the fetched copy and consider a push, so neither
// happens.
TEST_F(SyncTest, FailedRemoteMergeKeepsTheFetchedCopyAndDoesNotPush) {
  // Nothing new over there.
  writeTextFile(dir.file("undo.data"), addedLog(7, "shared"));
  storePending(taskLine(7, "shared"));
  writeTextFile(other.file("undo.data"), addedLog(7, "shared"));
  context.config.set("merge.autopush", "yes");
  line("merge");
  words("ssh://host/" + other.path());
  EXPECT_EQ("Database is already up-to-date.", failure(runMerge));
  EXPECT_TRUE(File(dir.file("undo_remote.data")).exists());
  EXPECT_EQ(std::string::npos, scpCalls().find("pending.data"));
  EXPECT_EQ(1u, stored().size());
}

// The script exits before it copies, and the failed fetch is thrown before the merge begins, so
// neither command changes a file.
TEST_F(SyncTest, FailedTransfersAreReported) {
  setenv("FAKE_SCP_STATUS", "1", 1);
  const std::string before = files();
  line("merge");
  words("ssh://host/" + other.path());
  EXPECT_EQ("Failed to run scp!", failure(runMerge));
  line("push");
  words("ssh://host/" + other.path());
  EXPECT_EQ("Failed to run scp!", failure(runPush));
  EXPECT_EQ(before, files());
  EXPECT_FALSE(File(dir.file("undo_remote.data")).exists());
}

}  // namespace
