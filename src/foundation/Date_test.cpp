/*
 * Checks how a Date is parsed, formatted, compared and resolved from relative words, with clock,
 * time zone and week start held fixed so that results can be written as literals. Many tests walk
 * a table of cases: parsed() sends an input through the parsing constructor and back out as text,
 * while failure() collects the thrown reason. Where a test pins both zone and clock, the ScopedTZ
 * comes before the ScopedNow, because the pinned moment is itself built from local fields. The
 * fixture sets weekstart before each test, and tests that need another value overwrite it.
 */
#include "Date.h"

#include <gtest/gtest.h>

#include "Ambient.h"
#include "testutil.h"

namespace {

// Goes down to the second, so a result that is an hour off or not at midnight shows up. N is the
// minute, since M and m both stand for the month.
const char* const kStamp = "Y-M-D H:N:S";

std::string parsed(const std::string& input, const std::string& format) {
  return Date(input, format).toString(kStamp);
}

// The fallback text differs from each expected message, so an input that is wrongly accepted fails
// the comparison.
std::string failure(const std::string& input, const std::string& format) {
  return thrownText([&] { Date(input, format); }, "(no failure)");
}

class DateTest : public ::testing::Test {
 protected:
  // The week start steers the words socw and eocw and the format letter V, so each test begins
  // from Sunday even if the one before changed it.
  void SetUp() override { settings().set("weekstart", "Sunday"); }
  // Erased so that the value does not leak into other tests run in the same process.
  void TearDown() override { settings().erase("weekstart"); }
};

TEST_F(DateTest, ParsesFormatsAndEpochTexts) {
  ScopedTZ tz("UTC");
  // The pinned year matters to the "12/31" row, whose format has no year and takes it from now.
  ScopedNow now(Date(6, 15, 2014, 12, 0, 0).toEpoch());
  // Lower-case letters accept one digit where the upper-case ones want two: h reads the 7 of
  // "14-02-03 7", and y turns 14 into 2014. In the W01 row the W is matched as plain text and V
  // reads the week, but month and day decide the date. The row with an empty format shows that
  // epoch digits need no format at all.
  struct Case {
    const char* input;
    const char* format;
    const char* expected;
  } cases[] = {
      {"1/2/2014", "m/d/Y", "2014-01-02 00:00:00"},
      {"01/02/2014", "m/d/Y", "2014-01-02 00:00:00"},
      {"31/12/2014", "d/m/Y", "2014-12-31 00:00:00"},
      {"12/31", "m/d", "2014-12-31 00:00:00"},  // the current year
      {"2/29/2012", "m/d/Y", "2012-02-29 00:00:00"},
      {"2014-01-02 09:05", "Y-M-D H:N", "2014-01-02 09:05:00"},
      {"14-02-03 7", "y-M-D h", "2014-02-03 07:00:00"},
      {"20140102T090507", "YMDTHNS", "2014-01-02 09:05:07"},
      {"Thu Jan 2 2014", "a b d Y", "2014-01-02 00:00:00"},
      {"Thursday 2 January 2014", "A d B Y", "2014-01-02 00:00:00"},
      {"2014 W01 01/02", "Y WV M/D", "2014-01-02 00:00:00"},
      // Time fields are not checked: 25 o'clock is one in the morning.
      {"1/2/2014 25:00:00", "m/d/Y H:N:S", "2014-01-03 01:00:00"},
      // Nine or ten digits are epoch seconds whatever the format.
      {"123456789", "m/d/Y", "1973-11-29 21:33:09"},
      {"2208988800", "", "2040-01-01 00:00:00"},
      {"9999999999", "m/d/Y", "2286-11-20 17:46:39"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, parsed(c.input, c.format)) << c.input << " / " << c.format;
    // valid() has to agree with the constructor, so each table drives both.
    EXPECT_TRUE(Date::valid(c.input, c.format)) << c.input;
  }
}

TEST_F(DateTest, RejectsWithTheLetterThatFailed) {
  ScopedTZ tz("UTC");
  // The word in parentheses tells which step gave up. A letter means its field could not be read:
  // M needs two digits, so "2014-1-02" stops there. DEFAULT means a separator did not match: in
  // "12345678" m takes 12 and the next character is 3, not a slash. VALID means the fields were
  // read but form no real date, as with "Foo", which b accepts as three letters. Left-over text
  // gives the "in ... format" message: y takes 20 from "201" and the 1 remains.
  struct Case {
    const char* input;
    const char* format;
    const char* message;
  } cases[] = {
      {"1/2", "m/d/Y", "\"1/2\" is not a valid date (DEFAULT)."},
      {"12345678", "m/d/Y", "\"12345678\" is not a valid date (DEFAULT)."},
      {"13/01/2014", "m/d/Y", "\"13/01/2014\" is not a valid date (VALID)."},
      {"2/30/2014", "m/d/Y", "\"2/30/2014\" is not a valid date (VALID)."},
      {"2/29/2013", "m/d/Y", "\"2/29/2013\" is not a valid date (VALID)."},
      {"1/2/2014x", "m/d/Y", "\"1/2/2014x\" is not a valid date in m/d/Y format."},
      {"2014-1-02 09:05", "Y-M-D H:N", "\"2014-1-02 09:05\" is not a valid date (M)."},
      {"x/2/2014", "m/d/Y", "\"x/2/2014\" is not a valid date (m)."},
      {"", "m/d/Y", "\"\" is not a valid date (m)."},
      {"1/2/14", "m/d/Y", "\"1/2/14\" is not a valid date (Y)."},
      {"1/2/201", "m/d/y", "\"1/2/201\" is not a valid date in m/d/y format."},
      {"Th1 Jan 2 2014", "a b d Y", "\"Th1 Jan 2 2014\" is not a valid date (a)."},
      {"Foo 2 2014", "b d Y", "\"Foo 2 2014\" is not a valid date (VALID)."},
      {"Someday 2 2014", "A d Y", "\"Someday 2 2014\" is not a valid date (A)."},
      {"Jan", "B", "\"Jan\" is not a valid date (B)."},  // the full name is needed
      {"2014", "Y", "\"2014\" is not a valid date (VALID)."},  // no month or day
      {"t", "m/d/Y", "\"t\" is not a valid date (m)."},  // ambiguous word
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message, failure(c.input, c.format)) << c.input;
    // The same inputs must give false here, with no exception escaping from valid().
    EXPECT_FALSE(Date::valid(c.input, c.format)) << c.input;
  }
}

