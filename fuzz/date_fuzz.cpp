// Arbitrary bytes into the date and duration readers and writers.
//
// Layout of an input: byte 0 picks the operation, byte 1 the time zone and
// the `weekstart` setting, bytes 2-6 the pinned "now" (so that the relative
// words and the ordinal days are tried on every calendar day, around every
// change of daylight-saving time); the rest is the text.  A date text is
// split at its first NUL into the format and the input ("m/d/Y" when there
// is no NUL).  Parsing may refuse with a message text and nothing else;
// whatever parses must write and take apart without fault.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Context.h"
#include "Date.h"
#include "Duration.h"
#include "text.h"

extern Context context;

namespace {

// Zones with daylight-saving time: a plain one, the southern hemisphere, a
// half-hour shift, and one that skipped a whole calendar day (30 Dec 2011).
const char* const kZones[] = {"America/New_York", "Australia/Lord_Howe", "Europe/Berlin",
                              "Pacific/Apia", "EST5EDT,M3.2.0,M11.1.0", "UTC"};
const char* const kWeekstarts[] = {"Sunday", "Monday", "sun", "MONDAY", "Tuesday", "", "x"};

const char kAllLetters[] = "mMdDyYhHNSaAbBV-/: ";

void setZone(const char* zone) {
  static const char* current = nullptr;
  if (current == zone) return;
  setenv("TZ", zone, 1);
  tzset();
  current = zone;
}

// Every reading of a date, also the ones that throw the `weekstart`
// message for a setting that names no week start.
void takeApart(const Date& date, const std::string& format) {
  for (const std::string& letters : {format, std::string(kAllLetters)}) {
    try {
      date.toString(letters);
    } catch (const std::string&) {
    }
  }
  date.toISO();
  date.toEpochString();
  int m, d, y;
  date.toMDY(m, d, y);
  if (m < 1 || m > 12 || d < 1 || d > 31) abort();
  date.hour();
  date.minute();
  date.second();
  if (date.dayOfWeek() < 0 || date.dayOfWeek() > 6) abort();
  date.weekOfYear(0);
  date.weekOfYear(1);
  const Date next = date + 86400;
  date.sameDay(next);
  date.sameHour(next);
  date.sameMonth(next);
  date.sameYear(next);
}

// The words and ordinal days that name a midnight after today: the right
// weekday or day of the month, 1 to 7 days (a day name) or at most a few
// months (a day of the month) ahead.
void checkRelative(const std::string& word, const Date& date) {
  const Date now;
  const Date today(now.month(), now.day(), now.year());
  int weekday = -1;
  for (int i = 0; i < 7; ++i)
    if (word == lowerCase(Date::dayName(i))) weekday = i;
  int ordinal = 0;
  if (word.size() >= 3 && word.size() <= 4 && isdigit(static_cast<unsigned char>(word[0]))) {
    const size_t digits = isdigit(static_cast<unsigned char>(word[1])) ? 2 : 1;
    const std::string suffix = word.substr(digits);
    if (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th")
      ordinal = atoi(word.substr(0, digits).c_str());
  }
  const bool midnight = weekday >= 0 || (ordinal >= 1 && ordinal <= 31) || word == "today" ||
                        word == "eom" || word == "eoy" || word == "som" || word == "soy";
  if (!midnight) return;
  // The first second of its day: midnight, or the end of a gap where a
  // zone's clocks skipped midnight (Apia on 1 January 1950).
  if ((date - 1).sameDay(date)) abort();
  if (word == "today" && date != today) abort();
  if (weekday >= 0) {
    if (date.dayOfWeek() != weekday || date <= today || date > today + 8 * 86400) abort();
  }
  if (ordinal >= 1 && ordinal <= 31) {
    if (date.day() != ordinal || date <= today || date > today + 100 * 86400) abort();
  }
}

void parseDate(const std::string& text) {
  std::string format = "m/d/Y";
  std::string input = text;
  const auto nul = text.find('\0');
  if (nul != std::string::npos) {
    format = text.substr(0, nul);
    input = text.substr(nul + 1);
  }
  const bool valid = Date::valid(input, format);
  bool parsed = false;
  Date date;
  try {
    date = Date(input, format);
    parsed = true;
  } catch (const std::string&) {
  }
  if (parsed != valid) abort();
  if (!parsed) return;
  takeApart(date, format);
  checkRelative(lowerCase(input), date);
}

void parseDuration(const std::string& text) {
  const bool valid = Duration::valid(text);
  try {
    Duration duration(text);
    // A span that reads names exactly one unit word.
    if (!valid) abort();
    duration.format();
    duration.formatCompact();
    if (static_cast<time_t>(duration) <= 0) abort();
    if ((static_cast<std::string>(duration)[0] == '-') != duration.negative()) abort();
  } catch (const std::string&) {
  }
}

// Spans and points in time as the stored data can hold them: a 10-digit
// epoch reaches the year 2286, and differences of two such dates.
void writeSeconds(const uint8_t* data, size_t size) {
  uint64_t raw = 0;
  for (size_t i = 0; i < size && i < 8; ++i) raw = raw << 8 | data[i];
  const int64_t limit = 20000000000LL;
  const int64_t seconds = static_cast<int64_t>(raw % (2 * limit + 1)) - limit;
  Duration span(static_cast<time_t>(seconds));
  span.format();
  span.formatCompact();
  if ((static_cast<std::string>(span)[0] == '-') != (seconds < 0)) abort();
  if (seconds < -2147483648LL) return;
  const Date date(static_cast<time_t>(seconds / 2));
  takeApart(date, "Y-M-D H:N:S");

  // A time written with a format reads back as the same wall-clock time
  // (in an hour that occurs twice either of the two will do).
  if (date.year() >= 1000 && date.year() <= 9999) {
    const char* const format = "Y-M-D H:N:S";
    const std::string text = date.toString(format);
    if (Date(text, format).toString(format) != text) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  context.config.setDefaults();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  setZone(kZones[data[1] % (sizeof kZones / sizeof kZones[0])]);
  context.config.set("weekstart",
                     std::string(kWeekstarts[(data[1] / 8) % (sizeof kWeekstarts / sizeof kWeekstarts[0])]));

  // "Now" from 1902 to 2100, never 0 (which means the system clock).
  uint64_t raw = 0;
  for (int i = 2; i < 7; ++i) raw = raw << 8 | data[i];
  const int64_t low = -2145916800LL;  // 1902-01-01
  const int64_t high = 4102444800LL;  // 2100-01-01
  int64_t now = low + static_cast<int64_t>(raw % static_cast<uint64_t>(high - low));
  if (now == 0) now = 1;
  Date::setNow(static_cast<time_t>(now));

  const std::string text(reinterpret_cast<const char*>(data + 7), size - 7);
  switch (data[0] % 3) {
    case 0: parseDate(text); break;
    case 1: parseDuration(text); break;
    default: writeSeconds(data + 7, size - 7); break;
  }
  return 0;
}
