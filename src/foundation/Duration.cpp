/*
 * Turns text such as "3 wks" into seconds and back into a short or long form. scan() splits off
 * the count and lookup() resolves the unit, for parse() and valid() alike. The magnitude and the
 * sign are kept apart, so the formatters choose a unit by size alone and put the minus sign in
 * front at the end.
 */
#include "Duration.h"

#include <cstdio>
#include <vector>

#include "Nibbler.h"
#include "text.h"
#include "util.h"

namespace {

const time_t kDay = 86400;

// One accepted word and its fixed length; months count as 30 days and quarters as 91, whatever the
// calendar says.
struct Unit {
  const char* word;
  time_t seconds;
};

// The order is the one abbreviations are matched in.
const Unit kUnits[] = {
    {"annual", 365 * kDay},    {"biannual", 730 * kDay},  {"bimonthly", 61 * kDay},
    {"biweekly", 14 * kDay},   {"biyearly", 730 * kDay},  {"daily", kDay},
    {"days", kDay},            {"day", kDay},             {"d", kDay},
    {"fortnight", 14 * kDay},  {"hours", 3600},           {"hrs", 3600},
    {"h", 3600},               {"minutes", 60},           {"mins", 60},
    {"min", 60},               {"m", 60},                 {"mnths", 30 * kDay},
    {"monthly", 30 * kDay},    {"months", 30 * kDay},     {"month", 30 * kDay},
    {"mos", 30 * kDay},        {"mo", 30 * kDay},         {"mths", 30 * kDay},
    {"quarterly", 91 * kDay},  {"quarters", 91 * kDay},   {"qrtrs", 91 * kDay},
    {"qtrs", 91 * kDay},       {"q", 91 * kDay},          {"seconds", 1},
    {"secs", 1},               {"sec", 1},                {"s", 1},
    {"semiannual", 183 * kDay}, {"sennight", 7 * kDay},   {"weekdays", kDay},
    {"weekly", 7 * kDay},      {"weeks", 7 * kDay},       {"wks", 7 * kDay},
    {"w", 7 * kDay},           {"yearly", 365 * kDay},    {"years", 365 * kDay},
    {"yrs", 365 * kDay},       {"y", 365 * kDay},         {"-", 0},
};

const std::vector<std::string>& unitWords() {
  // Built on the first call and kept, in the order of kUnits, so the returned reference stays
  // good.
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list;
    for (const Unit& unit : kUnits) list.push_back(unit.word);
    return list;
  }();
  return words;
}

// Splits "  -3 wks" into the count -3 (1 when none is given) and the unit
// text "wks", lower-cased.
void scan(const std::string& input, int& count, std::string& unit) {
  Nibbler n(lowerCase(input));
  n.skipWS();
  // Set first because the count is optional: "week" alone means one week.
  count = 1;
  int number;
  if (n.getInt(number)) count = number;
  n.skipWS();
  unit.clear();
  n.getUntilEOS(unit);
}

// The length of the one word that `unit` names, or nullptr.
const Unit* lookup(const std::string& unit) {
  std::vector<std::string> matches;
  // No match and several matches are treated alike, so an ambiguous abbreviation is refused
  // instead of guessed.
  if (autoComplete(unit, unitWords(), matches) != 1) return nullptr;
  for (const Unit& candidate : kUnits)
    if (matches[0] == candidate.word) return &candidate;
  return nullptr;
}

// Years show one decimal in both forms.
std::string years(bool negative, float days, const char* unit) {
  // Rounded to one decimal, not cut off: 500 days is 1.37 years and prints as 1.4.
  char buffer[64];
  snprintf(buffer, sizeof buffer, "%s%.1f%s", negative ? "-" : "", days / 365, unit);
  return buffer;
}

// The long form puts a blank and a plural ending after the number.
std::string compose(bool negative, int number, const std::string& unit, bool longForm) {
  // The number is a magnitude, so the plural test below also gives "-1 day" its singular.
  std::string text = (negative ? "-" : "") + std::to_string(number);
  if (!longForm) return text + unit;
  return text + " " + unit + (number == 1 ? "" : "s");
}

}  // namespace

