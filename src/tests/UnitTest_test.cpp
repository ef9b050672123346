/*
 * Runs the reporter on short scripts of checks and compares the exact text it writes to standard
 * output. report() captures that text over a reporter's whole life, so the plan line, the check
 * lines and the destructor's summary can be compared together or cut apart. Failing checks inside
 * a script are deliberate: they show in the captured text and do not fail the GoogleTest case.
 */
#include "UnitTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Everything a reporter prints from its construction to its summary.
std::string report(const std::function<void(UnitTest&)>& checks, int planned = -1) {
  // The capture must outlast the inner block, since the destructor prints the summary at its end.
  testing::internal::CaptureStdout();
  {
    // A negative number selects the default constructor, which prints no plan line; 0 is a real
    // plan and prints 1..0.
    if (planned < 0) {
      UnitTest t;
      checks(t);
    } else {
      UnitTest t(planned);
      checks(t);
    }
  }
  return testing::internal::GetCapturedStdout();
}

TEST(UnitTestTest, PassingRunPrintsPlanChecksAndSummary) {
  std::string out = report(
      [](UnitTest& t) {
        t.ok(true, "first");
        t.is(std::string("a"), std::string("a"), "second");
        t.notok(false, "third");
      },
      3);
  EXPECT_EQ(
      "1..3\n"
      "ok 1 - first\n"
      "ok 2 - second\n"
      "ok 3 - third\n"
      "# 3 passed, 0 failed, 0 skipped. 100% passed.\n",
      out);
}

TEST(UnitTestTest, FailedStringCheckShowsBothValuesQuoted) {
  std::string out = report([](UnitTest& t) { t.is(std::string("got"), std::string("want"), "name"); }, 1);
  EXPECT_EQ(
      "1..1\n"
      "not ok 1 - name\n"
      "# expected: 'want'\n"
      "#      got: 'got'\n"
      "# 0 passed, 1 failed, 0 skipped. 0% passed.\n",
      out);
}

TEST(UnitTestTest, EachValueTypeComparesAndPrintsItsOwnWay) {
  struct Case {
    const char* what;
    std::function<void(UnitTest&)> check;
    const char* expected;  // the two value lines after "not ok 1 - x", or "" for a pass
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"bool", [](UnitTest& t) { t.is(true, false, "x"); }, "# expected: 0\n#      got: 1\n"},
      {"unsigned long", [](UnitTest& t) { t.is(18446744073709551615UL, 1UL, "x"); },
       "# expected: 1\n#      got: 18446744073709551615\n"},
      {"int", [](UnitTest& t) { t.is(-3, 4, "x"); }, "# expected: 4\n#      got: -3\n"},
      {"double, six digits", [](UnitTest& t) { t.is(3.14159265, 2.5, "x"); },
       "# expected: 2.5\n#      got: 3.14159\n"},
      {"NaN equals nothing", [nan](UnitTest& t) { t.is(nan, nan, "x"); },
       "# expected: nan\n#      got: nan\n"},
      {"char", [](UnitTest& t) { t.is('a', 'b', "x"); }, "# expected: b\n#      got: a\n"},
      {"const char*", [](UnitTest& t) { t.is("left", "right", "x"); },
       "# expected: 'right'\n#      got: 'left'\n"},
      {"const char* by content", [](UnitTest& t) {
         // The copy has another address than the literal, so a comparison of pointers would fail
         // here.
         std::string a = "same";
         t.is(a.c_str(), "same", "x");
       }, ""},
      {"double equal", [](UnitTest& t) { t.is(0.5, 0.5, "x"); }, ""},
  };
  for (const Case& c : cases) {
    std::string out = report(c.check, 1);
    std::string body = out.substr(out.find('\n') + 1);
    // The last "# " opens the summary, which is cut off too; what stays is the check's line and,
    // for a failure, the two value lines.
    body = body.substr(0, body.rfind("# ", body.size() - 2));
    std::string line = *c.expected ? "not ok 1 - x\n" : "ok 1 - x\n";
    EXPECT_EQ(line + c.expected, body) << c.what;
  }
}

