// A scoped stopwatch: made at the start of a step, it posts
// "Timer <description> <seconds> sec" to the debug messages when it ends.
#ifndef PLOVIK_TIMER_H
#define PLOVIK_TIMER_H

#include <sys/time.h>

#include <string>

class Timer {
 public:
  explicit Timer(const std::string& description);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

 private:
  std::string mDescription;
  struct timeval mStart;
};

#endif
