/*
 * Checks how a task's description and due date become report text, and which settings steer that.
 * The fixture gives each test a default configuration and the UTC zone; the test then changes
 * single settings of the shared context and compares the returned text. As context is global, a
 * test relies on that reset and sets whatever else it needs itself.
 */
#include <gtest/gtest.h>

#include "Config.h"
#include "Context.h"
#include "Task.h"
#include "testutil.h"
#include "values.h"

extern Context context;

namespace {

// 1 and 2 January 2011, 00:00 UTC, and a third day.
const char* const kJan1 = "annotation_1293840000";
const char* const kJan2 = "annotation_1293926400";
const char* const kJan3 = "annotation_1294012800";

class ValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // context outlives a test, so without the clear an annotations setting left by one test would
    // change the text expected in the next.
    context.config.clear();
    context.config.setDefaults();
  }
  // count must be 0 to 3, the length of the two arrays; 2 adds the entries of 1 and 2 January.
  Task annotated(int count) {
    Task t;
    t.set("description", "Pay rent");
    const char* names[] = {kJan1, kJan2, kJan3};
    const char* texts[] = {"first", "second", "third"};
    for (int i = 0; i < count; ++i) t.set(names[i], texts[i]);
    return t;
  }
  ScopedTZ tz{"UTC"};
};

// A leading + tells of notes that are not shown: sparse with three prints the last one and the +,
// with one just the note. The misspelt fulll and the capitalised None are expected to act as full.
TEST_F(ValuesTest, AnnotationStyles) {
  struct Case {
    const char* style;
    int annotations;
    const char* expected;
  } cases[] = {
      {"none", 0, "Pay rent"},
      {"sparse", 0, "Pay rent"},
      {"full", 0, "Pay rent"},
      {"none", 1, "+Pay rent"},
      {"none", 3, "+Pay rent"},
      {"sparse", 1, "Pay rent\n1/1/2011 first"},
      {"sparse", 3, "+Pay rent\n1/3/2011 third"},
      {"full", 2, "Pay rent\n1/1/2011 first\n1/2/2011 second"},
      {"fulll", 2, "Pay rent\n1/1/2011 first\n1/2/2011 second"},
      {"None", 1, "Pay rent\n1/1/2011 first"},
  };
  for (const Case& c : cases) {
    context.config.set("annotations", c.style);
    Task t = annotated(c.annotations);
    EXPECT_EQ(c.expected, getFullDescription(t, "list")) << c.style << " " << c.annotations;
  }
}

TEST_F(ValuesTest, NoAnnotationReadsNoSetting) {
  Task t = annotated(0);
  getFullDescription(t, "mine");
  EXPECT_EQ(0u, context.config.count("report.mine.annotations"));
}

TEST_F(ValuesTest, ReportStyleWinsAndInfoIsAlwaysFull) {
  context.config.set("annotations", "full");
  context.config.set("report.list.annotations", "none");
  Task t = annotated(1);
  EXPECT_EQ("+Pay rent", getFullDescription(t, "list"));
  // This test sets nothing for the report long, so the general value full is expected to apply.
  EXPECT_EQ("Pay rent\n1/1/2011 first", getFullDescription(t, "long"));

  context.config.set("annotations", "none");
  context.config.set("report.info.annotations", "none");
  EXPECT_EQ("Pay rent\n1/1/2011 first", getFullDescription(t, "info"));
}

TEST_F(ValuesTest, AnnotationDateFormat) {
  Task t = annotated(1);
  context.config.set("dateformat.annotation", "Y-M-D");
  EXPECT_EQ("Pay rent\n2011-01-01 first", getFullDescription(t, "list"));
  // An empty annotation format counts as unset, so dateformat takes over.
  context.config.set("dateformat.annotation", "");
  context.config.set("dateformat", "D.M.Y");
  EXPECT_EQ("Pay rent\n01.01.2011 first", getFullDescription(t, "list"));
}

TEST_F(ValuesTest, DescriptionFormatMatchesTheFunction) {
  context.config.set("annotations", "sparse");
  DescriptionFormat format("list");
  for (int n = 0; n <= 3; ++n) {
    Task t = annotated(n);
    EXPECT_EQ(getFullDescription(t, "list"), format.format(t)) << n;
  }
}

TEST_F(ValuesTest, DueDate) {
  Task t;
  EXPECT_EQ("", getDueDate(t, "Y-M-D"));
  t.set("due", "");
  EXPECT_EQ("", getDueDate(t, "Y-M-D"));
  t.set("due", "1293926399");  // 1 January 2011, 23:59:59 UTC
  EXPECT_EQ("2011-01-01", getDueDate(t, "Y-M-D"));
  {
    // Tokyo is nine hours ahead of UTC, so the same second reads 08:59:59 on 2 January; the end of
    // the block puts UTC back.
    ScopedTZ east("Asia/Tokyo");
    EXPECT_EQ("2011-01-02", getDueDate(t, "Y-M-D"));
  }
}

// The settings are added from weakest to strongest, so a later expectation shows the new one
// winning; the report other keeps the general report format.
TEST_F(ValuesTest, DueDateFormatOfAReport) {
  context.config.set("dateformat", "m/d/Y");
  context.config.set("dateformat.report", "");
  EXPECT_EQ("m/d/Y", dueDateFormat("r"));
  context.config.set("dateformat.report", "Y-M-D");
  EXPECT_EQ("Y-M-D", dueDateFormat("r"));
  context.config.set("report.r.dateformat", "D/M/Y");
  EXPECT_EQ("D/M/Y", dueDateFormat("r"));
  EXPECT_EQ("Y-M-D", dueDateFormat("other"));
}

// The expected values assume a 64-bit long cut to its low 32 bits: -2147483649 + 4294967296 =
// 2147483647, and LONG_MAX, whose low bits are all ones, gives -1.
TEST_F(ValuesTest, StoredEpochIs32Bit) {
  EXPECT_EQ(1293840000, storedEpoch("1293840000"));
  EXPECT_EQ(0, storedEpoch("soon"));
  EXPECT_EQ(-5, storedEpoch("-5"));
  EXPECT_EQ(42, storedEpoch("42abc"));
  // 2^32 + 7 wraps to 7.
  EXPECT_EQ(7, storedEpoch("4294967303"));

  // Plain digits are read without strtol, everything else with it: both
  // must agree with strtol's rules.
  struct Case {
    const char* text;
    time_t value;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"0001293840000", 1293840000},
      {" 12", 12},
      {"+12", 12},
      {"12 ", 12},
      {"-2147483649", 2147483647},                  // wraps the other way
      {"999999999999999999", -1486618625},          // 18 digits, truncated
      {"99999999999999999999", -1},                 // past a long: LONG_MAX
      {"-99999999999999999999", 0},                 // LONG_MIN
      {"1e9", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, storedEpoch(c.text)) << '"' << c.text << '"';
}

}  // namespace
