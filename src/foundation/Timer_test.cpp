/*
 * Checks the note a timer posts at scope end, normal or by exception; clearing the shared context
 * first keeps older messages out.
 */
#include "Timer.h"

#include <gtest/gtest.h>

#include "Context.h"
#include "rx.h"

extern Context context;

namespace {

void expectTimerLine(const std::string& description) {
  // Returns from this helper on failure, so back() is not called on an empty list.
  ASSERT_FALSE(context.debugMessages.empty());
  const std::string& line = context.debugMessages.back();
  // The description is used as a pattern, unescaped.
  EXPECT_TRUE(regexMatch(line, "^Timer " + description + " 0\\.[0-9]{6} sec$"))
      << line;
}

TEST(Timer, PostsElapsedSecondsWithSixDecimals) {
  context.clearMessages();
  { Timer timer("Table::render"); }
  ASSERT_EQ(1u, context.debugMessages.size());
  expectTimerLine("Table::render");
}

TEST(Timer, PostsAlsoWhenTheStepThrows) {
  context.clearMessages();
  try {
    Timer timer("TDB::commit");
    throw std::string("failed");
  } catch (const std::string&) {
  }
  expectTimerLine("TDB::commit");
}

}  // namespace