TEST_F(DateTest, FormatsEveryLetter) {
  ScopedTZ tz("Europe/Berlin");
  // Month, day and hour are single digits, so that padded and unpadded letters give different
  // text: m is "1" and M is "01", h is "9" and H is "09".
  Date d(1, 2, 2014, 9, 5, 7);  // a Thursday
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"Y-M-D", "2014-01-02"},
      {"m/d/y", "1/2/14"},
      {"M/D/Y", "01/02/2014"},
      {"a b d", "Thu Jan 2"},
      {"A, B", "Thursday, January"},
      {"h:N:S H", "9:05:07 09"},
      {"[x]/%", "[x]/%"},
      {"V", "01"},
  };
  // Characters that are not format letters are copied through unchanged, as the "[x]/%" row shows.
  for (const Case& c : cases) EXPECT_EQ(c.expected, d.toString(c.format)) << c.format;

  EXPECT_EQ("September", Date(9, 1, 2014).toString("B"));
  EXPECT_EQ(1, d.month());
  EXPECT_EQ(2, d.day());
  EXPECT_EQ(2014, d.year());
  EXPECT_EQ(9, d.hour());
  EXPECT_EQ(5, d.minute());
  EXPECT_EQ(7, d.second());
  EXPECT_EQ(4, d.dayOfWeek());
  // Left unset on purpose of the check: toMDY has to fill in each of the three, and must agree
  // with the single getters above.
  int m, dd, y;
  d.toMDY(m, dd, y);
  EXPECT_EQ(1, m);
  EXPECT_EQ(2, dd);
  EXPECT_EQ(2014, y);
}

