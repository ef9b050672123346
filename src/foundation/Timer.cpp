/*
 * Reads the wall clock at construction and again at destruction, and posts the difference as a
 * debug note.
 */
#include "Timer.h"

#include <cstdio>

#include "Ambient.h"

Timer::Timer(const std::string& description) : mDescription(description) {
  gettimeofday(&mStart, nullptr);
}

// Posted also when the step ends by a thrown failure.
Timer::~Timer() {
  struct timeval end;
  gettimeofday(&end, nullptr);
  // The microsecond part may be negative: 1.9 s to 2.1 s gives 1 - 0.8 = 0.2.
  const double elapsed = static_cast<double>(end.tv_sec - mStart.tv_sec) +
                         static_cast<double>(end.tv_usec - mStart.tv_usec) / 1000000.0;
  char seconds[64];
  snprintf(seconds, sizeof seconds, "%.6f", elapsed);
  debugNote("Timer " + mDescription + " " + seconds + " sec");
}
