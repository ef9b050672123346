/*
 * Numbers the checks, prints a line for each and sums them up on destruction. The is() overloads
 * compare, turn both values into text and go through check() to ok(), while pass(), fail() and
 * skip() count and print by themselves. Until the destructor runs, mCounter equals the sum of
 * mPassed, mFailed and mSkipped, because each counting path raises it together with one of them.
 */
#include "UnitTest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace {

// A value as the stream writes it: bool as 0 or 1, double with six
// significant digits, char as the character itself.
template <typename T>
std::string text(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string quoted(const std::string& value) { return "'" + value + "'"; }

}  // namespace

UnitTest::UnitTest() : mPlanned(0), mCounter(0), mPassed(0), mFailed(0), mSkipped(0) {}

UnitTest::UnitTest(int planned) : UnitTest() { plan(planned); }

UnitTest::~UnitTest() {
  float percentPassed = 0.0;
  if (mPlanned > 0) {
    // Dividing by the larger figure keeps the result at 100 or below: 2 passes and 1 failure on a
    // plan of 2 give 200 / 3 = 66.7.
    int counted = mPassed + mFailed + mSkipped;
    percentPassed = (mPassed * 100.0) / std::max(mPlanned, counted);
  }

  if (mCounter < mPlanned) {
    std::cout << "# Only " << mCounter << " tests, out of a planned " << mPlanned
              << " were run." << std::endl;
    // Checks that never ran are reported as skipped: a plan of 16 with 10 run adds 6.
    mSkipped += mPlanned - mCounter;
  } else if (mCounter > mPlanned) {
    std::cout << "# " << mCounter << " tests were run, but only " << mPlanned
              << " were planned." << std::endl;
  }

  // A stream of its own leaves the precision of std::cout untouched; three significant digits turn
  // 93.75 into 93.8.
  std::ostringstream percent;
  percent << std::setprecision(3) << percentPassed;
  std::cout << "# " << mPassed << " passed, " << mFailed << " failed, " << mSkipped
            << " skipped. " << percent.str() << "% passed." << std::endl;
}

void UnitTest::plan(int planned) {
  mPlanned = planned;
  mCounter = 0;
  mPassed = 0;
  mFailed = 0;
  mSkipped = 0;
  std::cout << "1.." << mPlanned << std::endl;
}

void UnitTest::planMore(int extra) {
  mPlanned += extra;
  std::cout << "1.." << mPlanned << std::endl;
}

void UnitTest::ok(bool expression, const std::string& name) {
  ++mCounter;
  if (expression) {
    ++mPassed;
    std::cout << "ok " << mCounter << " - " << name << std::endl;
  } else {
    ++mFailed;
    std::cout << "not ok " << mCounter << " - " << name << std::endl;
  }
}

void UnitTest::notok(bool expression, const std::string& name) { ok(!expression, name); }

void UnitTest::is(bool actual, bool expected, const std::string& name) {
  check(actual == expected, name, text(expected), text(actual));
}

void UnitTest::is(unsigned long actual, unsigned long expected, const std::string& name) {
  check(actual == expected, name, text(expected), text(actual));
}

void UnitTest::is(int actual, int expected, const std::string& name) {
  check(actual == expected, name, text(expected), text(actual));
}

// The comparison has no tolerance while text() rounds to six digits, so a failure can show two
// equal values: 0.1 + 0.2 against 0.3 prints 0.3 twice.
void UnitTest::is(double actual, double expected, const std::string& name) {
  // NaN equals nothing, itself included.
  bool equal = !std::isnan(actual) && !std::isnan(expected) && actual == expected;
  check(equal, name, text(expected), text(actual));
}

void UnitTest::is(char actual, char expected, const std::string& name) {
  check(actual == expected, name, text(expected), text(actual));
}

void UnitTest::is(const std::string& actual, const std::string& expected,
                  const std::string& name) {
  check(actual == expected, name, quoted(expected), quoted(actual));
}

// Without this overload two literals would choose the bool one, as pointer to bool is a standard
// conversion and std::string needs a user-defined one. strcmp needs both pointers non-null.
void UnitTest::is(const char* actual, const char* expected, const std::string& name) {
  check(strcmp(actual, expected) == 0, name, quoted(expected), quoted(actual));
}

void UnitTest::check(bool passed, const std::string& name, const std::string& expected,
                     const std::string& actual) {
  ok(passed, name);
  if (!passed)
    std::cout << "# expected: " << expected << std::endl
              << "#      got: " << actual << std::endl;
}

void UnitTest::diag(const std::string& text) {
  static const char* const whitespace = " \t\n\r\f";
  std::string::size_type first = text.find_first_not_of(whitespace);
  std::string trimmed;
  // For blank text first is npos, with which substr would throw std::out_of_range; the empty
  // string is printed instead.
  if (first != std::string::npos)
    trimmed = text.substr(first, text.find_last_not_of(whitespace) - first + 1);
  std::cout << "# " << trimmed << std::endl;
}

void UnitTest::pass(const std::string& text) {
  ++mCounter;
  ++mPassed;
  std::cout << "ok " << mCounter << " " << text << std::endl;
}

void UnitTest::fail(const std::string& text) {
  ++mCounter;
  ++mFailed;
  std::cout << "not ok " << mCounter << " " << text << std::endl;
}

// A skip fills a place in the plan but lowers the percentage, as it counts in the divisor and not
// as passed.
void UnitTest::skip(const std::string& text) {
  ++mCounter;
  ++mSkipped;
  std::cout << "skip " << mCounter << " " << text << std::endl;
}
