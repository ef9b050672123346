/*
 * Checks the event lists, the reading of bindings and the firing of events. The fixture starts the
 * context with an rc text, runs a fresh registry over it, and hands back the bindings and any
 * failure text, so a test can look at both even when reading stopped halfway.
 */
#include <gtest/gtest.h>

#include "Hooks.h"
#include "Path.h"
#include "Task.h"
#include "startedcontext_test.h"

// Hooks names this class as its friend, so it must stay outside the unnamed namespace below.
// Friendship is not inherited by the classes TEST_F derives from it, which is why the private
// members are reached through these static helpers.
class HooksTest : public StartedContext {
 protected:
  static size_t programEvents(const Hooks& h) { return h.validProgramEvents.size(); }
  static size_t listEvents(const Hooks& h) { return h.validListEvents.size(); }
  static size_t taskEvents(const Hooks& h) { return h.validTaskEvents.size(); }
  static size_t fieldEvents(const Hooks& h) { return h.validFieldEvents.size(); }
  static bool known(const Hooks& h, const std::string& e) {
    return h.validProgramEvent(e) || h.validListEvent(e) || h.validTaskEvent(e) ||
           h.validFieldEvent(e);
  }

  // Bindings of a fresh registry over the started context, or the failure.
  std::string bind(const std::string& rc, std::vector<Hook>* bound = nullptr) {
    start(rc);
    // Start-up queues debug messages of its own; dropping them lets the tests compare the list
    // exactly and by position.
    context.debugMessages.clear();
    Hooks hooks;
    const std::string failure = thrownText([&] { hooks.initialize(); }, "");
    // Copied after a failure too, so that the bindings read before the error can be checked.
    if (bound) *bound = hooks.bindings();
    return failure;
  }
};

namespace {

TEST_F(HooksTest, KnownEventLists) {
  Hooks hooks;
  // 4 single events, 23 steps in pairs and 33 commands in pairs: 4 + 46 + 66 = 116. A new table
  // entry changes this number by two.
  EXPECT_EQ(116u, programEvents(hooks));
  EXPECT_EQ(2u, listEvents(hooks));
  // pre-display plus 14 steps in pairs: 1 + 28 = 29.
  EXPECT_EQ(29u, taskEvents(hooks));
  EXPECT_EQ(27u, fieldEvents(hooks));
  for (const char* e : {"post-start", "pre-exit", "post-version-command", "pre-custom-report-command",
                        "post-filter", "pre-display", "post-colorization", "format-depends",
                        "format-prompt"})
    EXPECT_TRUE(known(hooks, e)) << e;
  for (const char* e : {"pre-commit", "pre-log-command", "pre-list-command", "Post-start"})
    EXPECT_FALSE(known(hooks, e)) << e;
}

TEST_F(HooksTest, SwitchedOffReadsNoBinding) {
  std::vector<Hook> bound;
  // The rc text leaves `hooks` unset, which counts as off.
  EXPECT_EQ("", bind("hook.post-start=a:b\n", &bound));
  EXPECT_TRUE(bound.empty());
  EXPECT_EQ((std::vector<std::string>{"Hooks::initialize - hook system shut off"}),
            context.debugMessages);
}

// The bindings come out sorted by key, not in the order of the rc text: a.b is first although
// pre-exit was written first. The last three settings bind nothing, because the event is empty,
// the prefix has a capital, or there is no dot.
TEST_F(HooksTest, BindingsAreFileFunctionPairsInKeyOrder) {
  std::vector<Hook> bound;
  EXPECT_EQ("", bind("hooks=on\n"
                     "hook.pre-exit=a:b,c:d,\n"
                     "hook.post-start=~/scripts/start:begin\n"
                     "hook.a.b=:f\n"
                     "hook.x=a:b,,c:d\n"
                     "hook.y=a:b:c\n"
                     "hook.=a:b\nHook.z=a:b\nhook=a:b\n",
                     &bound));
  const struct {
    const char* event;
    std::string file;
    const char* function;
  } expected[] = {
      {"a.b", "", "f"},
      {"post-start", Path::expand("~/scripts/start"), "begin"},
      {"pre-exit", "a", "b"},
      {"pre-exit", "c", "d"},
      {"x", "a", "b"},
      {"x", ",c", "d"},
      {"y", "a", "b:c"},
  };
  // Must stop the test on a mismatch, since the loop below indexes `expected` by the size of
  // `bound`.
  ASSERT_EQ(std::size(expected), bound.size());
  for (size_t i = 0; i < bound.size(); ++i) {
    EXPECT_EQ(expected[i].event, bound[i].event) << i;
    EXPECT_EQ(expected[i].file, bound[i].file) << i;
    EXPECT_EQ(expected[i].function, bound[i].function) << i;
  }
  // Index 1 is post-start, second in key order. The message keeps the "~" that the binding itself
  // has expanded.
  EXPECT_EQ("Event 'post-start' hooked by ~/scripts/start, function begin",
            context.debugMessages[1]);
}

TEST_F(HooksTest, MalformedBindingKeepsWhatCameBefore) {
  for (const char* value : {"a", "a:", "a:b,c", "a:,b"}) {
    std::vector<Hook> bound;
    EXPECT_EQ("Malformed hook definition 'hook.post-start'.",
              bind(std::string("hooks=on\nhook.post-exit=x:y\nhook.post-start=") + value + "\n",
                   &bound))
        << value;
    // hook.post-exit is read first and always kept. "a:b,c" adds its good first pair before
    // failing at "c", which makes two.
    const size_t kept = std::string(value) == "a:b,c" ? 2 : 1;
    EXPECT_EQ(kept, bound.size()) << value;
  }
}

// The bound events format-due and pre-display are fired as well as an unknown one, to show that a
// binding makes no difference.
TEST_F(HooksTest, EveryFiringAnswersTrueAndChangesNothing) {
  bind("hooks=on\nhook.format-due=a:b\nhook.pre-display=a:b\n");
  Hooks hooks;
  hooks.initialize();
  Task task;
  task.set("description", "x");
  std::vector<Task> tasks{task};
  std::string value = "1/2/2024";
  EXPECT_TRUE(hooks.trigger("pre-file-lock"));
  EXPECT_TRUE(hooks.trigger("no-such-event"));
  EXPECT_TRUE(hooks.trigger("pre-filter", tasks));
  EXPECT_TRUE(hooks.trigger("pre-display", task));
  EXPECT_TRUE(hooks.trigger("format-due", "due", value));
  EXPECT_EQ("1/2/2024", value);
  EXPECT_EQ("x", task.get("description"));
  EXPECT_EQ(1u, tasks.size());
}

}  // namespace
