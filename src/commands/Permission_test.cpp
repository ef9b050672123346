/*
 * Checks when the confirmation gate asks, what it prints and how long each answer lasts. A
 * Terminal object supplies the typed answers and collects the output, so a test can compare the
 * verdict with whether a question appeared. It is set up before the gate is used, and the settings
 * before the Permission is built, because the constructor reads them.
 */
#include "Permission.h"

#include <gtest/gtest.h>

#include "Task.h"
#include "commandtest.h"

namespace {

Task numbered(int id, const std::string& description) {
  Task task;
  task.id = id;
  task.set("description", description);
  task.setStatus(Task::pending);
  return task;
}

class PermissionTest : public ::testing::Test {
 protected:
  // The settings are global and some tests change them, so each test begins from the defaults.
  void SetUp() override {
    context.config.clear();
    context.config.setDefaults();
  }
};

TEST_F(PermissionTest, SmallRunsAreConsentedWithoutAQuestion) {
  // The waiting "n" would turn an unexpected question into a refusal, so the verdict alone would
  // show it.
  Terminal terminal("n\n");
  Permission permission;
  EXPECT_TRUE(permission.confirmed(numbered(1, "a"), "Proceed with change?"));
  EXPECT_EQ("", terminal.output());
}

// Whether the bulk rule makes a run of `ids` IDs ask, for a `bulk` setting.
TEST_F(PermissionTest, BulkRuleCountsIdsAsUnsigned) {
  // The limit must be below the count to ask, so a row with 0 IDs cannot ask whatever its limit.
  struct Case {
    const char* bulk;
    std::size_t ids;
    bool asks;
  } cases[] = {
      {"2", 2, false}, {"2", 3, true},   {"0", 1, true},  {"0", 0, false},
      {"-1", 1000, false}, {"", 1, true}, {"abc", 0, false},
  };
  for (const auto& c : cases) {
    context.config.set("bulk", std::string(c.bulk));
    Terminal terminal("n\n");
    // A new gate for each row, as bigSequence is never taken back.
    Permission permission;
    applyBulkRule(permission, c.ids);
    EXPECT_EQ(!c.asks, permission.confirmed(numbered(1, "a"), "Q?")) << c.bulk << " " << c.ids;
    EXPECT_EQ(c.asks, !terminal.output().empty()) << c.bulk << " " << c.ids;
  }
}

TEST_F(PermissionTest, ConfirmationOffNeverAsks) {
  context.config.set("confirmation", std::string("no"));
  Terminal terminal("n\n");
  Permission permission;
  // Both marks are set, yet the gate consents: confirmation being off counts as an All given
  // beforehand.
  permission.bigChange();
  permission.bigSequence();
  EXPECT_TRUE(permission.confirmed(numbered(1, "a"), "Q?"));
  EXPECT_EQ("", terminal.output());
}

TEST_F(PermissionTest, AnnouncesTheTaskThenAsksFourWays) {
  Terminal terminal("Y\n");
  Permission permission;
  permission.bigChange();
  EXPECT_TRUE(permission.confirmed(numbered(3, "Buy milk"), "  - x\nProceed with change?"));
  EXPECT_EQ("\nTask 3 \"Buy milk\"\n  - x\nProceed with change? (Yes/no/All/quit) ",
            terminal.output());
}

TEST_F(PermissionTest, RecurringTasksAndChildrenAreMarked) {
  Task templ = numbered(1, "pay");
  templ.setStatus(Task::recurring);
  Task child = numbered(2, "pay");
  // The child stays pending, so its mark comes from "parent" alone, while the template's comes
  // from its status.
  child.set("parent", "p");

  // Three answers for three tasks, since a no holds for one task only.
  Terminal terminal("n\nn\nn\n");
  Permission permission;
  permission.bigChange();
  permission.confirmed(templ, "Q?");
  permission.confirmed(child, "Q?");
  permission.confirmed(numbered(3, "plain"), "Q?");
  EXPECT_EQ(
      "\nTask 1 \"pay\" (Recurring)\nQ? (Yes/no/All/quit) "
      "\nTask 2 \"pay\" (Recurring)\nQ? (Yes/no/All/quit) "
      "\nTask 3 \"plain\"\nQ? (Yes/no/All/quit) ",
      terminal.output());
}

// Two changes go through one gate, so the second verdict shows what the first answer left behind.
TEST_F(PermissionTest, AnswersAndTheirLastingStates) {
  struct Case {
    const char* answers;
    bool first;
    bool second;
    int questions;
  } cases[] = {
      {"Y\nn\n", true, false, 2},  // each change asks
      {"A\n", true, true, 1},      // All: no further question
      {"q\n", false, false, 1},    // quit: every later change refused silently
      {"", false, false, 2},       // end of input answers no, every time
      {"maybe\nn\nY\n", false, true, 2},  // an unusable answer asks again
  };
  for (const auto& c : cases) {
    Terminal terminal(c.answers);
    Permission permission;
    permission.bigSequence();
    EXPECT_EQ(c.first, permission.confirmed(numbered(1, "a"), "Q?")) << c.answers;
    EXPECT_EQ(c.second, permission.confirmed(numbered(2, "b"), "Q?")) << c.answers;
    std::string out = terminal.output();
    int announced = 0;
    // Counts announcements, not prompts. For "maybe", "n", "Y" three answers are read but only two
    // tasks announced, because confirm4 repeats its question without the task line.
    for (auto at = out.find("\nTask "); at != std::string::npos; at = out.find("\nTask ", at + 1))
      ++announced;
    EXPECT_EQ(c.questions, announced) << c.answers;
  }
}

}  // namespace
