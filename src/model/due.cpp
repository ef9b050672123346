#include "due.h"

#include <algorithm>
#include <cstdlib>

#include "Ambient.h"
#include "Date.h"

namespace {

const time_t kDay = 86400;

}  // namespace

// Stored time stamps are decimal epoch seconds.  time_t holds dates past
// 2038; a corrupt value far beyond any calendar is held to about 34,000
// years either way of 1970, where localtime still works.
time_t clampedEpoch(const std::string& text) {
  const long long kLimit = 1LL << 40;
  long long epoch = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<time_t>(std::max(-kLimit, std::min(kLimit, epoch)));
}

const DueClock& clockFor(time_t now, int days) {
  static DueClock clock;
  // Tests change the zone between calls with the same pinned time.
  const char* tz = getenv("TZ");
  const char* zone = tz ? tz : "";
  if (!clock.valid || clock.now != now || clock.days != days || clock.zone != zone) {
    int m, d, y;
    Date(now).toMDY(m, d, y);
    clock.now = now;
    clock.days = days;
    clock.zone = zone;
    clock.tomorrow = Date(m, d + 1, y).toEpoch();
    // The window counts calendar days, so that a daylight-saving change
    // inside it does not move its end off midnight.
    const int kMaxDays = 366 * 10000;
    clock.windowEnd = days >= -kMaxDays && days <= kMaxDays
                          ? Date(m, d + days, y).toEpoch()
                          : Date(m, d, y).toEpoch() + static_cast<time_t>(days) * kDay;
    clock.valid = true;
  }
  return clock;
}

int getDueState(const std::string& due) {
  if (due.empty()) return dueNone;
  // `due` is read on every call: the calendar narrows it during a command.
  return clockFor(Date().toEpoch(), settings().getInteger("due")).state(clampedEpoch(due));
}
