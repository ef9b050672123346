// The calendar report: the argument words, the lines of months, the legend,
// the tasks due in the months shown and the holiday list.
#include "calendar.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "Color.h"
#include "Context.h"
#include "ReportTasks.h"
#include "Table.h"
#include "custom.h"
#include "due.h"
#include "text.h"
#include "util.h"
#include "values.h"

extern Context context;

namespace {

// A month block: the week-number column of 4, seven day columns of 2, each
// with its one-blank gap.
const int kMonthWidth = 26;
// Every month fits in six rows of weeks.
const int kWeekRows = 6;
// The first column of a month block is its week number.
const int kColumnsPerMonth = 8;

// A month counted from year 0, so that stepping by months is addition.
struct Month {
  int index;

  Month(int month, int year) : index(year * 12 + month - 1) {}
  int month() const { return (index % 12 + 12) % 12 + 1; }
  int year() const { return (index - month() + 1) / 12; }
  Month plus(int months) const {
    Month later = *this;
    later.index += months;
    return later;
  }
  bool operator<=(const Month& other) const { return index <= other.index; }
};

// The seven colours of the calendar, each parsed from its setting; a colour
// that does not parse throws the colour parser's message.
struct CalendarColors {
  CalendarColors()
      : today(context.config.get("color.calendar.today")),
        due(context.config.get("color.calendar.due")),
        dueToday(context.config.get("color.calendar.due.today")),
        overdue(context.config.get("color.calendar.overdue")),
        weekend(context.config.get("color.calendar.weekend")),
        holiday(context.config.get("color.calendar.holiday")),
        weeknumber(context.config.get("color.calendar.weeknumber")) {}