TEST_F(DateTest, WeekNumbersFollowTheWeekStart) {
  ScopedTZ tz("UTC");
  // The two numberings differ by more than a constant. 29 December 2014 is a Monday after the 52nd
  // Sunday of its year, so the first gives 52 + 1 = 53, while its ISO week contains 1 January 2015
  // and is therefore week 1.
  struct Case {
    int m, d, y;
    int sunday, monday;
  } cases[] = {
      {1, 1, 2012, 2, 52},  // a Sunday: week 2 from Sundays, ISO week 52 of 2011
      {1, 2, 2014, 1, 1},
      {12, 29, 2014, 53, 1},  // ISO week 1 of 2015
  };
  for (const Case& c : cases) {
    Date d(c.m, c.d, c.y);
    EXPECT_EQ(c.sunday, d.weekOfYear(0)) << d.toString("Y-M-D");
    EXPECT_EQ(c.monday, d.weekOfYear(1)) << d.toString("Y-M-D");
  }

  const std::string message =
      "The 'weekstart' configuration variable may only contain 'Sunday' or 'Monday'.";
  // toString("V") looks the setting up at each call, so one Date gives "02" and then "52" as the
  // setting changes. Abbreviations and any case are accepted.
  Date sunday(1, 1, 2012);
  settings().set("weekstart", "SUN");
  EXPECT_EQ("02", sunday.toString("V"));
  settings().set("weekstart", "monday");
  EXPECT_EQ("52", sunday.toString("V"));
  // A real day name, yet V numbers weeks from Sunday or Monday only. The failure comes when the
  // week is formatted, not when the setting is stored.
  settings().set("weekstart", "Tuesday");
  EXPECT_EQ(message, thrownText([&] { sunday.toString("V"); }));
  // The argument is checked too, with the same message.
  EXPECT_EQ(message, thrownText([&] { sunday.weekOfYear(2); }));
}

