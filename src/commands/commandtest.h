// Fixtures of the command tests: a scratch data directory registered with
// the test program's context, a parsed command line set by hand, stored
// task lines, and command handlers run with standard input and output
// swapped for strings.
#ifndef PLOVIK_COMMANDTEST_H
#define PLOVIK_COMMANDTEST_H

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "Context.h"
#include "loadedtasks_test.h"
#include "testtask_test.h"
#include "testutil.h"

extern Context context;

// Feeds `answers` to standard input and collects standard output, for as
// long as the object lives.
class Terminal {
 public:
  explicit Terminal(const std::string& answers = "")
      : mIn(answers), mOldIn(std::cin.rdbuf(mIn.rdbuf())), mOldOut(std::cout.rdbuf(mOut.rdbuf())) {}
  ~Terminal() {
    std::cin.rdbuf(mOldIn);
    std::cout.rdbuf(mOldOut);
    std::cin.clear();
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  std::string output() const { return mOut.str(); }

 private:
  std::istringstream mIn;
  std::ostringstream mOut;
  std::streambuf* mOldIn;
  std::streambuf* mOldOut;
};

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.clear();
    context.config.clear();
    context.config.setDefaults();
    context.config.set("data.location", dir.path());
    context.tdb.location(dir.path());
  }

  void TearDown() override {
    context.tdb.unlock();
    context.clear();
  }

  // Starts a new command line: the parsed state of the last one is gone.
  void line(const std::string& command) {
    context.task = Task();
    context.sequence.clear();
    context.subst.clear();
    context.tagAdditions.clear();
    context.tagRemovals.clear();
    context.filter.clear();
    context.clearMessages();
    context.cmd.command = command;
  }
  void ids(const std::string& sequence) { context.sequence.parse(sequence); }
  void words(const std::string& description) { context.task.set("description", description); }
  void attribute(const std::string& name, const std::string& value) {
    context.task.set(name, value);
  }
  void plusTag(const std::string& tag) {
    context.task.addTag(tag);
    context.tagAdditions.push_back(tag);
  }
  void minusTag(const std::string& tag) { context.tagRemovals.push_back(tag); }

  // One stored task line with the uuid testUuid(n); `more` is stored text of
  // further attributes, written as it is.
  static std::string taskLine(int n, const std::string& description,
                              const std::string& more = "", const std::string& status = "pending") {
    return "[description:\"" + description + "\" entry:\"1700000000\"" +
           (more.empty() ? "" : " " + more) + " status:\"" + status + "\" uuid:\"" + testUuid(n) +
           "\"]\n";
  }

  void storePending(const std::string& lines) { writeTextFile(dir.file("pending.data"), lines); }
  void storeCompleted(const std::string& lines) {
    writeTextFile(dir.file("completed.data"), lines);
  }
  std::string pending() const { return readTextFile(dir.file("pending.data")); }
  std::string completed() const { return readTextFile(dir.file("completed.data")); }
  std::string undo() const { return readTextFile(dir.file("undo.data")); }
  // The three data files, for byte-for-byte comparisons.
  std::string files() const { return dataFiles(dir.path()); }
  // True when the pending file is not locked: the next command could run.
  bool pendingFree() const { return lockFree(dir.file("pending.data")); }

  // The stored pending tasks, read afresh.
  std::vector<Task> stored() {
    std::vector<Task> tasks = lockAndLoadPending(context.tdb, false);
    context.tdb.unlock();
    return tasks;
  }

  // Runs a command handler with `answers` on standard input and returns its
  // status: its output text lands in `output` ("(untouched)" where it sets
  // none), what it printed in `screen`.
  int run(int (*handler)(std::string&), const std::string& answers = "") {
    Terminal terminal(answers);
    output = "(untouched)";
    const int status = handler(output);
    screen = terminal.output();
    return status;
  }

  ScopedTZ tz{"UTC"};
  ScopedTempDir dir;
  std::string output;
  std::string screen;
};

// A report's frame: no terminal asked, no colour unless a test forces it,
// and 80 columns.
class ReportTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    context.config.set("curses", "off");
    context.config.set("color", "off");
    context.config.set("defaultwidth", 80);
  }
};

#endif
