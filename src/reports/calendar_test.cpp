#include "calendar.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "Att.h"
#include "Color.h"
#include "Date.h"
#include "text.h"
#include "commandtest.h"

namespace {

// Thursday 15 February 2024, 12:00 UTC.
const time_t kNow = 1707998400;
const time_t kDay = 86400;
// Local (UTC) midnight of 15 February 2024.
const time_t kToday = kNow - 12 * 3600;

std::string at(time_t epoch) { return std::to_string(epoch); }

// The escape sequences that open text in the colour `spec`.
std::string escapes(const std::string& spec) {
  const std::string marked = Color(spec).colorize("X");
  return marked.substr(0, marked.find('X'));
}

// The escape sequences in force where each number of a rendered table
// begins, by number: with one month and no week numbers, the day's colour.
std::map<int, std::string> colorOfDays(const std::string& rendered) {
  std::map<int, std::string> found;
  std::string active;
  for (size_t i = 0; i < rendered.size();) {
    if (rendered[i] == '\033') {
      const size_t end = rendered.find('m', i);
      const std::string sequence = rendered.substr(i, end + 1 - i);
      active = sequence == "\033[0m" ? "" : active + sequence;
      i = end + 1;
    } else if (isdigit(static_cast<unsigned char>(rendered[i]))) {
      size_t end = i;
      while (end < rendered.size() && isdigit(static_cast<unsigned char>(rendered[end]))) ++end;
      found[std::stoi(rendered.substr(i, end - i))] = active;
      i = end;
    } else {
      ++i;
    }
  }
  return found;
}

class CalendarTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    line("calendar");
  }

  int run(const std::vector<std::string>& args) {
    context.args = args;
    return CommandTest::run(handleReportCalendar);
  }

  // The message that the calendar throws for `args`; the output text and
  // the data files are left alone.
  std::string failure(const std::vector<std::string>& args) {
    context.args = args;
    output = "(untouched)";
    const std::string message = thrownText([&] { handleReportCalendar(output); });
    EXPECT_EQ("(untouched)", output);
    EXPECT_TRUE(pendingFree());
    return message;
  }

  // The month labels of the output, as "February 2024", in order.
  std::vector<std::string> labels() const {
    std::vector<std::string> found;
    for (size_t at = 0; at < output.size(); ++at)
      for (int month = 1; month <= 12; ++month) {
        const std::string name = Date::monthName(month) + " ";
        if (output.compare(at, name.size(), name) != 0) continue;
        const std::string year = output.substr(at + name.size(), 4);
        if (year.size() == 4 && digitsOnly(year)) found.push_back(name + year);
      }
    return found;
  }

  // renderMonths of one month with colour on and no week numbers, as the
  // colour of each day.
  std::map<int, std::string> colouredMonth(int month, int year, std::vector<Task> tasks) {
    context.config.set("_forcecolor", "on");
    context.config.set("displayweeknumber", "no");
    return colorOfDays(renderMonths(month, year, Date(), tasks, 1));
  }

  ScopedNow now{kNow};
};

std::vector<std::string> months(const std::string& first, int count) {
  static const char* const names[] = {"January", "February", "March",     "April",
                                      "May",     "June",     "July",      "August",
                                      "September", "October", "November", "December"};
  std::istringstream in(first);
  std::string name;
  int year;
  in >> name >> year;
  int month = 0;
  while (names[month] != name) ++month;
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i, ++month) {
    if (month == 12) {
      month = 0;
      ++year;
    }
    list.push_back(std::string(names[month]) + " " + std::to_string(year));
  }
  return list;
}