  Color today, due, dueToday, overdue, weekend, holiday, weeknumber;
};

// A pending task with a due date that the calendar shows: one not tagged
// "nocal".
bool shownDue(const Task& task) {
  return task.getStatus() == Task::pending && task.has("due") && !task.hasTag("nocal");
}

// The attributes of `task` that the calendar reads.
Task dueFacts(const Task& task) {
  Task facts;
  for (const char* name : {"status", "due", "tags"})
    if (task.has(name)) facts.set(name, task.value(name));
  return facts;
}

// The <X> of a key "holiday.<X>.<suffix>", or "" for a key of any other
// form ("holiday.name", "holiday..name" and "holiday.xname" name nothing).
std::string holidayOf(const std::string& key, const std::string& suffix) {
  static const std::string prefix = "holiday.";
  const std::string tail = "." + suffix;
  if (key.size() <= prefix.size() + tail.size() || key.compare(0, prefix.size(), prefix) != 0 ||
      key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
    return "";
  return key.substr(prefix.size(), key.size() - prefix.size() - tail.size());
}

// The date of holiday `id`, read with `dateformat.holiday`; false when it
// has none or it does not read, so that one bad entry costs only itself.
bool holidayDate(const std::string& id, Date& date) {
  const auto found = context.config.find("holiday." + id + ".date");
  if (found == context.config.end() || found->second.empty()) return false;
  try {
    date = Date(found->second, context.config.get("dateformat.holiday"));
  } catch (const std::string&) {
    return false;
  }
  return true;
}

// The holidays X of every key "holiday.<X>.<suffix>", in key order.
std::vector<std::string> holidays(const std::string& suffix) {
  std::vector<std::string> ids;
  for (const auto& setting : context.config) {
    const std::string id = holidayOf(setting.first, suffix);
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

int dayKey(int year, int month, int day) { return (year * 100 + month) * 100 + day; }
int dayKey(const Date& date) { return dayKey(date.year(), date.month(), date.day()); }

// 13 - floor((n + 5) / 2) blanks, the name, a blank, the year, then the rest
// of 26 columns for a four-digit year: centred over the month block.
std::string monthLabel(const Month& month) {
  const std::string name = Date::monthName(month.month());
  const int n = static_cast<int>(name.size());
  const int before = 13 - (n + 5) / 2;
  const int after = 13 - (n + 5) + (n + 5) / 2;
  return std::string(std::max(before, 0), ' ') + name + " " + std::to_string(month.year()) +
         std::string(std::max(after, 0), ' ');
}

// The months that one line shows: the ones that fit the width, or fewer by
// `monthsperline`, and never fewer than one, so that a narrow or negative
// width still ends.
int monthsPerLine() {
  const int fit = context.getWidth() / kMonthWidth;
  const int preferred = context.config.getInteger("monthsperline");
  const int chosen = preferred != 0 && preferred < fit ? preferred : fit;
  return std::max(chosen, 1);
}

// What the words of the command line ask for.
struct Request {
  bool due = false;
  bool wholeYear = false;
  int month = 0;
  int year = 0;
};

bool allDigits(const std::string& word) {
  return std::all_of(word.begin(), word.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

Request readArguments(const std::vector<std::string>& words) {
  static const std::vector<std::string> kCalendar = {"calendar"};
  static const std::vector<std::string> kDue = {"due"};
  static const std::vector<std::string> kMonths = {
      "january", "february", "march",     "april",   "may",      "june",
      "july",    "august",   "september", "october", "november", "december"};

  Request request;
  std::vector<std::string> matches;
  for (const std::string& typed : words) {
    const std::string word = lowerCase(typed);
    if (autoComplete(word, kCalendar, matches) > 0) continue;
    if (autoComplete(word, kDue, matches) > 0) {
      request.due = true;
    } else if (word == "y") {
      request.wholeYear = true;
    } else if (allDigits(word) && word.size() == 4) {
      request.year = std::stoi(word);
    } else if (allDigits(word) && word.size() <= 2) {
      const int month = word.empty() ? 0 : std::stoi(word);
      if (month < 1 || month > 12)
        throw std::string("Argument '") + typed + "' is not a valid month.";
      request.month = month;
    } else if (autoComplete(word, kMonths, matches) == 1) {
      request.month = Date::monthOfYear(matches[0]);
    } else {
      throw std::string("Could not recognize argument '") + typed + "'.";
    }
  }
  return request;
}

// The month of the earliest due date that the calendar shows, or December
// 2037 when no task has one.
Month earliestDue(const std::vector<Task>& tasks) {
  Date earliest(12, 31, 2037);
  for (const Task& task : tasks) {
    if (!shownDue(task)) continue;
    const Date due(storedEpoch(task.value("due")));
    if (due < earliest) earliest = due;
  }
  return Month(earliest.month(), earliest.year());
}

// The range words of the details report.  A date written with blanks would
// fall apart into several filter words, so such a date goes as its epoch
// seconds, which every date reader takes.
std::string filterDate(const Date& date) {
  const std::string text = date.toString(context.config.get("dateformat"));
  const bool oneWord = std::none_of(text.begin(), text.end(),
                                    [](unsigned char c) { return std::isspace(c) != 0; });
  return oneWord && !text.empty() ? text : date.toEpochString();
}

// The custom report of `calendar.details.report`, narrowed to the due dates
// after `after` and before `before`, run inside this command.
std::string detailsReport(const std::string& report, const Date& after, const Date& before) {
  const std::string key = "report." + report + ".filter";
  context.config.set(key, context.config.get(key) + " due.after:" + filterDate(after) +
                              " due.before:" + filterDate(before));
  // Every due date later than today counts as due.
  context.config.set("due", 0);
  // The report sees its own filter words only.
  context.args.clear();
  context.filter.clear();
  context.sequence.clear();

  std::string text;
  handleCustomReport(report, text);
  return text;
}

// The holidays later than `after` and earlier than `before`, sorted by date.
std::string holidayList(const std::string& report, const Date& after, const Date& before) {
  Table table;
  table.setTableWidth(context.getWidth());
  table.addColumn("Date");
  table.addColumn("Holiday");
  table.setColumnWidth(0, Table::minimum);
  table.setColumnWidth(1, Table::flexible);
  table.setColumnJustification(0, Table::left);
  table.setColumnJustification(1, Table::left);
  if (context.underlineOn()) {
    table.setColumnUnderline(0);
    table.setColumnUnderline(1);
  } else {
    table.setTableDashedUnderline();
  }
  // The dates are written with the report's own format first, so the sort
  // must read them with that format too.
  const std::string format = dueDateFormat(report);
  table.setDueDateFormat(format);
  table.sortOn(0, Table::ascendingDueDate);

  for (const std::string& id : holidays("name")) {
    Date date;
    if (!holidayDate(id, date) || !(after < date && date < before)) continue;
    const int row = table.addRow();
    table.addCell(row, 0, date.toString(format));
    table.addCell(row, 1, context.config.get("holiday." + id + ".name"));
  }
  return optionalBlankLine() + table.render() + "\n";
}

// One footnote for each holiday that is coloured or listed and left out
// for want of a readable date: those with an unreadable `.date`, and when
// the list is shown, those with a name and no date.
void noteUnreadableHolidays(bool listed) {
  std::set<std::string> skipped;
  Date date;
  for (const std::string& id : holidays("date"))
    if (!holidayDate(id, date)) skipped.insert(id);
  if (listed)
    for (const std::string& id : holidays("name"))
      if (!holidayDate(id, date)) skipped.insert(id);
  for (const std::string& id : skipped)
    context.footnote("Holiday '" + id + "' has no readable date in 'holiday." + id +
                     ".date' and is left out.");
}

std::string legend(const CalendarColors& colors) {
  return "Legend: " + colors.today.colorize("today") + ", " + colors.due.colorize("due") + ", " +
         colors.dueToday.colorize("due-today") + ", " + colors.overdue.colorize("overdue") + ", " +
         colors.weekend.colorize("weekend") + ", " + colors.holiday.colorize("holiday") + ", " +
         colors.weeknumber.colorize("weeknumber") + "." + optionalBlankLine() + "\n";
}

}  // namespace

std::string renderMonths(int firstMonth, int firstYear, const Date& today,
                         std::vector<Task>& all, int monthsPerLine) {
  monthsPerLine = std::max(monthsPerLine, 1);
  const int weekStart = Date::dayOfWeek(context.config.get("weekstart"));
  if (weekStart != 0 && weekStart != 1)
    throw std::string(
        "The 'weekstart' configuration variable may only contain 'Sunday' or 'Monday'.");

  static const char* const kSundayFirst[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  static const char* const kMondayFirst[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
  const char* const* dayNames = weekStart == 0 ? kSundayFirst : kMondayFirst;

  const bool color = context.colorOn();
  const bool underline = context.underlineOn();
  Table table;
  for (int month = 0; month < monthsPerLine; ++month) {
    const int week = table.addColumn(" ");
    table.setColumnWidth(week, 4);
    table.setColumnJustification(week, Table::right);
    for (int day = 0; day < 7; ++day) {
      const int column = table.addColumn(dayNames[day]);
      table.setColumnJustification(column, Table::right);
      if (underline) table.setColumnUnderline(column);
    }
  }
  if (!underline) table.setTableDashedUnderline();
  for (int row = 0; row < kWeekRows; ++row) table.addRow();

  const CalendarColors colors;
  const bool weekNumbers = context.config.getBoolean("displayweeknumber");
  const bool holidaysShown = context.config.get("calendar.holidays") != "none";
  const bool dueShown = context.config.get("calendar.details") != "none";

  // What colours the days, gathered once for the whole line: the holiday
  // days, and the due states of the tasks due on each day, in load order.
  std::set<int> holidayDays;
  std::map<int, std::vector<int>> dueStates;
  if (color && holidaysShown) {
    Date date;
    for (const std::string& id : holidays("date"))
      if (holidayDate(id, date)) holidayDays.insert(dayKey(date));
  }
  if (color && dueShown) {
    context.config.set("due", 0);
    const time_t from = Date(firstMonth, 1, firstYear).toEpoch();
    const time_t to = Date(firstMonth + monthsPerLine, 1, firstYear).toEpoch();
    for (const Task& task : all) {
      if (!shownDue(task)) continue;
      const std::string& due = task.value("due");
      const time_t epoch = storedEpoch(due);
      if (epoch < from || epoch >= to) continue;
      dueStates[dayKey(Date(epoch))].push_back(getDueState(due));
    }
  }

  const Month first(firstMonth, firstYear);
  for (int position = 0; position < monthsPerLine; ++position) {
    const Month month = first.plus(position);
    const int base = kColumnsPerMonth * position;
    const int days = Date::daysInMonth(month.month(), month.year());
    int row = 0;
    for (int d = 1; d <= days; ++d) {
      const Date date(month.month(), d, month.year());
      const int dow = date.dayOfWeek();

      if (weekNumbers) {
        table.addCell(row, base, date.weekOfYear(weekStart));
        if (color) table.setCellColor(row, base, colors.weeknumber);
      }

      const int column = weekStart == 0 ? base + 1 + dow : (dow == 0 ? base + 7 : base + dow);
      table.addCell(row, column, d);

      if (color) {
        Color cell;
        if (dow == 0 || dow == 6) cell.blend(colors.weekend);
        const int key = dayKey(month.year(), month.month(), d);
        if (holidayDays.count(key)) cell.blend(colors.holiday);
        if (date.sameDay(today)) cell.blend(colors.today);
        const auto due = dueStates.find(key);
        if (due != dueStates.end())
          for (int state : due->second) {
            if (state == dueSoon) cell.blend(colors.due);
            else if (state == dueToday) cell.blend(colors.dueToday);
            else if (state == dueOverdue) cell.blend(colors.overdue);
          }
        if (cell.nontrivial()) table.setCellColor(row, column, cell);
      }

      const int lastOfWeek = weekStart == 0 ? 6 : 0;
      if (dow == lastOfWeek && d != days) ++row;
    }
  }

  return table.render();
}

int handleReportCalendar(std::string& outs) {
  if (!context.hooks.trigger("pre-calendar-command")) return 0;

  const int perLine = monthsPerLine();

  // Every pending task is read, whatever the command line's filter, but
  // only those whose due dates the calendar shows are kept, and of those
  // only what it reads: the others are let go as they are read.
  std::vector<Task> tasks;
  ReportTasks::eachPending([&](const Task& task) {
    if (shownDue(task)) tasks.push_back(dueFacts(task));
  });

  const Date today;
  const Request request = readArguments(context.args);

  Month first(today.month(), today.year());
  int count = perLine;
  if (request.year != 0) {
    first = Month(request.month != 0 ? request.month : 1, request.year);
    if (request.month == 0 || request.wholeYear) count = 12;
  } else if (request.wholeYear) {
    count = 12;
  }
  if (request.due) first = earliestDue(tasks);
  const Month last = first.plus(count - 1);

  std::string out = "\n";
  for (Month line = first; line <= last; line = line.plus(perLine)) {
    for (int position = 0; position < perLine; ++position) out += monthLabel(line.plus(position));
    out += "\n" + optionalBlankLine() +
           renderMonths(line.month(), line.year(), today, tasks, perLine) + "\n";
  }

  const CalendarColors colors;
  if (context.colorOn() && context.config.getBoolean("calendar.legend")) out += legend(colors);

  // The details and the holidays cover the months counted, from local
  // midnight of the day before the first to that of the day after the last.
  const Month before = first.plus(-1);
  const Month after = last.plus(1);
  const Date rangeStart(before.month(), Date::daysInMonth(before.month(), before.year()),
                        before.year());
  const Date rangeEnd(after.month(), 1, after.year());
  const std::string report = context.config.get("calendar.details.report");
  if (context.config.get("calendar.details") == "full")
    out += detailsReport(report, rangeStart, rangeEnd);

  const std::string holidaysSetting = context.config.get("calendar.holidays");
  if (holidaysSetting == "full") out += holidayList(report, rangeStart, rangeEnd);
  if (holidaysSetting == "full" || (holidaysSetting != "none" && context.colorOn()))
    noteUnreadableHolidays(holidaysSetting == "full");

  outs = out;
  context.hooks.trigger("post-calendar-command");
  return 0;
}
