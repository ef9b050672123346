/*
 * Runs the utilities against real process state: a question reads descriptor 0, which FakeTerminal
 * turns into a pipe, and its prompts are captured from standard output. Identifiers come from the
 * kernel or from a source that ScopedRandomBytes installs. Both helpers put the old state back in
 * their destructors, so their scope decides how long the change lasts. The message table and the
 * identifier pool outlive a single test, which is why a changed hint is erased by hand.
 */
#include "util.h"

#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <vector>

#include "Context.h"
#include "testutil.h"

extern Context context;

namespace {

// Feeds `input` to standard input through a pipe for the life of the object
// and captures what the questions write.
class FakeTerminal {
 public:
  explicit FakeTerminal(const std::string& input) {
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    // The whole input goes in before anyone reads, so it must fit in the pipe's buffer or this
    // write would block.
    EXPECT_EQ(static_cast<ssize_t>(input.size()), write(fds[1], input.data(), input.size()));
    // With the last write end closed, a question that runs out of answers sees end of input; left
    // open, it would wait forever.
    close(fds[1]);
    mSaved = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    resetStdin();
    testing::internal::CaptureStdout();
  }

  ~FakeTerminal() {
    // Googletest allows one capture of standard output at a time, so a test that never asked for
    // the output still has to end it here.
    if (!mCaptured) testing::internal::GetCapturedStdout();
    dup2(mSaved, 0);
    close(mSaved);
    resetStdin();
  }

  // Everything written since construction.
  std::string output() {
    // Reading the output ends the capture, so call this once per object.
    mCaptured = true;
    return testing::internal::GetCapturedStdout();
  }

 private:
  // A question that stopped early leaves bytes in the stdio buffer.
  static void resetStdin() {
    // Three layers remember old input: unread bytes in stdio, its end-of-file flag, and the state
    // bits of std::cin. If the last stayed set, the next getline would fail at once.
    __fpurge(stdin);
    clearerr(stdin);
    std::cin.clear();
  }

  int mSaved = -1;
  bool mCaptured = false;
};

int count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (auto i = haystack.find(needle); i != std::string::npos; i = haystack.find(needle, i + 1))
    ++n;
  return n;
}

TEST(Confirm, AnswersAndRetries) {
  struct {
    const char* input;
    bool result;
    int prompts;
  } cases[] = {
      {"  YES  \n", true, 1},
      {"y\n", true, 1},
      {"Ye\n", true, 1},
      {"No\n", false, 1},
      {"n\n", false, 1},
      {"yes please\nn\n", false, 2},
      {"\tyes\ny\n", true, 2},  // only blanks are trimmed
      {"\n\nyes\n", true, 3},
      {"maybe\n", false, 2},    // asks again, then end of input
      {"", false, 1},
      {"yes", true, 1},         // a last line without its line feed
  };
  for (const auto& c : cases) {
    FakeTerminal terminal(c.input);
    EXPECT_EQ(c.result, confirm("Go?")) << c.input;
    const std::string out = terminal.output();
    EXPECT_EQ(c.prompts, count(out, "Go? (y/n) ")) << c.input;
    // The length equals that of the prompts alone, so nothing else was printed.
    EXPECT_EQ(out.size(), c.prompts * std::string("Go? (y/n) ").size()) << c.input;
  }
}

TEST(Confirm, FourChoices) {
  struct {
    const char* input;
    int result;
    int prompts;
  } cases[] = {
      {"A\n", 2, 1},   {"qu\n", 3, 1},  {"Yes\n", 1, 1},          {"no\n", 0, 1},
      {"n\n", 0, 1},   {"Y\n", 1, 1},   {" quit \n", 3, 1},       {"", 0, 1},
      {"y\nQ\n\na\nN\nAll\n", 2, 6},    {"y\n", 0, 2},
  };
  // Matching is case-sensitive: in the six-prompt case y, Q, the empty line, a and N match no
  // option, and All ends the loop with 2.
  for (const auto& c : cases) {
    FakeTerminal terminal(c.input);
    EXPECT_EQ(c.result, confirm4("Go?")) << c.input;
    EXPECT_EQ(c.prompts, count(terminal.output(), "Go? (Yes/no/All/quit) ")) << c.input;
  }
}

