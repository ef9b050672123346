// The timesheet.  Weeks are calendar weeks: each starts at local midnight
// of its first weekday, and the week before starts seven calendar days
// earlier, so a daylight-saving change neither shifts a week's start off
// midnight nor leaves an hour between two weeks.
#include "timesheet.h"

#include <vector>

#include "Color.h"
#include "Context.h"
#include "Date.h"
#include "ReportTasks.h"
#include "Table.h"
#include "Task.h"
#include "rules.h"
#include "values.h"

extern Context context;

namespace {

// One of a week's two tables: a three-blank indent, project, due date and
// description, rows in load order.
class WeekTable {
 public:
  WeekTable(int width, bool color, DescriptionFormat& descriptions, const std::string& dueFormat)
      : mColor(color), mDescriptions(descriptions), mDueFormat(dueFormat) {
    mTable.setTableWidth(width);
    mTable.addColumn("   ");
    mTable.addColumn("Project");
    mTable.addColumn("Due");
    mTable.addColumn("Description");
    mTable.setColumnWidth(0, Table::minimum);
    mTable.setColumnWidth(1, Table::minimum);
    mTable.setColumnWidth(2, Table::minimum);
    mTable.setColumnWidth(3, Table::flexible);
    mTable.setColumnJustification(0, Table::left);
    mTable.setColumnJustification(1, Table::left);
    mTable.setColumnJustification(2, Table::right);
    mTable.setColumnJustification(3, Table::left);
    if (context.underlineOn()) {
      for (int col = 1; col <= 3; ++col) mTable.setColumnUnderline(col);
    } else {
      mTable.setTableDashedUnderline();
    }
  }

  void add(const Task& task) {
    const int row = mTable.addRow();
    mTable.addCell(row, 1, task.value("project"));
    mTable.addCell(row, 2, getDueDate(task, mDueFormat));
    mTable.addCell(row, 3, mDescriptions.format(task));
    if (mColor) {
      Color color(task.value("fg") + " " + task.value("bg"));
      autoColorize(task, color);
      mTable.setRowColor(row, color);
    }
  }

  // The count line, then the table when it has rows and `after` behind it.
  std::string render(const std::string& label, const std::string& after) {
    std::string out = "  " + label + " (" + std::to_string(mTable.rowCount()) + " tasks)\n";
    if (mTable.rowCount() > 0) out += mTable.render() + after;
    return out;
  }

 private:
  Table mTable;
  bool mColor;
  DescriptionFormat& mDescriptions;
  const std::string& mDueFormat;
};

}  // namespace

int handleReportTimesheet(std::string& outs) {
  if (!context.hooks.trigger("pre-timesheet-command")) return 0;

  // Checked before the lock: a bad setting stores nothing.
  const int weekStart = Date::dayOfWeek(context.config.get("weekstart"));
  if (weekStart != 0 && weekStart != 1)
    throw std::string(
        "The 'weekstart' configuration variable may only contain 'Sunday' or 'Monday'.");

  const int width = context.getWidth();
  const int weeks = context.sequence.size() == 1 ? context.sequence[0] : 1;
  const bool color = context.colorOn();
  const Color bold(Color::nocolor, Color::nocolor, false, true, false);
  const std::string dateformat = context.config.get("dateformat");
  std::string dueFormat = context.config.get("dateformat.report");
  if (dueFormat.empty()) dueFormat = dateformat;
  DescriptionFormat descriptions("timesheet");

  // The first day of the current week, by the calendar.
  const Date today;
  int month, day, year;
  today.toMDY(month, day, year);
  const int firstDay = day - (today.dayOfWeek() - weekStart + 7) % 7;

  // Only completed tasks and started pending ones, ended or started within
  // the weeks shown, can be shown: those are kept, the others let go as
  // they are read.
  const time_t earliest = Date(month, firstDay - 7 * (weeks - 1), year).toEpoch();
  const time_t latest = Date(month, firstDay + 7, year).toEpoch();
  std::vector<Task> kept;
  ReportTasks::each([&](const Task& task) {
    const Task::status status = task.getStatus();
    const char* when = status == Task::completed                           ? "end"
                       : status == Task::pending && task.has("start") ? "start"
                                                                          : nullptr;
    if (!when) return;
    const time_t at = storedEpoch(task.value(when));
    if (earliest <= at && at < latest) kept.push_back(task);
  });

  std::string out;
  for (int week = 0; week < weeks; ++week) {
    const int first = firstDay - 7 * week;
    const time_t start = Date(month, first, year).toEpoch();
    const time_t end = Date(month, first + 7, year).toEpoch();

    const std::string title = Date(start).toString(dateformat) + " - " +
                              Date(month, first + 6, year).toString(dateformat);
    out += "\n" + (color ? bold.colorize(title) : title) + "\n";

    WeekTable completed(width, color, descriptions, dueFormat);
    for (const Task& task : kept) {
      if (task.getStatus() != Task::completed) continue;
      context.hooks.trigger("pre-display", task);
      const time_t at = storedEpoch(task.value("end"));
      if (start <= at && at < end) completed.add(task);
    }
    out += completed.render("Completed", "\n");

    WeekTable started(width, color, descriptions, dueFormat);
    for (const Task& task : kept) {
      if (task.getStatus() != Task::pending || !task.has("start")) continue;
      context.hooks.trigger("pre-display", task);
      const time_t at = storedEpoch(task.value("start"));
      if (start <= at && at < end) started.add(task);
    }
    out += started.render("Started", "\n\n");
  }

  outs = out;
  context.hooks.trigger("post-timesheet-command");
  return 0;
}
