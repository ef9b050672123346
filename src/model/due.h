// Due states: how near a task's due date is, read against now and the
// setting `due`, for the reports' colours, the calendar and the nag.
#ifndef PLOVIK_DUE_H
#define PLOVIK_DUE_H

#include <ctime>
#include <string>

// Stored time stamps are decimal epoch seconds.  time_t holds dates past
// 2038; a corrupt value far beyond any calendar is held to about 34,000
// years either way of 1970, where localtime still works.
time_t clampedEpoch(const std::string& text);

// Due states of a due-date text (decimal epoch seconds), read against now
// and the setting `due` (the width in days of the due-soon window; 0 means
// every later day).
enum DueState { dueNone = 0, dueSoon = 1, dueToday = 2, dueOverdue = 3 };
int getDueState(const std::string& due);

// The local-time work behind the due states of one moment and one `due`
// window, done once and reused while neither changes.
struct DueClock {
  time_t now = 0;
  int days = 0;
  std::string zone;
  bool valid = false;

  time_t tomorrow = 0;   // local midnight that starts the next day
  time_t windowEnd = 0;  // local midnight `days` days after today

  int state(time_t due) const {
    if (due < now) return dueOverdue;
    if (due < tomorrow) return dueToday;
    if (days == 0) return dueSoon;
    return due < windowEnd ? dueSoon : dueNone;
  }
};

// The clock of `now` and a window of `days`, kept from the last call while
// neither changes.
const DueClock& clockFor(time_t now, int days);

#endif
