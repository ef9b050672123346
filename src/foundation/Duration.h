// A span of seconds with a sign: recurrence periods and date offsets typed
// by the user ("weekly", "3d", "-2 wks", "q"), written back in a long form
// ("3 days", "1.5 yrs") and a compact one ("3d", "1.5y").
#ifndef PLOVIK_DURATION_H
#define PLOVIK_DURATION_H

#include <ctime>
#include <string>

class Duration {
 public:
  // Zero.
  Duration();
  // Magnitude and sign of `input`.
  explicit Duration(time_t input);
  // parse(input); throws its message.
  explicit Duration(const std::string& input);
  Duration(const Duration&) = default;
  Duration& operator=(const Duration&) = default;

  bool operator<(const Duration& other) const;
  bool operator>(const Duration& other) const;

  // The magnitude in seconds, without the sign: ask negative() for it.
  operator time_t() const;
  // The signed seconds in decimal ("-86400").
  explicit operator std::string() const;

  std::string format() const;
  std::string formatCompact() const;

  // An optional count, blanks and a unit word or a unique prefix of one.
  // Throws "The duration '<input>' was not recognized." for an unknown unit
  // or a zero span.
  void parse(const std::string& input);
  bool negative() const;

  // True when the unit of `input` names exactly one duration word; the
  // count is not looked at, so "0d" is valid.
  static bool valid(const std::string& input);

 private:
  time_t mSecs;
  bool mNegative;
};

#endif