TEST(Confirm, ThreeChoices) {
  struct {
    const char* input;
    int result;
    int prompts;
  } cases[] = {
      {"Y\n", 1, 1}, {"A\n", 2, 1}, {"no\n", 0, 1}, {"q\nAll\n", 2, 2}, {"quit\n", 0, 2}, {"", 0, 1},
  };
  for (const auto& c : cases) {
    FakeTerminal terminal(c.input);
    EXPECT_EQ(c.result, confirm3("Go?")) << c.input;
    EXPECT_EQ(c.prompts, count(terminal.output(), "Go? (Yes/no/All) ")) << c.input;
  }
}

// The (y/n) hint comes from the message table, so a strings file can replace it.
TEST(Confirm, HintFromMessageTable) {
  context.stringtable[102] = "(j/n)";
  {
    // The table changes only the text shown: confirm still compares with y and n, so j asks again
    // and y ends it.
    FakeTerminal terminal("j\ny\n");
    EXPECT_TRUE(confirm("Weiter?"));
    EXPECT_EQ("Weiter? (j/n) Weiter? (j/n) ", terminal.output());
  }
  context.stringtable.erase(102);
}

// Every question after the end of input answers no at once.
TEST(Confirm, EndOfInputStaysNo) {
  FakeTerminal terminal("");
  EXPECT_FALSE(confirm("a?"));
  EXPECT_EQ(0, confirm4("b?"));
  EXPECT_EQ(0, confirm3("c?"));
  EXPECT_FALSE(confirm("d?"));
}

TEST(Util, FormatBytes) {
  struct {
    std::size_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},
      {994, "994 B"},
      {995, "1.0 KiB"},
      {994999, "995.0 KiB"},
      {995000, "1.0 MiB"},
      {994999999, "995.0 MiB"},
      {995000000, "1.0 GiB"},
      {2500000000ull, "2.5 GiB"},
      {1234567890123ull, "1,234.6 GiB"},
  };
  // Each unit takes over at 995 of the one below: 995 / 1000.0 is 0.995 and prints as 1.0 KiB,
  // while 994999 / 1000.0 still prints as 995.0 KiB.
  for (const auto& c : cases) EXPECT_EQ(c.text, formatBytes(c.bytes)) << c.bytes;
}

TEST(Util, AutoComplete) {
  const std::vector<std::string> commands = {"done", "delete", "due", "dueDate"};
  struct {
    const char* partial;
    const char* matches;
  } cases[] = {
      {"", ""},
      {"d", "done,delete,due,dueDate"},
      {"de", "delete"},
      {"due", "due"},  // exact wins
      {"dueD", "dueDate"},
      {"D", ""},       // case-sensitive
      {"deletes", ""},
      {"x", ""},
  };
  for (const auto& c : cases) {
    // The old entry must be gone even when nothing matches.
    std::vector<std::string> matches = {"stale"};
    const int n = autoComplete(c.partial, commands, matches);
    std::string got;
    for (const auto& m : matches) got += (got.empty() ? "" : ",") + m;
    EXPECT_EQ(c.matches, got) << c.partial;
    EXPECT_EQ(static_cast<int>(matches.size()), n) << c.partial;
  }

  // An exact entry ends the walk and discards earlier prefix matches.
  std::vector<std::string> matches;
  EXPECT_EQ(1, autoComplete("ab", {"abc", "abd", "ab", "abe"}, matches));
  ASSERT_EQ(1u, matches.size());
  EXPECT_EQ("ab", matches[0]);
}

TEST(Util, Guess) {
  const std::vector<std::string> colors = {"red", "green", "grey", "blue"};
  std::string candidate = "b";
  guess("color", colors, candidate);
  EXPECT_EQ("blue", candidate);

  candidate = "purple";
  guess("color", colors, candidate);
  EXPECT_EQ("", candidate);

  candidate = "";
  guess("color", colors, candidate);
  EXPECT_EQ("", candidate);

  candidate = "g";
  EXPECT_EQ("Ambiguous color 'g' - could be either of green, grey",
            thrownText([&] { guess("color", colors, candidate); }));
  // The throw comes before any assignment, so the caller keeps what was typed.
  EXPECT_EQ("g", candidate);
}

TEST(Util, UuidShape) {
  // A pool of 512 bytes yields 32 identifiers of 16 bytes, so 200 rounds cross several refills.
  for (int i = 0; i < 200; ++i) {
    const std::string id = uuid();
    ASSERT_EQ(36u, id.size()) << id;
    for (std::size_t p = 0; p < id.size(); ++p) {
      if (p == 8 || p == 13 || p == 18 || p == 23)
        EXPECT_EQ('-', id[p]) << id;
      else
        EXPECT_NE(std::string::npos, std::string("0123456789abcdef").find(id[p])) << id;
    }
  }
}

