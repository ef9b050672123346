#include "Date.h"

#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Ambient.h"
#include "text.h"
#include "util.h"

namespace {

const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

const char* const kMonthNames[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};

const int kDaysPerMonth[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

// Matched by unique prefix, so the order only matters for readability.
const std::vector<std::string> kRelativeWords = {
    "monday",     "tuesday", "wednesday",    "thursday",  "friday",    "saturday",
    "sunday",     "today",   "tomorrow",     "yesterday", "eow",       "eoww",
    "eocw",       "eom",     "eoy",          "sow",       "soww",      "socw",
    "som",        "soy",     "goodfriday",   "easter",    "eastermonday",
    "ascension",  "pentecost", "midsommar",  "midsommarafton", "now"};

const char* const kWeekstartMessage =
    "The 'weekstart' configuration variable may only contain 'Sunday' or 'Monday'.";

// Zero means the system clock.
time_t gPinnedNow = 0;

time_t currentTime() { return gPinnedNow ? gPinnedNow : time(nullptr); }

struct tm localFields(time_t t) {
  struct tm fields;
  localtime_r(&t, &fields);
  return fields;
}

// mktime normalises out-of-range fields (day 0 is the last of the previous
// month, month 13 January of the next year), and with tm_isdst -1 it picks
// the offset that holds on that calendar day.  Every calendar step of this
// file goes through here, so that adding a day never lands an hour off.
//
// A local time that the clocks skipped (a midnight at the start of summer
// time, the day Apia left out in 2011) has no answer, and glibc's mktime
// then lands before or after the gap depending on its earlier calls,
// sometimes on the day before.  Such a time is always read with the offset
// from before the gap, which puts it as far past the gap's end as it lay
// past its start: 02:30 on the night summer time begins is 03:30, and a
// skipped midnight is the end of the gap, so a day begins on that day.
//
// A local time that the clocks went through twice (the hour after summer
// time ends; in Havana that hour begins at midnight) is likewise either
// occurrence at mktime's whim; it is always read as the first, so that a
// date typed twice gives the same seconds and a day begins when it began.
time_t fromFields(int y, int m, int d, int hr = 0, int mi = 0, int se = 0) {
  struct tm fields = {};
  fields.tm_year = y - 1900;
  fields.tm_mon = m - 1;
  fields.tm_mday = d;
  fields.tm_hour = hr;
  fields.tm_min = mi;
  fields.tm_sec = se;
  fields.tm_isdst = -1;
  struct tm wanted = fields;
  time_t t = mktime(&fields);

  // Wall-clock times are counted here as if they were universal times.
  const time_t want = timegm(&wanted);
  struct tm got;
  if (!localtime_r(&t, &got)) return t;
  const time_t shortfall = want - timegm(&got);
  if (shortfall > 0) {
    t += shortfall;
  } else if (shortfall == 0) {
    // The first occurrence has the offset from before the change: the one
    // that held a day earlier.
    const time_t dayBefore = t - 86400;
    struct tm before, check;
    if (localtime_r(&dayBefore, &before)) {
      const time_t first = want - (timegm(&before) - dayBefore);
      if (first < t && localtime_r(&first, &check) && timegm(&check) == want) t = first;
    }
  }
  return t;
}

// The anonymous Gregorian algorithm (Meeus, Jones and Butcher).
void easterDay(int year, int& month, int& day) {
  int a = year % 19;
  int b = year / 100;
  int c = year % 100;
  int d = b / 4;
  int e = b % 4;
  int f = (b + 8) / 25;
  int g = (b - f + 1) / 3;
  int h = (19 * a + b - d - g + 15) % 30;
  int i = c / 4;
  int k = c % 4;
  int l = (32 + 2 * e + 2 * i - h - k) % 7;
  int m = (a + 11 * h + 22 * l) / 451;
  month = (h + l - 7 * m + 114) / 31;
  day = ((h + l - 7 * m + 114) % 31) + 1;
}

// Index of `name` in `names` by the full lower-case name or its first three
// letters; -1 when none fits.
int nameIndex(const std::string& name, const char* const* names, int count) {
  std::string lower = lowerCase(name);
  for (int i = 0; i < count; ++i) {
    std::string full = lowerCase(names[i]);
    if (lower == full || lower == full.substr(0, 3)) return i;
  }
  return -1;
}

std::string twoDigits(int n) {
  char buffer[16];
  snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

}  // namespace

Date::Date() : mT(currentTime()) {}

Date::Date(time_t t) : mT(t) {}

Date::Date(int m, int d, int y) : mT(fromFields(y, m, d)) {}

Date::Date(int m, int d, int y, int hr, int mi, int se) : mT(fromFields(y, m, d, hr, mi, se)) {}

Date::Date(const std::string& input, const std::string& format) : mT(0) {
  if (isEpoch(input)) return;
  if (isRelativeDate(input)) return;

  auto fail = [&input](const std::string& letter) {
    return std::string("\"" + input + "\" is not a valid date (" + letter + ").");
  };
  auto isDigit = [&input](size_t at) {
    return at < input.size() && isdigit(static_cast<unsigned char>(input[at]));
  };
  auto number = [&input](size_t at, size_t count) {
    int n = 0;
    for (size_t k = 0; k < count; ++k) n = n * 10 + (input[at + k] - '0');
    return n;
  };
  // Three characters at `at`, none of them a digit.
  auto threeLetters = [&](size_t at) {
    return at + 3 <= input.size() && !isDigit(at) && !isDigit(at + 1) && !isDigit(at + 2);
  };

  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  bool haveYear = false;
  size_t i = 0;

  for (char letter : format) {
    const std::string name(1, letter);
    switch (letter) {
      case 'm':
      case 'd':
      case 'h': {
        // One digit, or two when the first could begin a two-digit value.
        if (!isDigit(i)) throw fail(name);
        char highest = letter == 'm' ? '1' : letter == 'd' ? '3' : '2';
        size_t width = (input[i] <= highest && isDigit(i + 1)) ? 2 : 1;
        int value = number(i, width);
        i += width;
        (letter == 'm' ? month : letter == 'd' ? day : hour) = value;
        break;
      }
      case 'M':
      case 'D':
      case 'H':
      case 'N':
      case 'S':
      case 'V':
      case 'y': {
        if (!isDigit(i) || !isDigit(i + 1)) throw fail(name);
        int value = number(i, 2);
        i += 2;
        switch (letter) {
          case 'M': month = value; break;
          case 'D': day = value; break;
          case 'H': hour = value; break;
          case 'N': minute = value; break;
          case 'S': second = value; break;
          case 'y': year = 2000 + value; haveYear = true; break;
          default: break;  // a week number says nothing the day does not
        }
        break;
      }
      case 'Y':
        if (!isDigit(i) || !isDigit(i + 1) || !isDigit(i + 2) || !isDigit(i + 3))
          throw fail(name);
        year = number(i, 4);
        haveYear = true;
        i += 4;
        break;
      case 'a':
        if (!threeLetters(i)) throw fail(name);
        i += 3;
        break;
      case 'b':
        if (!threeLetters(i)) throw fail(name);
        month = monthOfYear(input.substr(i, 3));  // -1 is caught below
        i += 3;
        break;
      case 'A':
      case 'B': {
        // A full day or month name, known by its first three letters.
        if (!threeLetters(i)) throw fail(name);
        const std::string first = input.substr(i, 3);
        int index = letter == 'A' ? dayOfWeek(first) : monthOfYear(first);
        if (index == -1) throw fail(name);
        size_t length = (letter == 'A' ? dayName(index) : monthName(index)).size();
        if (i + length > input.size()) throw fail(name);
        if (letter == 'B') month = index;
        i += length;
        break;
      }
      default:
        if (i >= input.size() || input[i] != letter) throw fail("DEFAULT");
        ++i;
        break;
    }
  }

  if (!haveYear) year = localFields(currentTime()).tm_year + 1900;
  if (i < input.size())
    throw std::string("\"" + input + "\" is not a valid date in " + format + " format.");
  if (!valid(month, day, year)) throw fail("VALID");

  // Time fields are left unchecked on purpose: an hour of 25 rolls over.
  mT = fromFields(year, month, day, hour, minute, second);
}

Date::~Date() {}

time_t Date::toEpoch() const { return mT; }

void Date::toEpoch(time_t& epoch) const { epoch = mT; }

std::string Date::toEpochString() const { return std::to_string(static_cast<long long>(mT)); }

std::string Date::toISO() const {
  struct tm fields;
  gmtime_r(&mT, &fields);
  char buffer[64];
  strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &fields);
  return buffer;
}

void Date::toMDY(int& m, int& d, int& y) const {
  struct tm fields = localFields(mT);
  m = fields.tm_mon + 1;
  d = fields.tm_mday;
  y = fields.tm_year + 1900;
}

std::string Date::toString(const std::string& format) const {
  struct tm fields = localFields(mT);
  std::string out;
  for (char c : format) {
    switch (c) {
      case 'm': out += std::to_string(fields.tm_mon + 1); break;
      case 'M': out += twoDigits(fields.tm_mon + 1); break;
      case 'd': out += std::to_string(fields.tm_mday); break;
      case 'D': out += twoDigits(fields.tm_mday); break;
      case 'y': out += twoDigits((fields.tm_year + 1900) % 100); break;
      case 'Y': out += std::to_string(fields.tm_year + 1900); break;
      case 'h': out += std::to_string(fields.tm_hour); break;
      case 'H': out += twoDigits(fields.tm_hour); break;
      case 'N': out += twoDigits(fields.tm_min); break;
      case 'S': out += twoDigits(fields.tm_sec); break;
      case 'a': out += dayName(fields.tm_wday).substr(0, 3); break;
      case 'A': out += dayName(fields.tm_wday); break;
      case 'b': out += monthName(fields.tm_mon + 1).substr(0, 3); break;
      case 'B': out += monthName(fields.tm_mon + 1).substr(0, 9); break;
      case 'V':
        out += twoDigits(weekOfYear(dayOfWeek(settings().get("weekstart"))));
        break;
      default: out += c; break;
    }
  }
  return out;
}

int Date::month() const { return localFields(mT).tm_mon + 1; }
int Date::day() const { return localFields(mT).tm_mday; }
int Date::year() const { return localFields(mT).tm_year + 1900; }
int Date::hour() const { return localFields(mT).tm_hour; }
int Date::minute() const { return localFields(mT).tm_min; }
int Date::second() const { return localFields(mT).tm_sec; }
int Date::dayOfWeek() const { return localFields(mT).tm_wday; }

int Date::weekOfYear(int weekStart) const {
  if (weekStart != 0 && weekStart != 1) throw std::string(kWeekstartMessage);
  struct tm fields = localFields(mT);
  char buffer[16];
  strftime(buffer, sizeof buffer, weekStart == 0 ? "%U" : "%V", &fields);
  return atoi(buffer) + (weekStart == 0 ? 1 : 0);
}

bool Date::operator==(const Date& other) const { return mT == other.mT; }
bool Date::operator!=(const Date& other) const { return mT != other.mT; }
bool Date::operator<(const Date& other) const { return mT < other.mT; }
bool Date::operator>(const Date& other) const { return mT > other.mT; }
bool Date::operator<=(const Date& other) const { return mT <= other.mT; }
bool Date::operator>=(const Date& other) const { return mT >= other.mT; }

bool Date::sameYear(const Date& other) const {
  return localFields(mT).tm_year == localFields(other.mT).tm_year;
}

bool Date::sameMonth(const Date& other) const {
  struct tm a = localFields(mT), b = localFields(other.mT);
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon;
}

bool Date::sameDay(const Date& other) const {
  struct tm a = localFields(mT), b = localFields(other.mT);
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

bool Date::sameHour(const Date& other) const {
  struct tm a = localFields(mT), b = localFields(other.mT);
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour;
}

Date Date::operator+(time_t delta) const { return Date(mT + delta); }
Date Date::operator-(time_t delta) const { return Date(mT - delta); }

Date& Date::operator+=(time_t delta) {
  mT += delta;
  return *this;
}

Date& Date::operator-=(time_t delta) {
  mT -= delta;
  return *this;
}

time_t Date::operator-(const Date& other) const { return mT - other.mT; }

bool Date::valid(const std::string& input, const std::string& format) {
  try {
    Date probe(input, format);
  } catch (...) {
    return false;
  }
  return true;
}

bool Date::valid(int m, int d, int y) {
  return y >= 0 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(m, y);
}

bool Date::valid(int m, int d, int y, int hr, int mi, int se) {
  return valid(m, d, y) && hr >= 0 && hr <= 23 && mi >= 0 && mi <= 59 && se >= 0 && se <= 59;
}

bool Date::leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Date::daysInMonth(int month, int year) {
  assert(month > 0);
  assert(month <= 12);
  return kDaysPerMonth[leapYear(year) ? 1 : 0][month - 1];
}

std::string Date::monthName(int month) {
  assert(month > 0);
  assert(month <= 12);
  return kMonthNames[month - 1];
}

std::string Date::dayName(int dow) {
  assert(dow >= 0);
  assert(dow <= 6);
  return kDayNames[dow];
}

void Date::dayName(int dow, std::string& name) { name = dayName(dow); }

int Date::dayOfWeek(const std::string& name) { return nameIndex(name, kDayNames, 7); }

int Date::monthOfYear(const std::string& name) {
  int index = nameIndex(name, kMonthNames, 12);
  return index == -1 ? -1 : index + 1;
}

Date Date::easter(int year) {
  int month, day;
  easterDay(year, month, day);
  return Date(month, day, year);
}

void Date::setNow(time_t now) { gPinnedNow = now; }

bool Date::isEpoch(const std::string& input) {
  if ((input.size() == 9 || input.size() == 10) && digitsOnly(input)) {
    // 64-bit: ten digits reach past 2038.
    mT = static_cast<time_t>(strtoll(input.c_str(), nullptr, 10));
    return true;
  }
  return false;
}

bool Date::isRelativeDate(const std::string& input) {
  // Every word begins with a letter, and a text that begins with a digit is
  // relative only as a short day with a suffix ("3rd"): dates written out
  // ("12/31/2026") end here, without reading the clock.
  if (input.empty()) return false;
  if (isdigit(static_cast<unsigned char>(input[0])) && input.size() > 4) return false;

  struct tm now = localFields(currentTime());
  const int y = now.tm_year + 1900;
  const int m = now.tm_mon + 1;
  const int d = now.tm_mday;

  // Midnight of the next `target` weekday: 1 to 7 days ahead.
  auto next = [&](int target) {
    int ahead = (target - now.tm_wday + 7) % 7;
    return fromFields(y, m, d + (ahead == 0 ? 7 : ahead));
  };
  auto weekstart = []() {
    int dow = dayOfWeek(settings().get("weekstart"));
    if (dow == -1) throw std::string(kWeekstartMessage);
    return dow;
  };
  // Easter of this year moved by whole calendar days.
  auto fromEaster = [y](int days) {
    int em, ed;
    easterDay(y, em, ed);
    return fromFields(y, em, ed + days);
  };
  // Midnight of the first `target` weekday on or after June `first`.
  auto firstInJune = [y](int first, int target) {
    int dow = localFields(fromFields(y, 6, first)).tm_wday;
    return fromFields(y, 6, first + (target - dow + 7) % 7);
  };

  std::vector<std::string> matches;
  if (autoComplete(lowerCase(input), kRelativeWords, matches) == 1) {
    const std::string& word = matches[0];
    int dow = dayOfWeek(word);
    if (dow != -1)                                      mT = next(dow);
    else if (word == "eow" || word == "eoww")           mT = next(5);
    else if (word == "eocw")                            mT = next((weekstart() + 6) % 7);
    else if (word == "sow" || word == "soww")           mT = next(1);
    else if (word == "socw")                            mT = next(weekstart());
    else if (word == "today")                           mT = fromFields(y, m, d);
    else if (word == "tomorrow")                        mT = fromFields(y, m, d + 1);
    else if (word == "yesterday")                       mT = fromFields(y, m, d - 1);
    else if (word == "eom")                             mT = fromFields(y, m, daysInMonth(m, y));
    else if (word == "eoy")                             mT = fromFields(y, 12, 31);
    else if (word == "som")                             mT = fromFields(y, m + 1, 1);
    else if (word == "soy")                             mT = fromFields(y + 1, 1, 1);
    else if (word == "easter")                          mT = fromEaster(0);
    else if (word == "goodfriday")                      mT = fromEaster(-2);
    else if (word == "eastermonday")                    mT = fromEaster(1);
    else if (word == "ascension")                       mT = fromEaster(39);
    else if (word == "pentecost")                       mT = fromEaster(49);
    else if (word == "midsommar")                       mT = firstInJune(20, 6);
    else if (word == "midsommarafton")                  mT = firstInJune(19, 5);
    else /* now */                                      mT = currentTime();
    return true;
  }

  // A day of the month with an ordinal suffix: "1st", "22nd", "3rd", "31th".
  if (input.empty() || input.size() > 4 || !isdigit(static_cast<unsigned char>(input[0])))
    return false;
  size_t end = 1;
  int number = input[0] - '0';
  if (end < input.size() && isdigit(static_cast<unsigned char>(input[end])))
    number = number * 10 + (input[end++] - '0');
  std::string suffix = lowerCase(input.substr(end));
  if (suffix != "st" && suffix != "nd" && suffix != "rd" && suffix != "th") return false;
  // No month has a day 0, so "0th" names no date.
  if (number < 1 || number > 31) return false;

  int month = m, year = y;
  if (!(d < number && daysInMonth(month, year) >= number)) {
    do {
      if (++month > 12) {
        month = 1;
        ++year;
      }
    } while (daysInMonth(month, year) < number);
  }
  mT = fromFields(year, month, number);
  return true;
}
