/*
 * Runs command lines through Context::run and checks the status, the printed text and its order;
 * one test reads the screen size instead. The fixture starts the global context over scratch
 * files, and output is captured only around the run, so nothing printed by the start enters the
 * comparison.
 */
#include <gtest/gtest.h>

#include "Filter.h"
#include "startedcontext_test.h"

namespace {

class RunLoop : public StartedContext {
 protected:
  // Back to the context's own test.
  void TearDown() override {
    // The replaced test is shared by the whole program, so without this it would go on throwing in
    // later tests.
    Filter::setWriteCommandTest([] { return context.cmd.isWriteCommand(); });
  }

  // Runs a line; returns its status, the printed text in `printed`.
  int run(const std::vector<std::string>& words, std::string& printed,
          const std::string& rc = "") {
    start(rc, words);
    ::testing::internal::CaptureStdout();
    const int status = context.run();
    printed = ::testing::internal::GetCapturedStdout();
    return status;
  }
};

TEST_F(RunLoop, FailureThatIsNoTextIsAnUnknownError) {
  std::string printed;
  start();
  // The attribute check of the parse asks this test, which fails oddly.
  Filter::setWriteCommandTest([]() -> bool { throw 42; });
  ::testing::internal::CaptureStdout();
  // Set after start(), so the parse inside run() is the first to meet pri:H and the int thrown
  // there reaches the catch-all branch, status 3.
  context.args = {"add", "pri:H", "x"};
  EXPECT_EQ(3, context.run());
  printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, printed.find("\nUnknown error.\n"));
}

TEST_F(RunLoop, ThrownTextIsTheLastFootnoteWithStatusTwo) {
  std::string printed;
  // The override leaves a footnote of its own first, which shows that the error is appended after
  // it.
  EXPECT_EQ(2, run({"rc.x:1", "add", "+a,b"}, printed));
  const std::string tail = "Configuration override x:1\nTags are not permitted to contain commas.\n";
  ASSERT_GE(printed.size(), tail.size());
  EXPECT_EQ(tail, printed.substr(printed.size() - tail.size()));

  EXPECT_EQ(2, run({"add", "+a,b"}, printed, "verbose=no\n"));
  EXPECT_EQ("", printed);
}

TEST_F(RunLoop, DebugWithoutVerbosePrintsOnlyDiagnostics) {
  std::string printed;
  EXPECT_EQ(0, run({"help"}, printed, "verbose=off\ndebug=on\n"));
  // Position 0: diagnostics are printed ahead of the command's output.
  EXPECT_EQ(0u, printed.find("Alias "));
  EXPECT_EQ(std::string::npos, printed.find("Using alternate"));
  EXPECT_NE(std::string::npos, printed.find("Timer Context::dispatch "));
  EXPECT_NE(std::string::npos, printed.find("Many characters have special meaning"));
}

TEST_F(RunLoop, TerminalSizeFromSettingsWhenCursesIsOff) {
  start("curses=off\ndefaultwidth=120\n");
  context.debugMessages.clear();
  EXPECT_EQ(120, context.getWidth());
  EXPECT_EQ(25, context.getHeight());
  EXPECT_EQ((std::vector<std::string>{"Context::getWidth: ncurses available but disabled.",
                                      "Context::getHeight: ncurses available but disabled."}),
            context.debugMessages);
}

}  // namespace