TEST_F(DateTest, ResolvesEveryRelativeWord) {
  ScopedTZ tz("UTC");
  // The time of day is not midnight, so that "now", which keeps 10:30, can be told from "today",
  // which drops it.
  ScopedNow now(Date(1, 15, 2014, 10, 30, 0).toEpoch());  // a Wednesday
  // The church days hang on Easter, 20 April in 2014: Good Friday is 2 days before, Ascension 39
  // days after (29 May) and Pentecost 49 days after (8 June). A complete word wins even when
  // longer ones begin with it, as "easter" does against "eastermonday". The words sow, socw, som
  // and soy give the start of the next period, not of the current one.
  struct Case {
    const char* word;
    const char* expected;
  } cases[] = {
      {"monday", "2014-01-20 00:00:00"},
      {"tuesday", "2014-01-21 00:00:00"},
      {"wednesday", "2014-01-22 00:00:00"},  // a full week when today is that day
      {"thursday", "2014-01-16 00:00:00"},
      {"friday", "2014-01-17 00:00:00"},
      {"saturday", "2014-01-18 00:00:00"},
      {"sunday", "2014-01-19 00:00:00"},
      {"today", "2014-01-15 00:00:00"},
      {"tomorrow", "2014-01-16 00:00:00"},
      {"yesterday", "2014-01-14 00:00:00"},
      {"eow", "2014-01-17 00:00:00"},
      {"eoww", "2014-01-17 00:00:00"},
      {"eocw", "2014-01-18 00:00:00"},  // weekstart Sunday: Saturday
      {"eom", "2014-01-31 00:00:00"},
      {"eoy", "2014-12-31 00:00:00"},
      {"sow", "2014-01-20 00:00:00"},
      {"soww", "2014-01-20 00:00:00"},
      {"socw", "2014-01-19 00:00:00"},
      {"som", "2014-02-01 00:00:00"},
      {"soy", "2015-01-01 00:00:00"},
      {"goodfriday", "2014-04-18 00:00:00"},
      {"easter", "2014-04-20 00:00:00"},
      {"eastermonday", "2014-04-21 00:00:00"},
      {"ascension", "2014-05-29 00:00:00"},
      {"pentecost", "2014-06-08 00:00:00"},
      {"midsommar", "2014-06-21 00:00:00"},
      {"midsommarafton", "2014-06-20 00:00:00"},
      {"now", "2014-01-15 10:30:00"},
      // Any case, and any unique prefix.
      {"TOMORROW", "2014-01-16 00:00:00"},
      {"Tom", "2014-01-16 00:00:00"},
      {"eastermon", "2014-04-21 00:00:00"},
      {"midsommara", "2014-06-20 00:00:00"},
      {"asc", "2014-05-29 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, parsed(c.word, "m/d/Y")) << c.word;

  // Ambiguous or unknown words go on to the format and fail there.
  for (const char* word : {"t", "east", "mid", "eo", "so", "xyz"})
    EXPECT_FALSE(Date::valid(word, "m/d/Y")) << word;
}

TEST_F(DateTest, CurrentWeekWordsReadTheWeekStart) {
  ScopedTZ tz("UTC");
  ScopedNow now(Date(1, 15, 2014, 10, 30, 0).toEpoch());  // a Wednesday
  // With Monday as the first day, the current week ends on Sunday the 19th and the next one starts
  // on the 20th, each a day later than with Sunday.
  settings().set("weekstart", "Monday");
  EXPECT_EQ("2014-01-19 00:00:00", parsed("eocw", "m/d/Y"));
  EXPECT_EQ("2014-01-20 00:00:00", parsed("socw", "m/d/Y"));
  // These words take any day name, unlike V. A week from Thursday ends on Wednesday, which is
  // today, so eocw moves on a full week to the 22nd.
  settings().set("weekstart", "thu");
  EXPECT_EQ("2014-01-22 00:00:00", parsed("eocw", "m/d/Y"));
  // Not a day name, so the word itself fails with the message about the setting instead of one
  // about the date.
  settings().set("weekstart", "never");
  EXPECT_EQ("The 'weekstart' configuration variable may only contain 'Sunday' or 'Monday'.",
            failure("socw", "m/d/Y"));
}

TEST_F(DateTest, StartOfMonthInDecemberIsNextYear) {
  ScopedTZ tz("UTC");
  // The month after December has to carry into the next year, while eom stays in the current one.
  ScopedNow now(Date(12, 20, 2014, 8, 0, 0).toEpoch());
  EXPECT_EQ("2015-01-01 00:00:00", parsed("som", "m/d/Y"));
  EXPECT_EQ("2014-12-31 00:00:00", parsed("eom", "m/d/Y"));
}

TEST_F(DateTest, OrdinalDaysPickTheNextSuchDay) {
  ScopedTZ tz("UTC");
  // The day picked lies strictly after today: on 2 January "2nd" means 2 February. Months too
  // short for the number are passed over, so "31st" on 10 April skips April's 30 days and gives 31
  // May, and "29th" reaches February in 2016 but not in 2014.
  struct Case {
    int m, d, y;  // today
    const char* input;
    const char* expected;
  } cases[] = {
      {1, 1, 2014, "2nd", "2014-01-02"},
      {1, 1, 2014, "1st", "2014-02-01"},  // always a future first
      {1, 2, 2014, "2nd", "2014-02-02"},
      {4, 10, 2014, "31st", "2014-05-31"},
      {1, 31, 2014, "29th", "2014-03-29"},  // February 2014 has 28 days
      {1, 10, 2016, "29th", "2016-01-29"},
      {2, 1, 2016, "29th", "2016-02-29"},
      {12, 15, 2015, "31ST", "2015-12-31"},
      {12, 15, 2015, "3rd", "2016-01-03"},
      {12, 15, 2015, "2th", "2016-01-02"},  // any suffix with any number
      {12, 15, 2015, "1rd", "2016-01-01"},
  };
  for (const Case& c : cases) {
    // Scoped to the loop body, so each row has its own today.
    ScopedNow now(Date(c.m, c.d, c.y, 12, 0, 0).toEpoch());
    EXPECT_EQ(c.expected, Date(c.input, "m/d/Y").toString("Y-M-D"))
        << c.input << " on " << c.m << "/" << c.d;
  }

  ScopedNow now(Date(1, 15, 2014).toEpoch());
  // These lack a suffix, carry extra characters, have three digits or name a day outside 1 to 31.
  for (const char* input : {"32nd", "5", "5x", "123rd", "1stx", "0th", "00th", "0TH"})
    EXPECT_FALSE(Date::valid(input, "m/d/Y")) << input;
}

// Calendar days, not 86,400-second steps, across the daylight-saving
// changes of Europe/Berlin (2014: March 30 and October 26; 2016: Easter
// Sunday is March 27, the spring change day).
TEST_F(DateTest, RelativeDaysKeepMidnightAcrossDaylightSaving) {
  ScopedTZ tz("Europe/Berlin");
  // 26 October 2014 lasts 25 hours in Berlin, so midnight plus 86,400 seconds would be 23:00 on
  // the same day. 30 March lasts 23 hours, and the same step would land at 01:00 on the 31st. The
  // rows cross these days in both directions.
  struct Case {
    int m, d, y;  // today, at noon
    const char* word;
    const char* expected;
  } cases[] = {
      {10, 26, 2014, "tomorrow", "2014-10-27 00:00:00"},
      {10, 27, 2014, "yesterday", "2014-10-26 00:00:00"},
      {3, 30, 2014, "tomorrow", "2014-03-31 00:00:00"},
      {3, 31, 2014, "yesterday", "2014-03-30 00:00:00"},
      {10, 23, 2014, "monday", "2014-10-27 00:00:00"},
      {10, 25, 2014, "eow", "2014-10-31 00:00:00"},
      {10, 20, 2014, "monday", "2014-10-27 00:00:00"},
      {3, 25, 2014, "sow", "2014-03-31 00:00:00"},
      {3, 25, 2014, "socw", "2014-03-30 00:00:00"},
      {3, 29, 2014, "eocw", "2014-04-05 00:00:00"},
      {10, 20, 2014, "eom", "2014-10-31 00:00:00"},
      {3, 1, 2016, "easter", "2016-03-27 00:00:00"},
      {3, 1, 2016, "eastermonday", "2016-03-28 00:00:00"},
      {3, 1, 2016, "goodfriday", "2016-03-25 00:00:00"},
      {3, 1, 2016, "ascension", "2016-05-05 00:00:00"},
      {3, 1, 2016, "pentecost", "2016-05-15 00:00:00"},
      {3, 1, 2013, "eastermonday", "2013-04-01 00:00:00"},
  };
  for (const Case& c : cases) {
    ScopedNow now(Date(c.m, c.d, c.y, 12, 0, 0).toEpoch());
    EXPECT_EQ(c.expected, parsed(c.word, "m/d/Y"))
        << c.word << " on " << c.y << "-" << c.m << "-" << c.d;
  }
}

// A local time that the clocks skipped lies as far past the gap's end as
// it lay past its start, whatever dates were built before it (mktime's
// answer inside a gap depends on its earlier calls, and once gave the day
// before).
TEST_F(DateTest, SkippedLocalTimesBeginAfterTheGap) {
  // In Berlin the clocks jump from 02:00 to 03:00, so 02:30, half an hour into the gap, becomes
  // 03:30. Apia's gap in 2011 is a whole day, which turns 15:00 on the 30th into 15:00 on the
  // 31st.
  struct Case {
    const char* zone;
    int m, d, y, hr, mi;
    const char* expected;
  } cases[] = {
      // Apia moved from -11:30 to -11:00 at midnight.
      {"Pacific/Apia", 1, 1, 1950, 0, 0, "1950-01-01 00:30:00"},
      // Apia left out 30 December 2011 when it crossed the date line.
      {"Pacific/Apia", 12, 30, 2011, 0, 0, "2011-12-31 00:00:00"},
      {"Pacific/Apia", 12, 30, 2011, 15, 0, "2011-12-31 15:00:00"},
      {"Europe/Berlin", 3, 30, 2014, 2, 30, "2014-03-30 03:30:00"},
  };
  for (const Case& c : cases) {
    ScopedTZ tz(c.zone);
    for (int primer : {c.y - 10, c.y, c.y + 10}) {
      // Built and dropped for its effect on the library's state: removing it would leave the
      // dependence on earlier calls untested.
      Date(6, 1, primer);
      EXPECT_EQ(c.expected, Date(c.m, c.d, c.y, c.hr, c.mi, 0).toString(kStamp))
          << c.zone << " after a date in " << primer;
    }
  }

  // The relative words build their midnights the same way.
  ScopedTZ tz("Pacific/Apia");
  Date(6, 1, 1960);
  ScopedNow now(Date(11, 13, 1949, 12, 0, 0).toEpoch());
  EXPECT_EQ("1950-01-01 00:30:00", parsed("soy", "m/d/Y"));
}

// A local time that the clocks went through twice is its first occurrence,
// whatever dates were built before it, so that the same date typed twice
// gives the same seconds.
TEST_F(DateTest, RepeatedLocalTimesAreTheFirstOccurrence) {
  // The first occurrence is the one still in summer time. For New York, 01:30 at four hours behind
  // UTC is 05:30 UTC, or 1667712600; the second occurrence would be 3,600 seconds later.
  struct Case {
    const char* zone;
    int m, d, y, hr, mi;
    time_t expected;
  } cases[] = {
      // Havana's summer time ends at 01:00, back to midnight.
      {"America/Havana", 11, 6, 2022, 0, 0, 1667707200},
      {"America/New_York", 11, 6, 2022, 1, 30, 1667712600},
      {"Europe/Berlin", 10, 1, 1916, 0, 0, -1680487200},
  };
  for (const Case& c : cases) {
    ScopedTZ tz(c.zone);
    // January and July leave the library with standard time and with summer time as its last
    // answer, and neither may sway the result.
    for (int primer : {1, 7}) {
      Date(primer, 1, c.y);
      EXPECT_EQ(c.expected, Date(c.m, c.d, c.y, c.hr, c.mi, 0).toEpoch())
          << c.zone << " after a date in month " << primer;
    }
  }

  ScopedTZ tz("Europe/Berlin");
  Date(1, 1, 1916);
  ScopedNow now(Date(9, 3, 1916, 18, 0, 0).toEpoch());
  // From 3 September the next first is 1 October, the repeated midnight of the table's Berlin row,
  // so the ordinal path must give the same seconds.
  EXPECT_EQ(-1680487200, Date("1st", "m/d/Y").toEpoch());
}

TEST_F(DateTest, EveryDayOfALeapYearRoundTrips) {
  ScopedTZ tz("Europe/Berlin");
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= Date::daysInMonth(m, 2016); ++d) {
      Date day(m, d, 2016);
      // Berlin changes its clocks after midnight in 2016, so midnight exists on each of the 366
      // days.
      ASSERT_EQ(0, day.hour()) << m << "/" << d;
      ASSERT_EQ(d, day.day());
      std::string text = day.toString("M/D/Y");
      ASSERT_EQ(day, Date(text, "M/D/Y")) << text;
      // Epoch seconds in 2016 have ten digits, so this text is read as an epoch and the format is
      // ignored.
      ASSERT_EQ(day, Date(day.toEpochString(), "M/D/Y")) << text;
    }
  }
}

