// Taskmod: the undo-log block form, the flags and the ordering.
#include "Taskmod.h"

#include <gtest/gtest.h>

namespace {

std::string line(const std::string& description) {
  Task task;
  task.set("uuid", "00000000-0000-0000-0000-000000000001");
  task.set("description", description);
  return task.composeF4();
}

TEST(TaskmodTest, BlockFormAndFlags) {
  Taskmod mod;
  EXPECT_TRUE(mod.isNew());
  EXPECT_THROW(mod.getUuid(), std::string);
  mod.reset(42);
  mod.setAfter(Task(line("a")));
  EXPECT_EQ("time 42\nnew " + line("a") + "---\n", mod.toString());
  mod.setBefore(Task(line("z")));
  EXPECT_FALSE(mod.isNew());
  EXPECT_EQ("time 42\nold " + line("z") + "new " + line("a") + "---\n",
            mod.toString());
  Taskmod copy = mod;
  EXPECT_TRUE(copy == mod);
  copy.reset(43);
  EXPECT_TRUE(mod < copy);
  EXPECT_TRUE(copy.isNew());  // reset clears the flags but keeps the tasks
  EXPECT_EQ("00000000-0000-0000-0000-000000000001", copy.getAfter().get("uuid"));
}

}  // namespace
