#include <gtest/gtest.h>

#include "Context.h"

extern Context context;

TEST(Context, MessageQueuesKeepOrderUntilCleared) {
  context.header("h1");
  context.footnote("f1");
  context.debug("d1");
  context.header("h2");
  EXPECT_EQ((std::vector<std::string>{"h1", "h2"}), context.headers);
  EXPECT_EQ(1u, context.footnotes.size());
  EXPECT_EQ(1u, context.debugMessages.size());
  context.clearMessages();
  EXPECT_TRUE(context.headers.empty());
  EXPECT_TRUE(context.footnotes.empty());
  EXPECT_TRUE(context.debugMessages.empty());
}