TEST_F(DateTest, FieldsAreNormalisedButCanBeChecked) {
  ScopedTZ tz("UTC");
  // The constructor rolls fields over in both directions: month 13 is the next January, and day 0
  // is the last day of the month before.
  EXPECT_EQ(Date(1, 1, 2015), Date(13, 1, 2014));
  EXPECT_EQ(Date(3, 1, 2013), Date(2, 29, 2013));
  EXPECT_EQ(Date(12, 31, 2013), Date(1, 0, 2014));
  EXPECT_EQ(Date(1, 3, 2014, 1, 0, 0), Date(1, 2, 2014, 25, 0, 0));

  // The century rows pin the leap rule: 1900 is not a leap year but 2000 is. Year 0 is accepted
  // and year -1 is not.
  struct Case {
    int m, d, y;
    bool valid;
  } cases[] = {
      {2, 29, 2012, true},  {2, 29, 2013, false}, {2, 29, 1900, false}, {2, 29, 2000, true},
      {4, 30, 2014, true},  {4, 31, 2014, false}, {12, 31, 0, true},    {1, 1, -1, false},
      {13, 1, 2014, false}, {0, 1, 2014, false},  {1, 0, 2014, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.valid, Date::valid(c.m, c.d, c.y)) << c.m << "/" << c.d << "/" << c.y;

  EXPECT_TRUE(Date::valid(1, 1, 2014, 23, 59, 59));
  EXPECT_TRUE(Date::valid(1, 1, 2014, 0, 0, 0));
  EXPECT_FALSE(Date::valid(1, 1, 2014, 24, 0, 0));
  EXPECT_FALSE(Date::valid(1, 1, 2014, 0, 60, 0));
  // Seconds end at 59, so a leap second is refused.
  EXPECT_FALSE(Date::valid(1, 1, 2014, 0, 0, 60));
  EXPECT_FALSE(Date::valid(1, 1, 2014, -1, 0, 0));
  // The longer form checks the date as well as the time.
  EXPECT_FALSE(Date::valid(2, 30, 2014, 0, 0, 0));
}

TEST_F(DateTest, EpochSecondsPast2038) {
  ScopedTZ tz("UTC");
  // The largest signed 32-bit value; one second more must not wrap to a negative number.
  Date last(static_cast<time_t>(2147483647));
  EXPECT_EQ("2147483648", (last + 1).toEpochString());
  EXPECT_EQ("20380119T031408Z", (last + 1).toISO());
  EXPECT_EQ(static_cast<time_t>(2208988800), Date(1, 1, 2040).toEpoch());
  EXPECT_EQ("2208988800", Date("1/1/2040", "m/d/Y").toEpochString());
  Date far("2208988800", "m/d/Y");
  EXPECT_EQ(2040, far.year());
  time_t epoch = 0;
  far.toEpoch(epoch);
  EXPECT_EQ(static_cast<time_t>(2208988800), epoch);
  // A 64-bit shift, not a wrapped one.
  EXPECT_EQ(static_cast<time_t>(4294967296), (Date(static_cast<time_t>(0)) + 4294967296).toEpoch());
}

TEST_F(DateTest, IsoIsUniversalTime) {
  // The zone must make no difference. The second moment is already 1 January 2010 in Berlin and
  // Kolkata, yet still prints as 2009.
  for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"}) {
    ScopedTZ tz(zone);
    EXPECT_EQ("19700101T000000Z", Date(static_cast<time_t>(0)).toISO()) << zone;
    EXPECT_EQ("20091231T235959Z", Date(static_cast<time_t>(1262303999)).toISO()) << zone;
  }
}

