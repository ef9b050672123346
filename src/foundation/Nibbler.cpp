#include "Nibbler.h"

#include <cstdint>
#include <vector>

#include "rx.h"

namespace {

const char kWhitespace[] = " \t\r\n\f";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Nibbler::Nibbler() : mLength(0), mCursor(0), mSaved(0) {}

Nibbler::Nibbler(const char* input)
    : mInput(input), mLength(mInput.size()), mCursor(0), mSaved(0) {}

Nibbler::Nibbler(const std::string& input)
    : mInput(input), mLength(mInput.size()), mCursor(0), mSaved(0) {}

Nibbler::Nibbler(const Nibbler& other)
    : mInput(other.mInput), mLength(other.mLength), mCursor(other.mCursor), mSaved(0) {}

// The target keeps its own saved position.
Nibbler& Nibbler::operator=(const Nibbler& other) {
  if (this != &other) {
    mInput = other.mInput;
    mLength = other.mLength;
    mCursor = other.mCursor;
  }
  return *this;
}

Nibbler::~Nibbler() = default;

bool Nibbler::getUntil(char c, std::string& result) { return takeTo(mInput.find(c, mCursor), result); }

bool Nibbler::getUntil(const std::string& terminator, std::string& result) {
  return takeTo(mInput.find(terminator, mCursor), result);
}

bool Nibbler::getUntilOneOf(const std::string& chars, std::string& result) {
  return takeTo(mInput.find_first_of(chars, mCursor), result);
}

bool Nibbler::getUntilWS(std::string& result) { return getUntilOneOf(kWhitespace, result); }

bool Nibbler::getUntilEOL(std::string& result) { return getUntil('\n', result); }

bool Nibbler::getUntilEOS(std::string& result) { return takeTo(std::string::npos, result); }

// A backslash never reaches the result except in front of an escaped quote
// when `unescape` is false, and it does not escape another backslash.
bool Nibbler::getQuoted(char c, std::string& result, bool unescape, bool quote) {
  if (depleted() || mInput[mCursor] != c) return false;

  result.clear();
  bool open = false;
  char previous = '\0';
  for (std::size_t i = mCursor; i < mLength; ++i) {
    const char current = mInput[i];
    if (current == c && previous != '\\') {
      if (quote) result += c;
      if (open) {
        mCursor = i + 1;
        return true;
      }
      open = true;
    } else if (current == c) {
      if (!unescape) result += '\\';
      result += c;
    } else if (current != '\\') {
      result += current;
    }
    previous = current;
  }
  return false;
}

bool Nibbler::getInt(int& result) {
  if (depleted()) return false;
  std::size_t i = mCursor;
  bool negative = false;
  if (mInput[i] == '-' || mInput[i] == '+') {
    negative = mInput[i] == '-';
    ++i;
  }

  // The magnitude may reach one past INT32_MAX: the smallest int.
  int64_t value = 0;
  for (; i < mLength && isDigit(mInput[i]); ++i) {
    value = value * 10 + (mInput[i] - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (i == mCursor) return false;
  if (!negative && value > INT32_MAX) return false;

  result = static_cast<int>(negative ? -value : value);
  mCursor = i;
  return true;
}

bool Nibbler::getUnsignedInt(int& result) {
  if (depleted() || !isDigit(mInput[mCursor])) return false;
  return getInt(result);
}

bool Nibbler::getLiteral(const std::string& literal) {
  if (depleted() || mInput.compare(mCursor, literal.size(), literal) != 0) return false;
  mCursor += literal.size();
  return true;
}

bool Nibbler::takeTo(std::size_t end, std::string& result) {
  if (depleted()) return false;
  if (end == std::string::npos) end = mLength;
  result = mInput.substr(mCursor, end - mCursor);
  mCursor = end;
  return true;
}

bool Nibbler::matchGroup(const std::string& pattern, int& start, int& end) const {
  std::vector<int> starts;
  std::vector<int> ends;
  if (!regexMatch(starts, ends, mInput.substr(mCursor), pattern, true) || starts.empty() ||
      starts[0] < 0)
    return false;
  start = starts[0];
  end = ends[0];
  return true;
}

// A first group that takes no part in the match counts as no match.
bool Nibbler::getUntilRx(const std::string& regex, std::string& result) {
  if (depleted()) return false;
  const std::string pattern = regex.compare(0, 1, "(") == 0 ? regex : "(" + regex + ")";
  int start, end;
  if (!matchGroup(pattern, start, end)) start = static_cast<int>(mLength - mCursor);
  result = mInput.substr(mCursor, start);
  mCursor += start;
  return true;
}

bool Nibbler::getRx(const std::string& regex, std::string& result) {
  if (depleted()) return false;
  const std::string pattern = regex.compare(0, 2, "^(") == 0 ? regex : "^(" + regex + ")";
  int start, end;
  // "^" also matches after a line feed further on; only the cursor counts.
  if (!matchGroup(pattern, start, end) || start != 0) return false;
  result = mInput.substr(mCursor, end);
  mCursor += end;
  return true;
}

bool Nibbler::skip(char c) {
  if (depleted() || mInput[mCursor] != c) return false;
  ++mCursor;
  return true;
}

bool Nibbler::skipN(int quantity) {
  if (depleted() || quantity < 0 || static_cast<std::size_t>(quantity) > mLength - mCursor)
    return false;
  mCursor += quantity;
  return true;
}

bool Nibbler::skipAll(char c) { return skipAllOneOf(std::string(1, c)); }

bool Nibbler::skipAllOneOf(const std::string& chars) {
  if (depleted()) return false;
  std::size_t i = mInput.find_first_not_of(chars, mCursor);
  if (i == std::string::npos) i = mLength;
  if (i == mCursor) return false;
  mCursor = i;
  return true;
}

bool Nibbler::skipWS() { return skipAllOneOf(kWhitespace); }

bool Nibbler::skipRx(const std::string& regex) {
  std::string ignored;
  return getRx(regex, ignored);
}

char Nibbler::next() const { return depleted() ? '\0' : mInput[mCursor]; }

std::string Nibbler::next(int quantity) const {
  if (depleted() || quantity < 0 || static_cast<std::size_t>(quantity) > mLength - mCursor)
    return "";
  return mInput.substr(mCursor, quantity);
}

void Nibbler::save() { mSaved = mCursor; }

void Nibbler::restore() { mCursor = mSaved; }

bool Nibbler::depleted() const { return mCursor >= mLength; }

std::string Nibbler::dump() const { return "Nibbler \xe2\x80\xb9" + mInput.substr(mCursor) + "\xe2\x80\xba"; }
