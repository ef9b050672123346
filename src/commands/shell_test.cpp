/*
 * Checks the shell at two levels: its line helpers on tables of cases, and whole sessions judged
 * by what they print and store. A session starts the global context with the outer command line,
 * feeds the input to handleShell() through a Terminal and returns the captured output. The tests
 * count prompts to tell how many lines were read, since the shell prints one before each read.
 */
#include "shell.h"

#include <gtest/gtest.h>

#include "commandtest.h"
#include "startedcontext_test.h"

namespace {

using Words = std::vector<std::string>;

// A line longer than four characters fails on its size, as "quit\r" with five does. The empty
// line, a prefix of anything, needs a check of its own.
TEST(ShellLine, QuitIsAPrefixOfQuitAsTyped) {
  for (const char* line : {"q", "Q", "qu", "Qu", "QUI", "quit", "QuIt"})
    EXPECT_TRUE(isQuit(line)) << line;
  for (const char* line : {"", "quite", " q", "q ", "exit", "qx", "quit\r"})
    EXPECT_FALSE(isQuit(line)) << line;
}

// Only the outer blanks go: "  add  foo " becomes "add  foo", whose two inner blanks enclose an
// empty word.
TEST(ShellLine, WordsOfTheLineThenThePermanentOnes) {
  const struct {
    const char* line;
    Words permanent;
    Words words;
  } cases[] = {
      {"add foo",
       {"rc:/my rc/file", "rc.color:off"},
       {"add", "foo", "rc:/my rc/file", "rc.color:off"}},
      {"  add  foo ", {}, {"add", "", "foo"}},
      {"add -- -5 rc.x:y", {"rc:/f"}, {"add", "rc:/f", "--", "-5", "rc.x:y"}},
      {"", {}, {}},
      {"   ", {"rc.color:off"}, {"rc.color:off"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.words, shellWords(c.line, c.permanent)) << c.line;
}

class Shell : public StartedContext {
 protected:
  // The context is global, so what one session left in it must not reach the next test.
  void TearDown() override { context.clear(); }

  // Starts the shell as `plovik rc:<rc file> <words> shell` would and feeds
  // it `input`; returns what it printed.
  std::string session(const std::string& input, const Words& words = {"rc.color:off"},
                      const std::string& rc = "") {
    Words line = words;
    line.push_back("shell");
    // The overrides have to be in the context before handleShell() runs: it collects them once,
    // ahead of its first prompt.
    start(rc, line);
    Terminal terminal(input);
    handleShell();
    return terminal.output();
  }

  std::vector<Task> stored() { return loadAllStored(dir.path()); }

  static size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after a hit, so overlapping places count too: "aa" stands
    // twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(Shell, EveryLineRunsAsAFreshCommandLine) {
  const std::string printed = session("add foo\nadd bar\nlist\ndone 9\nadd baz\nquit\nadd no\n");
  EXPECT_EQ(0u, printed.find("plovik 1.9.3 shell\n\n"
                             "Enter any plovik command (such as 'list'), or hit 'Enter'.\n"
                             "There is no need to include the 'plovik' command itself.\n"
                             "Enter 'quit' to end the session.\n\n"
                             "plovik> "));
  // Five lines run and the sixth quits; "add no" is never read.
  EXPECT_EQ(6u, count(printed, "plovik> "));
  // Numbered as separate runs would number them, a report sees the adds,
  // and a failed line leaves the database free for the next.
  EXPECT_NE(std::string::npos, printed.find("Created task 1."));
  EXPECT_NE(std::string::npos, printed.find("Created task 2."));
  EXPECT_NE(std::string::npos, printed.find("\n2 tasks\n"));
  EXPECT_NE(std::string::npos, printed.find("Task 9 not found."));
  EXPECT_NE(std::string::npos, printed.find("Created task 3."));
  // Every line's messages are its own: one override note a line.
  EXPECT_EQ(5u, count(printed, "Configuration override color:off\n"));

  // The override words leave no empty word behind the description.
  const auto tasks = stored();
  ASSERT_EQ(3u, tasks.size());
  EXPECT_EQ("foo", tasks[0].get("description"));
  EXPECT_EQ("bar", tasks[1].get("description"));
  EXPECT_EQ("baz", tasks[2].get("description"));
  // The shell's own run loop prints nothing after the session.
  EXPECT_TRUE(context.footnotes.empty());
  EXPECT_TRUE(context.headers.empty());
}

TEST_F(Shell, OverridesStayWholeWords) {
  const std::string printed =
      session("version\nversion\nq\n", {"rc.color:off", "rc.shell.prompt:my task>"});
  // Two version lines and the "q" get a prompt each. The override notes end in a line feed, not a
  // blank, and so do not count here.
  EXPECT_EQ(3u, count(printed, "my task> "));
  EXPECT_EQ(2u, count(printed, "Configuration override shell.prompt:my task>\n"));
}

TEST_F(Shell, LineWithTerminatorKeepsTheShellsRcFile) {
  session("add -- -5 rc.x:y\nq\n");
  const auto tasks = stored();
  ASSERT_EQ(1u, tasks.size());
  EXPECT_EQ("-5 rc.x:y", tasks[0].get("description"));
}

// Without a line feed, getline() returns "add foo" and meets the end in the same read, so the text
// runs and no second prompt follows.
TEST_F(Shell, EndOfInputRunsTheLastTextThenEnds) {
  std::string printed = session("add foo");
  EXPECT_EQ(1u, count(printed, "plovik> "));
  EXPECT_NE(std::string::npos, printed.find("Created task 1."));

  // At a prompt the empty line runs the default command once.
  printed = session("add bar\n", {"rc.color:off", "rc.default.command:list"});
  EXPECT_EQ(2u, count(printed, "plovik> "));
  EXPECT_NE(std::string::npos, printed.find("[plovik list"));
  // The task of the session before is still stored, which makes two.
  EXPECT_NE(std::string::npos, printed.find("\n2 tasks\n"));
}

TEST_F(Shell, QuitEndsWithoutRunningAndOtherTextRuns) {
  EXPECT_EQ(1u, count(session("Q\nadd x\n"), "plovik> "));
  EXPECT_TRUE(stored().empty());
  const std::string printed = session("quite\nadd x\nQUI\n");
  EXPECT_EQ(3u, count(printed, "plovik> "));
  EXPECT_EQ(1u, stored().size());
}

// runLine() catches the thrown message, and it clears the context before the next line, so the bad
// location lasts for one line only.
TEST_F(Shell, StartUpFailureIsPrintedAndTheSessionGoesOn) {
  const std::string missing = dir.file("no/such/place");
  const std::string printed = session("rc.data.location:" + missing + " list\nadd x\nquit\n");
  EXPECT_NE(std::string::npos,
            printed.find("plovik> Data location '" + missing +
                         "' does not exist, or is not readable and writable.\nplovik> "));
  EXPECT_NE(std::string::npos, printed.find("Created task 1."));
}

}  // namespace