TEST_F(DateTest, ComparesAndShiftsBySeconds) {
  Date a(static_cast<time_t>(1000)), b(static_cast<time_t>(2000));
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(b >= a);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a <= Date(static_cast<time_t>(1000)));
  EXPECT_TRUE(a >= Date(static_cast<time_t>(1000)));
  EXPECT_FALSE(a < Date(static_cast<time_t>(1000)));
  EXPECT_EQ(b, a + 1000);
  EXPECT_EQ(a, b - 1000);
  // Subtracting a Date gives signed seconds, while subtracting a number, as above, gives another
  // Date.
  EXPECT_EQ(1000, b - a);
  EXPECT_EQ(-1000, a - b);
  Date c = a;
  c += 1000;
  EXPECT_EQ(b, c);
  c -= 1000;
  EXPECT_EQ(a, c);
}

TEST_F(DateTest, SameYearMonthDayHourAreLocal) {
  ScopedTZ tz("Europe/Berlin");
  // Both are January 1 in UTC, but not in Berlin.
  Date late(1, 1, 2014, 23, 30, 0), early(1, 2, 2014, 0, 30, 0);
  EXPECT_FALSE(late.sameDay(early));
  EXPECT_TRUE(late.sameMonth(early));
  EXPECT_TRUE(late.sameYear(early));
  // Only an hour apart, but on either side of the local new year.
  EXPECT_FALSE(Date(12, 31, 2013, 23, 30, 0).sameYear(Date(1, 1, 2014, 0, 30, 0)));
  // The same month number in another year does not count as the same month.
  EXPECT_FALSE(Date(12, 15, 2013).sameMonth(Date(12, 15, 2014)));
  EXPECT_TRUE(Date(1, 2, 2014, 9, 0, 0).sameHour(Date(1, 2, 2014, 9, 59, 59)));
  EXPECT_FALSE(Date(1, 2, 2014, 9, 59, 59).sameHour(Date(1, 2, 2014, 10, 0, 0)));
  // The hour must fall on the same day too.
  EXPECT_FALSE(Date(1, 2, 2014, 9, 0, 0).sameHour(Date(1, 3, 2014, 9, 0, 0)));
}