// Puts a random source in place for one scope.
class ScopedRandomBytes {
 public:
  // setRandomBytes also marks the pool as used up, so the first identifier after the swap, and the
  // first after the restore, comes from the source then in place.
  explicit ScopedRandomBytes(RandomBytes source) : mPrevious(setRandomBytes(source)) {}
  ~ScopedRandomBytes() { setRandomBytes(mPrevious); }
  ScopedRandomBytes(const ScopedRandomBytes&) = delete;
  ScopedRandomBytes& operator=(const ScopedRandomBytes&) = delete;

 private:
  RandomBytes mPrevious;
};

TEST(Util, UuidTakesEveryDigitFromTheSource) {
  // RandomBytes is a plain function pointer, so the lambda cannot capture anything.
  ScopedRandomBytes fixed([](unsigned char* bytes, std::size_t count) {
    static const unsigned char pattern[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    for (std::size_t i = 0; i < count; ++i) bytes[i] = pattern[i % 8];
    return true;
  });
  // 0x01, 0x23, 0x45, ... high digit first; no digit is set aside for a
  // version or variant.
  EXPECT_EQ("01234567-89ab-cdef-0123-456789abcdef", uuid());
}

TEST(Util, UuidFailsWhenTheSourceGivesNothing) {
  ScopedRandomBytes failing([](unsigned char*, std::size_t) {
    // uuid() builds its message from errno, so a failing source has to set it.
    errno = ENOSYS;
    return false;
  });
  EXPECT_EQ("Could not draw a random identifier: " + std::string(strerror(ENOSYS)) + ".",
            thrownText([] { uuid(); }));
}

// The kernel's source: no seed makes two processes (or two calls) repeat,
// and every position takes many values.
TEST(Util, KernelUuidsIgnoreTheSeedAndVaryInEveryDigit) {
  srandom(42);
  const std::string first = uuid();
  srandom(42);
  EXPECT_NE(first, uuid());

  std::set<std::string> seen;
  std::vector<std::set<char>> digits(36);
  for (int i = 0; i < 2000; ++i) {
    const std::string id = uuid();
    seen.insert(id);
    for (std::size_t p = 0; p < id.size(); ++p) digits[p].insert(id[p]);
  }
  EXPECT_EQ(2000u, seen.size());
  // These are the first and last digits of each group. Positions 14 and 19 are where a standard
  // UUID keeps its version and variant, which would show fewer than 16 values.
  for (std::size_t p : {0, 7, 9, 12, 14, 17, 19, 22, 24, 35})
    EXPECT_EQ(16u, digits[p].size()) << "position " << p;
}

// Identifiers are drawn ahead; a forked child must not use its parent's.
TEST(Util, AForkedChildDrawsIdentifiersOfItsOwn) {
  // Makes the parent the owner of a drawn pool before the fork; the child then finds another
  // process id in poolOwner and refills.
  uuid();
  int channel[2];
  ASSERT_EQ(0, pipe(channel));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string id = uuid();
    // _exit skips the exit handlers and stdio buffers copied from the parent, and keeps the child
    // from running the remaining tests.
    _exit(write(channel[1], id.data(), id.size()) == static_cast<ssize_t>(id.size()) ? 0 : 1);
  }
  // Unless the parent closes its own write end, the read below would hang if the child died
  // without writing.
  close(channel[1]);
  char buffer[36];
  const ssize_t got = read(channel[0], buffer, sizeof buffer);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(36, got);
  // Had the child kept the inherited pool, both processes would have taken the same 16 bytes at
  // the same offset.
  EXPECT_NE(std::string(buffer, sizeof buffer), uuid());
}

// Only a lower bound: the pause must not return early without a signal.
TEST(Util, DelayWaitsAtLeastTheFraction) {
  struct timeval before, after;
  gettimeofday(&before, nullptr);
  delay(0.05f);
  gettimeofday(&after, nullptr);
  // The microsecond part may be negative: from 1.98 s to 2.03 s it is 1 - 0.95 = 0.05.
  const double elapsed =
      (after.tv_sec - before.tv_sec) + (after.tv_usec - before.tv_usec) / 1000000.0;
  EXPECT_GE(elapsed, 0.045);
}

}  // namespace
