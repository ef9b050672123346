/*
 * Checks Duration from text to seconds and back through tables of cases. Parsing rows compare
 * magnitude and sign separately, because the conversion to time_t drops the sign. Each table loop
 * streams its input into the assertion, so a failing row names itself. Other tests cover refused
 * input, the looser check of valid(), both printed forms, ordering and copying.
 */
#include "Duration.h"

#include <gtest/gtest.h>

#include "testutil.h"

namespace {

// Being a time_t, it widens the products below: 100 * 365 * kDay is 3153600000, more than a 32-bit
// int holds.
const time_t kDay = 86400;

TEST(DurationTest, ParsesCountsAndUnitWords) {
  struct Case {
    const char* input;
    time_t seconds;
    bool negative;
  } cases[] = {
      {"weekly", 7 * kDay, false},
      {"3d", 3 * kDay, false},
      {"3 days", 3 * kDay, false},
      {"  3   days", 3 * kDay, false},
      {"-2 wks", 14 * kDay, true},
      {"+2w", 14 * kDay, false},
      {"q", 91 * kDay, false},
      {"fortnight", 14 * kDay, false},
      {"d", kDay, false},  // an exact word wins over daily, days and day
      {"WEEKLY", 7 * kDay, false},
      {"weekdays", kDay, false},
      {"annual", 365 * kDay, false},
      {"biannual", 730 * kDay, false},
      {"semi", 183 * kDay, false},  // unique prefix of semiannual
      {"bim", 61 * kDay, false},
      {"mo", 30 * kDay, false},
      {"2 mnths", 60 * kDay, false},
      {"qrt", 91 * kDay, false},
      {"5 min", 300, false},
      {"m", 60, false},
      {"2h", 7200, false},
      {"90s", 90, false},
      {"fort", 14 * kDay, false},
      // Products beyond 32 bits.
      {"100y", 100 * 365 * kDay, false},
      {"-70 yrs", 70 * 365 * kDay, true},
      {"136 semiannual", 136 * 183 * kDay, false},
  };
  for (const Case& c : cases) {
    Duration d(c.input);
    EXPECT_EQ(c.seconds, static_cast<time_t>(d)) << c.input;
    EXPECT_EQ(c.negative, d.negative()) << c.input;
    EXPECT_TRUE(Duration::valid(c.input)) << c.input;
  }
}

TEST(DurationTest, RejectsUnknownUnitsAndZeroSpans) {
  // These fail in different ways: "0d" has a known unit but a zero span, "5" has a count and no
  // unit, and "da" begins daily, days and day alike.
  for (const char* input : {"0d", "", "-", "+", "XYZ", "da", "mon", "se", "3da", "1-", "5"}) {
    EXPECT_EQ(std::string("The duration '") + input + "' was not recognized.",
              thrownText([&] { Duration d(input); }))
        << input;
  }

  // After a failure the span is zero, with the sign the count gave.
  Duration d(static_cast<time_t>(60));
  // The object starts at 60 seconds, so the zero below shows that a failed parse clears the old
  // span.
  EXPECT_THROW(d.parse("-3da"), std::string);
  EXPECT_EQ(0, static_cast<time_t>(d));
  EXPECT_TRUE(d.negative());
  EXPECT_EQ("-", d.format());
}

// "0d" and "1-" pass here although the constructor refuses both, so a true result does not promise
// that parse() will succeed.
TEST(DurationTest, ValidLooksOnlyAtTheUnit) {
  struct Case {
    const char* input;
    bool valid;
  } cases[] = {
      {"0d", true},  {"1-", true}, {"weekly", true}, {"-3 wks", true},
      {"3da", false}, {"", false}, {"-", false},    {"5", false},  {"mon", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid, Duration::valid(c.input)) << c.input;
}

// Counts are cut down, not rounded: in compact form 13 days give 13 / 7 = 1 week and 84 days give
// 84 / 30 = 2 months. Years keep one decimal, so 547.5 / 365 prints as 1.5.
TEST(DurationTest, LongAndCompactForms) {
  struct Case {
    time_t seconds;
    const char* longForm;
    const char* compact;
  } cases[] = {
      {0, "-", "-"},
      {1, "1 sec", "1s"},
      {59, "59 secs", "59s"},
      {60, "1 min", "1m"},
      {90, "1 min", "1m"},
      {3599, "59 mins", "59m"},
      {3600, "1 hr", "1h"},
      {7200, "2 hrs", "2h"},
      {kDay, "1 day", "1d"},
      {-kDay, "-1 day", "-1d"},
      {2 * kDay, "2 days", "2d"},
      {13 * kDay, "13 days", "1wk"},  // weeks start at 13 days compact, above it long
      {15 * kDay, "2 wks", "2wk"},
      {84 * kDay, "12 wks", "2mo"},   // months likewise at 84 days
      {100 * kDay, "3 mths", "3mo"},
      {-100 * kDay, "-3 mths", "-3mo"},
      {365 * kDay, "1.0 yrs", "1.0y"},
      {547 * kDay + kDay / 2, "1.5 yrs", "1.5y"},
      {100 * 365 * kDay, "100.0 yrs", "100.0y"},
  };
  for (const Case& c : cases) {
    Duration d(c.seconds);
    EXPECT_EQ(c.longForm, d.format()) << c.seconds;
    EXPECT_EQ(c.compact, d.formatCompact()) << c.seconds;
  }
}

TEST(DurationTest, SignedValueOrdersAndPrints) {
  Duration back(-kDay), zero, ahead(kDay);
  // `back` and `ahead` have the same magnitude, so only a comparison that uses the sign tells them
  // apart; the built-in one, reached through the implicit time_t conversion, would compare 86400
  // with 86400.
  EXPECT_TRUE(back < zero);
  EXPECT_TRUE(zero < ahead);
  EXPECT_TRUE(back < ahead);
  EXPECT_FALSE(ahead < back);
  EXPECT_FALSE(ahead < ahead);
  EXPECT_TRUE(ahead > back);
  EXPECT_FALSE(back > zero);

  // The conversion to seconds drops the sign; the text keeps it.
  EXPECT_EQ(kDay, static_cast<time_t>(back));
  EXPECT_TRUE(back.negative());
  EXPECT_EQ("-86400", static_cast<std::string>(back));
  EXPECT_EQ("86400", static_cast<std::string>(Duration("1d")));
  EXPECT_EQ("0", static_cast<std::string>(zero));

  // A copy has to carry the sign along with the seconds, and assignment has to clear an old
  // negative sign.
  Duration copy = back;
  EXPECT_TRUE(copy.negative());
  copy = ahead;
  EXPECT_FALSE(copy.negative());
  EXPECT_EQ(kDay, static_cast<time_t>(copy));
}

}  // namespace
