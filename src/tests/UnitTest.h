// Counts checks and prints them as Test Anything Protocol lines, with a
// summary of passed, failed and skipped checks when it goes out of scope.
#ifndef PLOVIK_UNITTEST_H
#define PLOVIK_UNITTEST_H

#include <string>

class UnitTest {
 public:
  UnitTest();
  // Prints the plan line "1..<planned>".
  explicit UnitTest(int planned);
  // Prints the run-count warning, when the count differs from the plan, and
  // the summary.
  ~UnitTest();
  UnitTest(const UnitTest&) = delete;
  UnitTest& operator=(const UnitTest&) = delete;

  // Starts the counts again with a new plan.
  void plan(int planned);
  // Adds to the plan, keeping the counts.
  void planMore(int extra);

  void ok(bool expression, const std::string& name);
  void notok(bool expression, const std::string& name);

  // Actual value first, then the expected one; a failure shows both.
  void is(bool actual, bool expected, const std::string& name);
  void is(unsigned long actual, unsigned long expected, const std::string& name);
  void is(int actual, int expected, const std::string& name);
  void is(double actual, double expected, const std::string& name);
  void is(char actual, char expected, const std::string& name);
  void is(const std::string& actual, const std::string& expected, const std::string& name);
  void is(const char* actual, const char* expected, const std::string& name);

  void diag(const std::string& text);
  void pass(const std::string& text);
  void fail(const std::string& text);
  void skip(const std::string& text);

 private:
  // Counts and prints one check; a failure also shows the two values.
  void check(bool passed, const std::string& name, const std::string& expected,
             const std::string& actual);

  int mPlanned;
  int mCounter;
  int mPassed;
  int mFailed;
  int mSkipped;
};

#endif