TEST_F(DateTest, NamesAndCalendarTables) {
  // Just the full name or exactly three letters match: "sa" is too short, "decem" lies between the
  // two and "sundays" is too long. Days count from 0 and months from 1, so -1 is free to mean no
  // match in both.
  struct Name {
    const char* text;
    int dow;
    int month;
  } names[] = {
      {"sunday", 0, -1}, {"SUN", 0, -1},   {"Sat", 6, -1},       {"saturday", 6, -1},
      {"sa", -1, -1},    {"sundays", -1, -1}, {"", -1, -1},      {"january", -1, 1},
      {"Jan", -1, 1},    {"may", -1, 5},   {"DEC", -1, 12},      {"decem", -1, -1},
      {"Wednesday", 3, -1}, {"September", -1, 9},
  };
  for (const Name& n : names) {
    EXPECT_EQ(n.dow, Date::dayOfWeek(n.text)) << n.text;
    EXPECT_EQ(n.month, Date::monthOfYear(n.text)) << n.text;
  }
  EXPECT_EQ("Sunday", Date::dayName(0));
  std::string name;
  Date::dayName(6, name);
  EXPECT_EQ("Saturday", name);
  EXPECT_EQ("September", Date::monthName(9));

  EXPECT_TRUE(Date::leapYear(2000));
  EXPECT_TRUE(Date::leapYear(2012));
  EXPECT_FALSE(Date::leapYear(1900));
  EXPECT_FALSE(Date::leapYear(2013));
  EXPECT_EQ(29, Date::daysInMonth(2, 2012));
  // 2100 divides by 100 but not by 400, so its February has 28 days.
  EXPECT_EQ(28, Date::daysInMonth(2, 2100));
  EXPECT_EQ(31, Date::daysInMonth(12, 2013));
}

