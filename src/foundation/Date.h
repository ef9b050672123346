// A point in time: epoch seconds, read and written in local time.
//
// Dates typed by the user are parsed by a format of letters (the setting
// `dateformat`, or a report's own), by relative words ("tomorrow", "eom",
// "easter"), by days of the month with a suffix ("2nd") or as 9- or 10-digit
// epoch seconds.  Calendar arithmetic goes through localtime/mktime with the
// daylight-saving flag left to the library, so "one day later" is the next
// calendar day, not 86,400 seconds.  Bad input throws a std::string.
#ifndef PLOVIK_DATE_H
#define PLOVIK_DATE_H

#include <ctime>
#include <string>

class Date {
 public:
  // Now, to the second (see setNow).
  Date();
  explicit Date(time_t t);
  // Local midnight, or that local time, of the given fields.  The fields go
  // to mktime unchecked: month 13 is January of the next year and 29
  // February of a common year is 1 March.  Use valid() to check them first.
  Date(int m, int d, int y);
  Date(int m, int d, int y, int hr, int mi, int se);
  // Epoch seconds, a relative word, an ordinal day or `input` read by
  // `format`; throws the reason as a std::string.
  Date(const std::string& input, const std::string& format);
  Date(const Date&) = default;
  Date& operator=(const Date&) = default;
  virtual ~Date();

  time_t toEpoch() const;
  void toEpoch(time_t& epoch) const;
  std::string toEpochString() const;
  // UTC, e.g. 20091231T235959Z.
  std::string toISO() const;
  void toMDY(int& m, int& d, int& y) const;
  std::string toString(const std::string& format) const;

  // All local: month 1-12, day 1-31, four-digit year, dayOfWeek 0 (Sunday)
  // to 6.
  int month() const;
  int day() const;
  int year() const;
  int hour() const;
  int minute() const;
  int second() const;
  int dayOfWeek() const;
  // weekStart 0: Sunday-based week number plus 1; 1: ISO 8601 week.
  // Anything else throws the `weekstart` message.
  int weekOfYear(int weekStart) const;

  bool operator==(const Date& other) const;
  bool operator!=(const Date& other) const;
  bool operator<(const Date& other) const;
  bool operator>(const Date& other) const;
  bool operator<=(const Date& other) const;
  bool operator>=(const Date& other) const;

  bool sameYear(const Date& other) const;
  bool sameMonth(const Date& other) const;
  bool sameDay(const Date& other) const;
  bool sameHour(const Date& other) const;

  // Shifts by seconds.  To move by calendar days across a daylight-saving
  // change, build Date(m, d + n, y) instead.
  Date operator+(time_t delta) const;
  Date operator-(time_t delta) const;
  Date& operator+=(time_t delta);
  Date& operator-=(time_t delta);
  // The difference in seconds.
  time_t operator-(const Date& other) const;

  // True when Date(input, format) would not throw.
  static bool valid(const std::string& input, const std::string& format);
  static bool valid(int m, int d, int y);
  static bool valid(int m, int d, int y, int hr, int mi, int se);
  static bool leapYear(int year);
  static int daysInMonth(int month, int year);
  static std::string monthName(int month);
  static std::string dayName(int dow);
  static void dayName(int dow, std::string& name);
  // 0-6 for a day name or its first three letters, any case; -1 otherwise.
  static int dayOfWeek(const std::string& name);
  // 1-12 for a month name or its first three letters, any case; -1 otherwise.
  static int monthOfYear(const std::string& name);
  // Local midnight of Easter Sunday of a Gregorian year.
  static Date easter(int year);

  // Tests pin "now" here, for Date() and every relative word; 0 returns to
  // the system clock.
  static void setNow(time_t now);

 private:
  bool isEpoch(const std::string& input);
  bool isRelativeDate(const std::string& input);

  time_t mT;
};

#endif
