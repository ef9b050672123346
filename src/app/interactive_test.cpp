#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "Context.h"

extern Context context;

namespace {

TEST(Interactive, UnknownTerminalReturnsAtOnce) {
  const char* old = getenv("TERM");
  const std::string saved = old ? old : "";
  setenv("TERM", "no-such-terminal", 1);
  context.debugMessages.clear();
  EXPECT_EQ(0, context.interactive());
  EXPECT_EQ((std::vector<std::string>{"Context::interactive: no usable terminal"}),
            context.debugMessages);
  if (old)
    setenv("TERM", saved.c_str(), 1);
  else
    unsetenv("TERM");
}

TEST(Interactive, UnknownTerminalGivesTheConfiguredSize) {
  const char* old = getenv("TERM");
  const std::string saved = old ? old : "";
  unsetenv("TERM");
  context.config.set("curses", "on");
  context.config.set("defaultwidth", "93");
  EXPECT_EQ(93, context.getWidth());
  EXPECT_EQ(25, context.getHeight());
  if (old) setenv("TERM", saved.c_str(), 1);
}

// The screen itself needs a terminal and keys: test_terminal.py runs this
// one in a tmux pane with PLOVIK_INTERACTIVE set and presses the keys.
TEST(Interactive, ScreenUntilQ) {
  if (!getenv("PLOVIK_INTERACTIVE") || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    GTEST_SKIP() << "needs a terminal and PLOVIK_INTERACTIVE";
  EXPECT_EQ(0, context.interactive());
}

}  // namespace
