/*
 * Pins the exact text of attribute display and task comparison. The comparison tests start from
 * two equal tasks, alter one or both, and check the yes-or-no answer, the full description or
 * both, so a change of wording, order or line ending fails here.
 */
#include <gtest/gtest.h>

#include "Ambient.h"
#include "Task.h"
#include "diff.h"
#include "testutil.h"

namespace {

class DiffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set afresh for every test, because the settings are shared and a test below changes this
    // format.
    settings().set("dateformat", "m/d/Y");
    before.id = 3;
    before.set("uuid", "a1b2c3d4-0000-4000-8000-000000000001");
    before.set("description", "buy milk");
    before.set("status", "pending");
    before.set("priority", "H");
    before.set("tags", "shop");
    after = before;
  }
  // Built before SetUp runs. Rendering uses local time, so west of UTC epoch 0 would show as
  // 1969-12-31.
  ScopedTZ tz{"UTC"};
  Task before;
  Task after;
};

TEST_F(DiffTest, RenderAttributeShowsDatesInTheDateFormat) {
  EXPECT_EQ("1/13/2024", renderAttribute("due", "1705140000"));
  settings().set("dateformat", "Y-M-D");
  EXPECT_EQ("2024-01-13", renderAttribute("entry", "1705140000"));
  // Text without leading digits parses to 0, hence the first day of 1970.
  EXPECT_EQ("1970-01-01", renderAttribute("end", ""));
  EXPECT_EQ("1970-01-01", renderAttribute("start", "soon"));
  // A corrupt value far beyond any calendar still renders.
  EXPECT_FALSE(renderAttribute("wait", "99999999999999999999999").empty());

  // Only attributes of type date are converted; digits under another name stay as they are.
  EXPECT_EQ("1705140000", renderAttribute("annotation_1705140000", "1705140000"));
  EXPECT_EQ("weekly", renderAttribute("recur", "weekly"));
  EXPECT_EQ("", renderAttribute("project", ""));
}

TEST_F(DiffTest, UuidAndIdTakeNoPart) {
  after.id = 9;
  after.set("uuid", "ffffffff-0000-4000-8000-000000000009");
  EXPECT_FALSE(taskDiff(before, after));
  EXPECT_EQ("  - No changes will be made.\n", taskDifferences(before, after));
}

// Setting tags to '' keeps the name in the task, so it counts as a change and not as a deletion.
TEST_F(DiffTest, EachKindOfChangeHasItsLine) {
  struct {
    const char* what;
    void (*change)(Task&);
    const char* text;
  } cases[] = {
      {"add due", [](Task& t) { t.set("due", "1705140000"); },
       "  - due will be set to '1/13/2024'.\n"},
      {"remove priority", [](Task& t) { t.remove("priority"); },
       "  - priority will be deleted.\n"},
      {"change priority", [](Task& t) { t.set("priority", "L"); },
       "  - priority will be changed from 'H' to 'L'.\n"},
      {"last tag removed", [](Task& t) { t.set("tags", ""); },
       "  - tags will be changed from 'shop' to ''.\n"},
      {"annotate", [](Task& t) { t.set("annotation_1705140000", "at the corner shop"); },
       "  - annotation_1705140000 will be set to 'at the corner shop'.\n"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps the changes from adding up.
    Task changed = before;
    c.change(changed);
    EXPECT_TRUE(taskDiff(before, changed)) << c.what;
    EXPECT_EQ(c.text, taskDifferences(before, changed)) << c.what;
  }
}

// The name is missing from `after`, so the pass over changed values must skip it, or the date
// would get a second line.
TEST_F(DiffTest, RemovedDateGivesOnlyTheDeletionLine) {
  before.set("due", "1705140000");
  after = before;
  after.remove("due");
  EXPECT_EQ("  - due will be deleted.\n", taskDifferences(before, after));
}

// Names sort by byte, which puts 'Z' ahead of 'd'.
TEST_F(DiffTest, DeletionsThenAdditionsThenChangesEachInNameOrder) {
  before.set("annotation_1705104000", "old note");
  before.set("project", "home");
  after = before;
  after.remove("project");
  after.remove("annotation_1705104000");
  after.set("Zeta", "upper case sorts first");
  after.set("due", "1705140000");
  after.set("description", "buy oat milk");
  after.set("priority", "M");

  EXPECT_TRUE(taskDiff(before, after));
  EXPECT_EQ(
      "  - annotation_1705104000 will be deleted.\n"
      "  - project will be deleted.\n"
      "  - Zeta will be set to 'upper case sorts first'.\n"
      "  - due will be set to '1/13/2024'.\n"
      "  - description will be changed from 'buy milk' to 'buy oat milk'.\n"
      "  - priority will be changed from 'H' to 'M'.\n",
      taskDifferences(before, after));
}

TEST_F(DiffTest, ASameNameSetEitherWayIsADifference) {
  // Same count of names, different names.
  after.remove("tags");
  // Both versions hold five names, so comparing counts alone would miss this.
  after.set("project", "home");
  EXPECT_TRUE(taskDiff(before, after));
  EXPECT_TRUE(taskDiff(after, before));
}

}  // namespace