TEST_F(DateTest, EasterOfKnownYears) {
  ScopedTZ tz("Europe/Berlin");
  struct Case {
    int year, month, day;
  } cases[] = {
      {2013, 3, 31}, {2014, 4, 20}, {2000, 4, 23}, {2016, 3, 27},
      {2038, 4, 25}, {2285, 3, 22},  // the latest and earliest possible dates
  };
  for (const Case& c : cases) {
    Date e = Date::easter(c.year);
    EXPECT_EQ(Date(c.month, c.day, c.year), e) << c.year;
    // Easter 2013 and 2016 fall on the day Berlin's clocks go forward, where arithmetic in seconds
    // could miss midnight.
    EXPECT_EQ(0, e.hour()) << c.year;
    EXPECT_EQ(0, e.dayOfWeek()) << c.year;
  }
}

TEST_F(DateTest, DefaultIsNow) {
  ScopedNow now(1400000000);
  EXPECT_EQ(static_cast<time_t>(1400000000), Date().toEpoch());
  // Lifts the pin while the ScopedNow is still in scope, so the next Date() reads the system
  // clock.
  Date::setNow(0);
  // The clock may tick between the calls, so the result is bracketed by two readings instead of
  // compared with one.
  time_t before = time(nullptr);
  time_t t = Date().toEpoch();
  EXPECT_LE(before, t);
  EXPECT_LE(t, time(nullptr));
}

}  // namespace