// A leap February, a March of six rows and an April, under both starts of
// the week: the Sunday start numbers weeks as %U plus 1, the Monday start
// as ISO weeks.
TEST_F(CalendarTest, WholeLineOfMonthsForBothWeekStarts) {
  EXPECT_EQ(0, run({"calendar", "2", "2024"}));
  EXPECT_EQ(
      "\n"
      "       February 2024              March 2024                April 2024        \n"
      "\n"
      "     Su Mo Tu We Th Fr Sa      Su Mo Tu We Th Fr Sa      Su Mo Tu We Th Fr Sa\n"
      "---- -- -- -- -- -- -- -- ---- -- -- -- -- -- -- -- ---- -- -- -- -- -- -- --\n"
      "   5              1  2  3    9                 1  2   14     1  2  3  4  5  6\n"
      "   6  4  5  6  7  8  9 10   10  3  4  5  6  7  8  9   15  7  8  9 10 11 12 13\n"
      "   7 11 12 13 14 15 16 17   11 10 11 12 13 14 15 16   16 14 15 16 17 18 19 20\n"
      "   8 18 19 20 21 22 23 24   12 17 18 19 20 21 22 23   17 21 22 23 24 25 26 27\n"
      "   9 25 26 27 28 29         13 24 25 26 27 28 29 30   18 28 29 30\n"
      "                            14 31\n"
      "\n",
      output);

  context.config.set("weekstart", "Monday");
  EXPECT_EQ(0, run({"calendar", "2", "2024"}));
  EXPECT_EQ(
      "\n"
      "       February 2024              March 2024                April 2024        \n"
      "\n"
      "     Mo Tu We Th Fr Sa Su      Mo Tu We Th Fr Sa Su      Mo Tu We Th Fr Sa Su\n"
      "---- -- -- -- -- -- -- -- ---- -- -- -- -- -- -- -- ---- -- -- -- -- -- -- --\n"
      "   5           1  2  3  4    9              1  2  3   14  1  2  3  4  5  6  7\n"
      "   6  5  6  7  8  9 10 11   10  4  5  6  7  8  9 10   15  8  9 10 11 12 13 14\n"
      "   7 12 13 14 15 16 17 18   11 11 12 13 14 15 16 17   16 15 16 17 18 19 20 21\n"
      "   8 19 20 21 22 23 24 25   12 18 19 20 21 22 23 24   17 22 23 24 25 26 27 28\n"
      "   9 26 27 28 29            13 25 26 27 28 29 30 31   18 29 30\n"
      "\n"
      "\n",
      output);
}

// February 2015 begins on a Sunday and fills four rows; the other two stay
// empty.  Week numbers across the turn of a year, by the week start.
TEST_F(CalendarTest, RowsAndWeekNumbersAtTheEdges) {
  std::vector<Task> none;
  EXPECT_EQ(
      "     Su Mo Tu We Th Fr Sa\n"
      "---- -- -- -- -- -- -- --\n"
      "   6  1  2  3  4  5  6  7\n"
      "   7  8  9 10 11 12 13 14\n"
      "   8 15 16 17 18 19 20 21\n"
      "   9 22 23 24 25 26 27 28\n"
      "\n"
      "\n",
      renderMonths(2, 2015, Date(), none, 1));

  const struct {
    int month, year;
    const char* weekstart;
    std::vector<int> weeks;  // the week number of each row
  } cases[] = {
      // 1 January 2027 is a Friday: the last ISO week of 2026.
      {1, 2027, "Monday", {53, 1, 2, 3, 4}},
      {1, 2027, "Sunday", {1, 2, 3, 4, 5, 6}},
      // 1 January 2012 is a Sunday: %U counts it as week 1 already.
      {1, 2012, "Sunday", {2, 3, 4, 5, 6}},
      {1, 2012, "mon", {52, 1, 2, 3, 4, 5}},
      // 30 December 2024 begins ISO week 1 of 2025.
      {12, 2024, "Monday", {48, 49, 50, 51, 52, 1}},
  };
  for (const auto& c : cases) {
    context.config.set("weekstart", c.weekstart);
    std::istringstream table(renderMonths(c.month, c.year, Date(), none, 1));
    std::string text;
    std::getline(table, text);
    std::getline(table, text);
    std::vector<int> weeks;
    while (std::getline(table, text))
      if (!text.empty()) weeks.push_back(std::stoi(text.substr(0, 4)));
    EXPECT_EQ(c.weeks, weeks) << c.month << "/" << c.year << " " << c.weekstart;
  }

  context.config.set("weekstart", "Sunday");
  context.config.set("displayweeknumber", "no");
  EXPECT_EQ("     Su Mo Tu We Th Fr Sa\n"
            "---- -- -- -- -- -- -- --\n"
            "      1  2  3  4  5  6  7\n",
            renderMonths(2, 2015, Date(), none, 1).substr(0, 78));

  context.config.set("weekstart", "Tuesday");
  EXPECT_EQ("The 'weekstart' configuration variable may only contain 'Sunday' or 'Monday'.",
            thrownText([&] { renderMonths(2, 2015, Date(), none, 1); }));
}

