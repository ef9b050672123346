/*
 * Turns text such as "1,3-5" into int IDs appended to the vector the class derives from. Items are
 * cut at commas, then at dashes, and the number of pieces decides between a single ID and a range.
 * The shape check looks at characters alone, so it accepts a digit run that parsing then refuses
 * as larger than an int.
 */
#include "Sequence.h"

#include <algorithm>
#include <climits>

#include "Ambient.h"
#include "text.h"

namespace {

bool isDigitRun(const std::string& text) { return !text.empty() && digitsOnly(text); }

// Reads a digit run into an int.  A run too long for an ID (a 20-digit word)
// is refused rather than wrapped.
bool readId(const std::string& text, int& id) {
  if (!isDigitRun(text)) return false;
  long long value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
    // Checked after each digit, so value is at most INT_MAX before the next multiplication, and
    // ten times that still fits a long long.
    if (value > INT_MAX) return false;
  }
  id = static_cast<int>(value);
  return true;
}

}  // namespace

Sequence::Sequence(const std::string& input) { parse(input); }

bool Sequence::valid(const std::string& input) {
  std::vector<std::string> items;
  split(items, input, ',');
  for (const auto& item : items) {
    std::vector<std::string> range;
    split(range, item, '-');
    if (range.size() == 1 && isDigitRun(range[0])) continue;
    if (range.size() == 2 && isDigitRun(range[0]) && isDigitRun(range[1])) continue;
    return false;
  }
  return true;
}

void Sequence::parse(const std::string& input) {
  std::vector<std::string> items;
  split(items, input, ',');
  for (const auto& item : items) {
    std::vector<std::string> range;
    split(range, item, '-');
    if (range.empty()) range.emplace_back();  // ",," holds an empty ID
    if (range.size() == 1) {
      int id;
      if (!readId(range[0], id)) throw messages().get(103, "Invalid ID in sequence.");
      push_back(id);
    } else if (range.size() == 2) {
      int low, high;
      if (!readId(range[0], low) || !readId(range[1], high))
        throw messages().get(103, "Invalid ID in range.");
      // Must precede the loop, which counts upwards from low and would not meet a smaller high.
      if (high < low) throw messages().get(105, "Inverted sequence range high-low.");
      if (high - low > 999) throw messages().get(106, "ID Range too large.");
      // Stops at `high` itself: counting past it would overflow at INT_MAX.
      for (int id = low;; ++id) {
        push_back(id);
        if (id == high) break;
      }
    } else {
      throw messages().get(107, "Not a sequence.");
    }
  }
}

void Sequence::combine(const Sequence& other) {
  insert(end(), other.begin(), other.end());
  // unique drops only neighbouring repeats, so sorting comes first: 5,1,5 with 3,1 sorts to
  // 1,1,3,5,5 and ends as 1,3,5.
  std::sort(begin(), end());
  erase(std::unique(begin(), end()), end());
}

bool Sequence::validId(const std::string& input) { return isDigitRun(input); }