// Checks missing from the plan become skips: 10 passes of 16 give 6 skipped and 1000 / 16 = 62.5.
// With a plan of 0 no division takes place and the percentage stays 0, even after a pass.
TEST(UnitTestTest, SummaryCountsAgainstPlan) {
  struct Case {
    int planned, passes, failures, skips;
    const char* tail;  // the lines after the checks
  };
  const Case cases[] = {
      {16, 16, 0, 0, "# 16 passed, 0 failed, 0 skipped. 100% passed.\n"},
      {16, 10, 0, 0,
       "# Only 10 tests, out of a planned 16 were run.\n"
       "# 10 passed, 0 failed, 6 skipped. 62.5% passed.\n"},
      {16, 15, 1, 0, "# 15 passed, 1 failed, 0 skipped. 93.8% passed.\n"},
      {16, 1, 0, 15, "# 1 passed, 0 failed, 15 skipped. 6.25% passed.\n"},
      // More than planned: the percentage divides by the checks counted.
      {2, 2, 1, 0,
       "# 3 tests were run, but only 2 were planned.\n"
       "# 2 passed, 1 failed, 0 skipped. 66.7% passed.\n"},
      {0, 1, 0, 0,
       "# 1 tests were run, but only 0 were planned.\n"
       "# 1 passed, 0 failed, 0 skipped. 0% passed.\n"},
  };
  for (const Case& c : cases) {
    std::string out = report(
        [&c](UnitTest& t) {
          for (int i = 0; i < c.passes; ++i) t.pass("p");
          for (int i = 0; i < c.failures; ++i) t.fail("f");
          for (int i = 0; i < c.skips; ++i) t.skip("s");
        },
        c.planned);
    std::string tail = c.tail;
    // Without this guard a shorter output would make the unsigned difference wrap and substr
    // throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(tail, out.substr(out.size() - tail.size()))
        << c.planned << " planned, " << c.passes << " passed";
  }
}

// Plan and count are both 0, so the run-count warning stays out too.
TEST(UnitTestTest, UnplannedReporterPrintsNoPlanLine) {
  EXPECT_EQ("# 0 passed, 0 failed, 0 skipped. 0% passed.\n", report([](UnitTest&) {}));
}

TEST(UnitTestTest, PassFailSkipUseASingleBlankAndNotokInverts) {
  std::string out = report(
      [](UnitTest& t) {
        t.pass("one");
        t.fail("two");
        t.skip("three");
        t.notok(true, "four");
        t.ok(false, "five");
      },
      5);
  EXPECT_EQ(
      "1..5\n"
      "ok 1 one\n"
      "not ok 2 two\n"
      "skip 3 three\n"
      "not ok 4 - four\n"
      "not ok 5 - five\n"
      "# 1 passed, 3 failed, 1 skipped. 20% passed.\n",
      out);
}

TEST(UnitTestTest, DiagTrimsWhiteSpaceAndCountsNothing) {
  std::string out = report(
      [](UnitTest& t) {
        // The ends are trimmed while the two inner blanks stay. The plan of 0 would bring a
        // run-count warning if diag() counted.
        t.diag(" \t\r\f\n note  here \n");
        t.diag("   ");
        t.diag("");
      },
      0);
  EXPECT_EQ("1..0\n# note  here\n# \n# \n# 0 passed, 0 failed, 0 skipped. 0% passed.\n", out);
}

TEST(UnitTestTest, PlanMoreKeepsCountsAndPlanStartsAgain) {
  std::string out = report(
      [](UnitTest& t) {
        t.pass("a");
        // The plan grows from 1 to 3 and the numbering goes on at 2.
        t.planMore(2);
        t.pass("b");
        t.pass("c");
      },
      1);
  EXPECT_EQ("1..1\nok 1 a\n1..3\nok 2 b\nok 3 c\n# 3 passed, 0 failed, 0 skipped. 100% passed.\n",
            out);

  out = report(
      [](UnitTest& t) {
        t.fail("a");
        // The failure drops out of the counts though its line is already printed: numbering
        // restarts at 1, and one pass of one makes 100%.
        t.plan(1);
        t.pass("b");
      },
      4);
  EXPECT_EQ("1..4\nnot ok 1 a\n1..1\nok 1 b\n# 1 passed, 0 failed, 0 skipped. 100% passed.\n", out);
}

}  // namespace