// The words pick the months: the count and the first month by the table of
// the whole-year flag, the month and the year.  Today is February 2024 and
// three months fit on a line.
TEST_F(CalendarTest, ArgumentsChooseTheMonths) {
  const struct {
    std::vector<std::string> args;
    const char* first;
    int count;
  } cases[] = {
      {{"calendar"}, "February 2024", 3},
      {{"cal"}, "February 2024", 3},
      {{"c", "CALENDAR"}, "February 2024", 3},
      {{"calendar", "3"}, "February 2024", 3},
      {{"calendar", "march"}, "February 2024", 3},
      {{"calendar", "2012"}, "January 2012", 12},
      {{"calendar", "3", "2012"}, "March 2012", 3},
      {{"calendar", "march", "2012"}, "March 2012", 3},
      {{"calendar", "2012", "03"}, "March 2012", 3},
      {{"calendar", "jan", "2012"}, "January 2012", 3},
      {{"calendar", "Jan", "2012"}, "January 2012", 3},
      {{"calendar", "JANUARY", "2012"}, "January 2012", 3},
      {{"calendar", "de", "2012"}, "December 2012", 3},
      {{"calendar", "s", "2012"}, "September 2012", 3},
      {{"calendar", "may", "2012"}, "May 2012", 3},
      {{"calendar", "2011", "2012"}, "January 2012", 12},
      {{"calendar", "y"}, "February 2024", 12},
      {{"calendar", "Y", "3"}, "February 2024", 12},
      {{"calendar", "y", "2012"}, "January 2012", 12},
      {{"calendar", "y", "3", "2012"}, "March 2012", 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(0, run(c.args));
    std::string words;
    for (const std::string& word : c.args) words += word + " ";
    EXPECT_EQ(months(c.first, c.count), labels()) << words;
  }
}

TEST_F(CalendarTest, WordsThatNoRuleTakesFail) {
  const struct {
    const char* word;
    const char* message;
  } cases[] = {
      {"13", "Argument '13' is not a valid month."},
      {"0", "Argument '0' is not a valid month."},
      {"00", "Argument '00' is not a valid month."},
      {"", "Argument '' is not a valid month."},
      {"ma", "Could not recognize argument 'ma'."},
      {"JU", "Could not recognize argument 'JU'."},
      {"a", "Could not recognize argument 'a'."},
      {"123", "Could not recognize argument '123'."},
      {"12345", "Could not recognize argument '12345'."},
      {"+home", "Could not recognize argument '+home'."},
      {"project:home", "Could not recognize argument 'project:home'."},
      {"-1", "Could not recognize argument '-1'."},
  };
  storePending(taskLine(1, "kept"));
  const std::string before = files();
  for (const auto& c : cases)
    EXPECT_EQ(c.message, failure({"calendar", c.word})) << c.word;
  EXPECT_EQ(before, files());
}

// Months per line: what the width holds, fewer by `monthsperline`, and at
// least one however narrow or odd the width, so that every run ends; a
// whole year then takes twelve lines of one month.
TEST_F(CalendarTest, MonthsPerLineFromTheWidth) {
  const struct {
    int width;
    const char* monthsperline;
    int shown;
  } cases[] = {
      {80, "", 3},   {80, "2", 2},  {80, "5", 3},  {200, "5", 5}, {80, "-2", 1},
      {0, "", 1},    {1, "", 1},    {-5, "", 1},   {20, "", 1},   {25, "", 1},
      {26, "", 1},   {52, "", 2},
  };
  for (const auto& c : cases) {
    context.config.set("defaultwidth", c.width);
    context.config.set("monthsperline", c.monthsperline);
    EXPECT_EQ(0, run({"calendar"}));
    EXPECT_EQ(months("February 2024", c.shown), labels())
        << c.width << " wide, monthsperline " << c.monthsperline;
  }

  std::vector<Task> none;
  for (int count : {0, -4})
    EXPECT_EQ(renderMonths(2, 2024, Date(), none, 1), renderMonths(2, 2024, Date(), none, count));

  // Lines are always full: five to a line make three lines of a year.
  context.config.set("defaultwidth", 200);
  context.config.set("monthsperline", "5");
  run({"calendar", "y"});
  EXPECT_EQ(months("February 2024", 15), labels());

  for (int width : {0, 1, -5, 20}) {
    context.config.set("defaultwidth", width);
    context.config.set("monthsperline", "");
    context.config.set("calendar.details", "full");
    context.config.set("calendar.holidays", "full");
    run({"calendar", "y"});
    EXPECT_EQ(months("February 2024", 12), labels()) << width;
    EXPECT_LT(output.size(), 4000u) << width;
  }
}

// The due word starts at the month of the earliest due date of a pending
// task, from all pending tasks whatever the command line's filter says;
// completed tasks and tasks tagged nocal do not count.
TEST_F(CalendarTest, DueStartsAtTheEarliestDueDate) {
  const time_t july2023 = 1689000000;  // 10 July 2023
  storePending(taskLine(1, "later", "due:\"" + at(kNow + 40 * kDay) + "\"") +
               taskLine(2, "hidden", "due:\"" + at(july2023 - 90 * kDay) + "\" tags:\"nocal\"") +
               taskLine(3, "earliest", "due:\"" + at(july2023) + "\" project:\"home\"") +
               taskLine(4, "done", "due:\"" + at(july2023 - 200 * kDay) + "\"", "completed"));
  context.filter.push_back(Att("project", "work"));
  EXPECT_EQ(0, run({"calendar", "due"}));
  EXPECT_EQ(months("July 2023", 3), labels());

  EXPECT_EQ(0, run({"calendar", "d", "y"}));
  EXPECT_EQ(months("July 2023", 12), labels());

  storePending(taskLine(1, "none"));
  EXPECT_EQ(0, run({"calendar", "due"}));
  EXPECT_EQ(months("December 2037", 3), labels());
}

// Days blend their colours in order: weekend, holiday, today, then each
// task due that day in load order.  Today is Thursday 15 February 2024.
TEST_F(CalendarTest, DayColoursBlendInOrder) {
  context.config.set("calendar.holidays", "sparse");
  context.config.set("holiday.valentine.name", "Valentine");
  context.config.set("holiday.valentine.date", "20240214");
  context.config.set("holiday.saturday.date", "20240217");
  context.config.set("color.calendar.today", "on color4");
  const Task earlierToday =
      testTask(2, "earlier today", "pending", {{"due", at(kToday + 3600)}});
  const Task laterToday =
      testTask(3, "later today", "pending", {{"due", at(kToday + 18 * 3600)}});
  std::vector<Task> tasks = {
      testTask(1, "overdue on a Saturday", "pending", {{"due", at(kToday - 5 * kDay)}}),
      earlierToday,
      laterToday,
      testTask(4, "in 13 days", "pending", {{"due", at(kToday + 13 * kDay)}}),
      testTask(5, "hidden", "pending", {{"due", at(kToday + 5 * kDay)}, {"tags", "nocal"}}),
      testTask(6, "finished", "completed", {{"due", at(kToday + 6 * kDay)}}),
  };
  std::map<int, std::string> days = colouredMonth(2, 2024, tasks);

  EXPECT_EQ("", days[1]);
  EXPECT_EQ(escapes("color235"), days[4]);
  EXPECT_EQ(escapes("color0 on color9"), days[10]);   // weekend, then overdue
  EXPECT_EQ(escapes("color0 on color11"), days[14]);  // holiday
  EXPECT_EQ(escapes("color15 on color1"), days[15]);  // today, overdue, then due today
  EXPECT_EQ(escapes("color0 on color11"), days[17]);  // weekend, then holiday
  EXPECT_EQ(escapes("color235"), days[18]);           // a nocal task does not colour
  EXPECT_EQ("", days[21]);                            // nor a completed one
  // `due` becomes 0, so a task due beyond the window still counts as due.
  EXPECT_EQ(escapes("color0 on color1"), days[28]);
  EXPECT_EQ("0", context.config.get("due"));

  // Load order decides between two tasks of one day.
  tasks = {laterToday, earlierToday};
  EXPECT_EQ(escapes("color0 on color9"), colouredMonth(2, 2024, tasks)[15]);
  tasks.clear();
  EXPECT_EQ(escapes("on color4"), colouredMonth(2, 2024, tasks)[15]);

  // Holidays and due dates each have their switch.
  tasks = {earlierToday};
  context.config.set("calendar.holidays", "none");
  context.config.set("calendar.details", "none");
  days = colouredMonth(2, 2024, tasks);
  EXPECT_EQ("", days[14]);
  EXPECT_EQ(escapes("on color4"), days[15]);
  EXPECT_EQ(escapes("color235"), days[17]);
}

TEST_F(CalendarTest, WeekNumbersTakeTheirColour) {
  context.config.set("_forcecolor", "on");
  std::vector<Task> none;
  const std::string rendered = renderMonths(2, 2015, Date(), none, 1);
  EXPECT_NE(std::string::npos, rendered.find(escapes("rgb013") + "   6"));
  // The day headers are underlined, the week-number header is not.
  EXPECT_EQ(0u, rendered.find("     " + escapes("underline") + "Su"));
}

// With colour: the legend, each word in its colour; without colour: no
// legend, no escape, and `due` keeps its value.
TEST_F(CalendarTest, LegendOnlyWithColour) {
  storePending(taskLine(1, "soon", "due:\"" + at(kNow + kDay) + "\""));
  context.config.set("_forcecolor", "on");
  run({"calendar"});
  EXPECT_NE(std::string::npos,
            output.find("\nLegend: \033[38;5;15m\033[48;5;25mtoday\033[0m, "
                        "\033[38;5;0m\033[48;5;1mdue\033[0m, "
                        "\033[38;5;15m\033[48;5;1mdue-today\033[0m, "
                        "\033[38;5;0m\033[48;5;9moverdue\033[0m, "
                        "\033[38;5;235mweekend\033[0m, "
                        "\033[38;5;0m\033[48;5;11mholiday\033[0m, "
                        "\033[38;5;25mweeknumber\033[0m.\n\n"))
      << output;
  EXPECT_EQ('\n', output.back());

  context.config.set("calendar.legend", "no");
  run({"calendar"});
  EXPECT_EQ(std::string::npos, output.find("Legend"));

  context.config.set("calendar.legend", "yes");
  context.config.set("_forcecolor", "no");
  context.config.set("due", "7");
  run({"calendar"});
  EXPECT_EQ(std::string::npos, output.find("Legend"));
  EXPECT_EQ(std::string::npos, output.find('\033'));
  EXPECT_EQ("7", context.config.get("due"));

  // A colour that does not parse fails the report, colour or not.
  context.config.set("color.calendar.holiday", "chartreuse");
  EXPECT_EQ("The color 'chartreuse' is not recognized.", failure({"calendar"}));
}


// calendar.details full runs the details report over the months counted,
// from the day before the first to the day after the last, whatever blanks
// `dateformat` writes: each range word stays one word.
TEST_F(CalendarTest, DetailsListTheTasksDueInTheMonthsShown) {
  const time_t feb1 = 1706745600;   // 1 February 2024
  const time_t may1 = 1714521600;   // 1 May 2024
  storePending(taskLine(1, "on the last day before", "due:\"" + at(feb1 - kDay) + "\"") +
               taskLine(2, "first day", "due:\"" + at(feb1) + "\"") +
               taskLine(3, "last day", "due:\"" + at(may1 - kDay) + "\"") +
               taskLine(4, "after", "due:\"" + at(may1) + "\"") +
               taskLine(5, "no due date"));
  context.config.set("calendar.details", "full");

  for (const char* format : {"m/d/Y", "d M Y", "a d b Y"}) {
    context.config.set("dateformat", format);
    context.config.set("report.list.filter", "status:pending");
    context.config.set("due", "7");
    context.filter.push_back(Att("project", "elsewhere"));
    EXPECT_EQ(0, run({"calendar"}));
    EXPECT_EQ(std::string::npos, output.find("last day before")) << format;
    EXPECT_NE(std::string::npos, output.find("first day")) << format;
    EXPECT_NE(std::string::npos, output.find("last day\n")) << format;
    EXPECT_EQ(std::string::npos, output.find("after")) << format;
    EXPECT_EQ(std::string::npos, output.find("no due date")) << format;
    EXPECT_NE(std::string::npos, output.find("\n2 tasks\n")) << format << output;
    EXPECT_EQ("0", context.config.get("due"));
    EXPECT_TRUE(context.args.empty());
  }
  context.config.set("dateformat", "m/d/Y");
  context.config.set("report.list.filter", "status:pending");
  run({"calendar"});
  EXPECT_EQ("status:pending due.after:1/31/2024 due.before:5/1/2024",
            context.config.get("report.list.filter"));

  // A report without a filter gets the range words alone.
  context.config.set("report.list.filter", "");
  run({"calendar", "y", "2012"});
  EXPECT_EQ(" due.after:12/31/2011 due.before:1/1/2013", context.config.get("report.list.filter"));
  EXPECT_NE(std::string::npos, output.find("No matches.")) << output;
}

// Only keys "holiday.<X>.name" with a non-empty X name holidays; one whose
// date is missing or unreadable is left out with a footnote, and the rest
// are listed by date.
TEST_F(CalendarTest, HolidayListSortedAndOddKeysIgnored) {
  context.config.set("calendar.holidays", "full");
  const std::map<std::string, std::string> settings = {
      {"holiday.a.name", "Leap day"},      {"holiday.a.date", "20240229"},
      {"holiday.b.name", "Valentine"},     {"holiday.b.date", "20240214"},
      {"holiday.c.name", "Too late"},      {"holiday.c.date", "20240501"},
      {"holiday.d.name", "Too early"},     {"holiday.d.date", "20240131"},
      {"holiday.e.name", "No date"},       {"holiday.f.name", "Bad date"},
      {"holiday.f.date", "someday"},       {"holiday.name", "short"},
      {"holiday..name", "empty"},          {"holiday.xname", "no dot"},
      {"holiday.x.y.name", "Dotted"},      {"holiday.x.y.date", "20240401"},
      {"holiday.date", "20240220"},
  };
  for (const auto& setting : settings) context.config.set(setting.first, setting.second);

  EXPECT_EQ(0, run({"calendar"}));
  const std::string list = output.substr(output.find("\nDate"));
  EXPECT_EQ(
      "\n"
      "Date      Holiday\n"
      "--------- ---------\n"
      "2/14/2024 Valentine\n"
      "2/29/2024 Leap day\n"
      "4/1/2024  Dotted\n"
      "\n",
      list);
  const std::vector<std::string> notes = {
      "Holiday 'e' has no readable date in 'holiday.e.date' and is left out.",
      "Holiday 'f' has no readable date in 'holiday.f.date' and is left out.",
  };
  EXPECT_EQ(notes, context.footnotes);
  EXPECT_EQ(0u, context.config.count("holiday.e.date"));

  // Coloured only, a holiday is noted when its date cannot colour a day.
  context.config.set("calendar.holidays", "sparse");
  line("calendar");
  run({"calendar"});
  EXPECT_TRUE(context.footnotes.empty());
  context.config.set("_forcecolor", "on");
  run({"calendar"});
  EXPECT_EQ(std::vector<std::string>{notes[1]}, context.footnotes);
  context.config.set("_forcecolor", "off");
  context.config.set("calendar.holidays", "full");

  // The dates are written and sorted in the report's own format.
  context.config.set("report.list.dateformat", "d/m/Y");
  run({"calendar"});
  EXPECT_NE(std::string::npos, output.find("14/2/2024 Valentine\n29/2/2024 Leap day\n"
                                           "1/4/2024  Dotted\n"))
      << output;

  // No holiday in the months shown: the header alone.
  run({"calendar", "2030"});
  EXPECT_NE(std::string::npos, output.find("\nDate Holiday\n---- -------\n\n")) << output;
}

// The report commits what the recurrence pass adds, and nothing else.
TEST_F(CalendarTest, StoresOnlyTheRecurrencePass) {
  storePending("[description:\"weekly\" due:\"" + at(kToday - 2 * kDay) +
               "\" entry:\"1700000000\" recur:\"weekly\" status:\"recurring\" uuid:\"" +
               testUuid(1) + "\"]\n");
  EXPECT_EQ(0, run({"calendar"}));
  const std::vector<Task> tasks = stored();
  // An instance for the due date past and one for the next after now.
  ASSERT_EQ(3u, tasks.size());
  EXPECT_EQ(testUuid(1), tasks[1].get("parent"));
  EXPECT_EQ(testUuid(1), tasks[2].get("parent"));
  EXPECT_TRUE(pendingFree());

  const std::string before = files();
  EXPECT_EQ(0, run({"calendar", "y"}));
  EXPECT_EQ(before, files());
}

}  // namespace