Duration::Duration() : mSecs(0), mNegative(false) {}

// Splits the sign off: -86400 is stored as 86400 with the flag set.
Duration::Duration(time_t input) : mSecs(input < 0 ? -input : input), mNegative(input < 0) {}

Duration::Duration(const std::string& input) : mSecs(0), mNegative(false) { parse(input); }

bool Duration::operator<(const Duration& other) const {
  // The signs are put back before comparing, so minus two days sorts below one day although its
  // magnitude is larger.
  return (mNegative ? -mSecs : mSecs) < (other.mNegative ? -other.mSecs : other.mSecs);
}

bool Duration::operator>(const Duration& other) const { return other < *this; }

// Gives the magnitude without the sign, which negative() reports; the string conversion below
// includes it.
Duration::operator time_t() const { return mSecs; }

Duration::operator std::string() const {
  return std::to_string(static_cast<long long>(mNegative ? -mSecs : mSecs));
}

// Tries units from the largest down and cuts fractions off below a year: 90 days is 90 / 30.6 =
// 2.94 and prints as "2 mths", and 119 seconds as "1 min". The tests must stay in descending
// order, since the first that holds decides.
std::string Duration::format() const {
  const float days = static_cast<float>(mSecs) / 86400.0f;
  if (mSecs >= 365 * kDay) return years(mNegative, days, " yrs");
  if (mSecs > 84 * kDay) return compose(mNegative, static_cast<int>(days / 30.6), "mth", true);
  if (mSecs > 13 * kDay) return compose(mNegative, static_cast<int>(days / 7.0), "wk", true);
  if (mSecs >= kDay) return compose(mNegative, static_cast<int>(days), "day", true);
  if (mSecs >= 3600) return compose(mNegative, static_cast<int>(mSecs / 3600), "hr", true);
  if (mSecs >= 60) return compose(mNegative, static_cast<int>(mSecs / 60), "min", true);
  if (mSecs == 0) return "-";
  return compose(mNegative, static_cast<int>(mSecs), "sec", true);
}

// Months and weeks start at the thresholds themselves here, just above
// them in the long form.
std::string Duration::formatCompact() const {
  const float days = static_cast<float>(mSecs) / 86400.0f;
  if (mSecs >= 365 * kDay) return years(mNegative, days, "y");
  if (mSecs >= 84 * kDay) return compose(mNegative, static_cast<int>(days / 30.6), "mo", false);
  if (mSecs >= 13 * kDay) return compose(mNegative, static_cast<int>(days / 7.0), "wk", false);
  if (mSecs >= kDay) return compose(mNegative, static_cast<int>(days), "d", false);
  if (mSecs >= 3600) return compose(mNegative, static_cast<int>(mSecs / 3600), "h", false);
  if (mSecs >= 60) return compose(mNegative, static_cast<int>(mSecs / 60), "m", false);
  if (mSecs == 0) return "-";
  return compose(mNegative, static_cast<int>(mSecs), "s", false);
}

void Duration::parse(const std::string& input) {
  int count;
  std::string unit;
  scan(input, count, unit);

  // The sign is taken before the count is made positive: "-3 wks" sets the flag and stores 3 *
  // 604,800 = 1,814,400 seconds.
  mNegative = count < 0;
  // Widen before the sign flip and the product: "100y" is past 2^31 seconds.
  const time_t magnitude = mNegative ? -static_cast<time_t>(count) : count;
  const Unit* match = lookup(unit);
  mSecs = match ? magnitude * match->seconds : 0;

  // Zero stands for an unknown unit as well as for a zero count, so both throw.
  if (mSecs == 0) throw std::string("The duration '" + input + "' was not recognized.");
}

bool Duration::negative() const { return mNegative; }

bool Duration::valid(const std::string& input) {
  int count;
  std::string unit;
  scan(input, count, unit);
  // Resolves the unit just as parse() does, but reports the outcome without throwing.
  return lookup(unit) != nullptr;
}
