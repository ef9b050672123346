#include "Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace {

// Adds one to the int it is given.
class Counter : public Thread {
 protected:
  void execute(void* arg) override { ++*static_cast<int*>(arg); }
};

// Runs until cancelled, sleeping at a cancellation point.
class Sleeper : public Thread {
 public:
  std::atomic<bool> running{false};

 protected:
  void execute(void*) override {
    running = true;
    for (;;) usleep(1000);
  }
};

TEST(ThreadTest, RunsExecuteWithItsArgument) {
  int value = 41;
  Counter counter;
  ASSERT_EQ(0, counter.start(&value));
  EXPECT_EQ(&value, counter.arg());
  counter.wait();
  EXPECT_EQ(42, value);
}

// Joining, cancelling or detaching a handle that no start() filled, or one
// already joined or detached, would be undefined: these calls do nothing.
TEST(ThreadTest, ControlsWithoutAJoinableThreadDoNothing) {
  Counter idle;
  idle.wait();
  idle.cancel();
  idle.detach();
  EXPECT_EQ(nullptr, idle.arg());

  int value = 0;
  Counter joined;
  ASSERT_EQ(0, joined.start(&value));
  joined.wait();
  joined.wait();
  joined.cancel();
  joined.detach();
  EXPECT_EQ(1, value);

  Counter detached;
  ASSERT_EQ(0, detached.start(&value));
  detached.detach();
  detached.wait();
  detached.cancel();
  detached.detach();
  while (value != 2) usleep(1000);
}

TEST(ThreadTest, CancelledThreadCanBeJoined) {
  Sleeper sleeper;
  ASSERT_EQ(0, sleeper.start(nullptr));
  while (!sleeper.running) usleep(1000);
  sleeper.cancel();
  sleeper.wait();
}

TEST(ThreadTest, RestartRunsAgainWithTheNewArgument) {
  int first = 0, second = 10;
  Counter counter;
  ASSERT_EQ(0, counter.start(&first));
  counter.wait();
  ASSERT_EQ(0, counter.start(&second));
  counter.wait();
  EXPECT_EQ(1, first);
  EXPECT_EQ(11, second);
  EXPECT_EQ(&second, counter.arg());
}

}  // namespace
