// The histories.  Every loaded task counts as added in the period of its
// entry; a completed or deleted one also counts in the period of its end.
#include "history.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "Color.h"
#include "Context.h"
#include "Date.h"
#include "ReportTasks.h"
#include "Table.h"
#include "Task.h"
#include "text.h"
#include "values.h"

extern Context context;

namespace {

struct Counts {
  int added = 0;
  int completed = 0;
  int deleted = 0;
};

// Oldest period first.
using Periods = std::map<time_t, Counts>;

// What tells the monthly variants from the annual ones.
struct Variant {
  // Gives all times within one period the same key, the epoch of its start, so that the map merges
  // them and sorts the periods by time.
  time_t (*key)(const std::string& date);
  bool monthly;
  // The columns a bar chart leaves to its labels.
  int barReserve;
};

// The 15 columns hold a year of 4, the longest month name, September, of 9, and a blank after
// each; the annual 5 are the year and its blank.
const Variant kAnnual{yearlyEpoch, false, 5};
const Variant kMonthly{monthlyEpoch, true, 15};

// Counts one task in the period of its entry, and of its end once closed.
void countPeriod(Periods& periods, const Task& task, const Variant& variant) {
  // The map makes a missing period with zero counts. A task added in March and completed in May
  // raises two periods; a missing entry or end counts under key 0.
  ++periods[variant.key(task.value("entry"))].added;
  const Task::status status = task.getStatus();
  if (status == Task::deleted)
    ++periods[variant.key(task.value("end"))].deleted;
  else if (status == Task::completed)
    ++periods[variant.key(task.value("end"))].completed;
}

// The label columns, left-justified, after which the counts follow.
int addLabelColumns(Table& table, const Variant& variant) {
  table.addColumn("Year");
  if (variant.monthly) table.addColumn("Month");
  const int labels = variant.monthly ? 2 : 1;
  for (int col = 0; col < labels; ++col) {
    table.setColumnWidth(col, Table::minimum);
    table.setColumnJustification(col, Table::left);
  }
  return labels;
}

// The year only where it differs from the row before; the month always.
void addLabelCells(Table& table, int row, time_t key, const Variant& variant, int& lastYear) {
  // Callers start lastYear at -1, so the first row shows its year. Annual keys differ in their
  // year from row to row, so there the year is never left out.
  const Date period(key);
  if (period.year() != lastYear) {
    lastYear = period.year();
    table.addCell(row, 0, lastYear);
  }
  if (variant.monthly) table.addCell(row, 1, Date::monthName(period.month()));
}

// Needs at least one period, since the averages divide by their number; history() sees to that.
std::string countTable(const Periods& periods, const Variant& variant) {
  Table table;
  const int labels = addLabelColumns(table, variant);
  for (const char* label : {"Added", "Completed", "Deleted", "Net"}) {
    const int col = table.addColumn(label);
    table.setColumnWidth(col, Table::minimum);
    table.setColumnJustification(col, Table::right);
  }
  const int net = labels + 3;
  if (context.underlineOn()) {
    for (int col = 0; col <= net; ++col) table.setColumnUnderline(col);
  } else {
    table.setTableDashedUnderline();
  }

  const bool color = context.colorOn();
  long long totalAdded = 0;
  long long totalCompleted = 0;
  long long totalDeleted = 0;
  int lastYear = -1;
  for (const auto& [key, counts] : periods) {
    const int row = table.addRow();
    addLabelCells(table, row, key, variant, lastYear);
    table.addCell(row, labels, counts.added);
    table.addCell(row, labels + 1, counts.completed);
    table.addCell(row, labels + 2, counts.deleted);
    const int difference = counts.added - counts.completed - counts.deleted;
    table.addCell(row, net, difference);
    if (color && difference != 0)
      table.setCellColor(row, net, Color(difference > 0 ? Color::red : Color::green));
    totalAdded += counts.added;
    totalCompleted += counts.completed;
    totalDeleted += counts.deleted;
  }

  // Signed, so that a negative net total keeps its sign in the division.
  const long long rows = static_cast<long long>(periods.size());
  table.addRow();
  const int average = table.addRow();
  table.addCell(average, labels - 1, "Average");
  table.addCell(average, labels, std::to_string(totalAdded / rows));
  table.addCell(average, labels + 1, std::to_string(totalCompleted / rows));
  table.addCell(average, labels + 2, std::to_string(totalDeleted / rows));
  // The net average is divided from the totals, not taken from the averages beside it: 9 added, 3
  // completed and 1 deleted over 4 months give 2, 0 and 0, but a net of 5 / 4 = 1.
  table.addCell(average, net,
                std::to_string((totalAdded - totalCompleted - totalDeleted) / rows));
  if (color) table.setRowColor(average, Color(Color::nocolor, Color::nocolor, false, true, false));

  return optionalBlankLine() + table.render() + "\n";
}

// The colours of the bar charts, read whether colour is on or not, so that
// a bad one fails the report either way.
struct BarColors {
  Color added{context.config.get("color.history.add")};
  Color done{context.config.get("color.history.done")};
  Color deleted{context.config.get("color.history.delete")};
};

// The count, right-aligned in `length` columns; a longer count stays
// whole, and no count is shown as nothing.
std::string barPart(int count, long long length) {
  if (count == 0) return "";
  const std::string digits = std::to_string(count);
  const std::size_t width = static_cast<std::size_t>(length);
  // A count of 2 in 18 columns becomes 17 blanks and the digit; 120 in 2 columns stays 120.
  return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

// All bars share one scale and one axis: the added parts end at leftOffset, and the completed and
// deleted parts start there.
std::string barTable(const Periods& periods, const Variant& variant, const BarColors& colors) {
  // A terminal narrower than the labels leaves bars of no columns, never a
  // negative length.
  const long long widthOfBar = std::max(0, context.getWidth() - variant.barReserve);

  Table table;
  const int labels = addLabelColumns(table, variant);
  const int bar = table.addColumn("Number Added/Completed/Deleted");
  table.setColumnWidth(bar, Table::minimum);
  table.setColumnJustification(bar, Table::left);
  if (context.underlineOn()) {
    for (int col = 0; col < labels; ++col) table.setColumnUnderline(col);
  } else {
    table.setTableDashedUnderline();
  }

  // The two maxima may come from different periods. No row has more on either side than these, and
  // the lengths are rounded down, so a bar of plain marks never passes widthOfBar.
  long long maxAddedLine = 0;
  long long maxRemovedLine = 0;
  for (const auto& period : periods) {
    const Counts& counts = period.second;
    maxAddedLine = std::max<long long>(maxAddedLine, counts.added);
    maxRemovedLine = std::max<long long>(maxRemovedLine, counts.completed + counts.deleted);
  }
  const long long maxLine = maxAddedLine + maxRemovedLine;

  const bool color = context.colorOn();
  if (maxLine > 0) {
    // Multiplied before dividing, so that rounding happens once: 65 columns with 5 added of 7 give
    // 325 / 7 = 46, while 65 / 7 * 5 would give 45.
    const long long leftOffset = widthOfBar * maxAddedLine / maxLine;
    int lastYear = -1;
    for (const auto& [key, counts] : periods) {
      const int row = table.addRow();
      addLabelCells(table, row, key, variant, lastYear);

      const long long addedLength = widthOfBar * counts.added / maxLine;
      const long long completedLength = widthOfBar * counts.completed / maxLine;
      const long long deletedLength = widthOfBar * counts.deleted / maxLine;
      std::string cell;
      if (color) {
        const std::string added = barPart(counts.added, addedLength);
        // Measured from the text and not from addedLength, because a count wider than its part
        // stays whole and a zero count is empty. The indent can therefore fall below zero and is
        // held at 0 before it becomes a size.
        const long long indent = leftOffset - static_cast<long long>(added.size());
        cell = std::string(static_cast<std::size_t>(std::max(0LL, indent)), ' ') +
               colors.added.colorize(added) +
               colors.done.colorize(barPart(counts.completed, completedLength)) +
               colors.deleted.colorize(barPart(counts.deleted, deletedLength));
      } else {
        // Never negative: counts.added is at most maxAddedLine, and both lengths round down on the
        // same scale.
        cell = std::string(static_cast<std::size_t>(leftOffset - addedLength), ' ') +
               std::string(static_cast<std::size_t>(addedLength), '+') +
               std::string(static_cast<std::size_t>(completedLength), 'X') +
               std::string(static_cast<std::size_t>(deletedLength), '-');
      }
      table.addCell(row, bar, std::move(cell));
    }
  }

  std::string out = optionalBlankLine() + table.render() + "\n";
  // The coloured legend is followed by a blank line when those are on; the plain one is not.
  if (color)
    out += "Legend: " + colors.added.colorize("added") + ", " + colors.done.colorize("completed") +
           ", " + colors.deleted.colorize("deleted") + optionalBlankLine() + "\n";
  else
    out += "Legend: + added, X completed, - deleted\n";
  return out;
}

// A pre hook that refuses ends the report with status 0 and `outs` as it was. The output is
// assigned only once the whole text is built, so an exception from loading or drawing leaves
// `outs` alone too. The post hook runs after that, also for "No tasks.".
int history(std::string& outs, const Variant& variant, bool graph) {
  const std::string event = graph ? "ghistory" : "history";
  if (!context.hooks.trigger("pre-" + event + "-command")) return 0;

  // Before the lock, so that a bad colour stores nothing.
  std::optional<BarColors> colors;
  // Filled only for the bars, the one branch below that dereferences it.
  if (graph) colors.emplace();

  Periods periods;
  ReportTasks::each([&](const Task& task) { countPeriod(periods, task, variant); });

  int status = 0;
  std::string out;
  if (periods.empty()) {
    out = "No tasks.\n";
    status = 1;
  } else {
    out = graph ? barTable(periods, variant, *colors) : countTable(periods, variant);
  }

  outs = out;
  context.hooks.trigger("post-" + event + "-command");
  return status;
}

time_t periodKey(const std::string& date, bool monthly) {
  if (date.empty()) return 0;
  int m, d, y;
  // The time is split into a local date and put together again as a first day, so no seconds are
  // subtracted and a clock change within the period does no harm: 31 March 2011, 23:00 gives
  // midnight of 1 March.
  Date(storedEpoch(date)).toMDY(m, d, y);
  return Date(monthly ? m : 1, 1, y).toEpoch();
}

}  // namespace

time_t yearlyEpoch(const std::string& date) { return periodKey(date, false); }
time_t monthlyEpoch(const std::string& date) { return periodKey(date, true); }

int handleReportHistoryMonthly(std::string& outs) { return history(outs, kMonthly, false); }
int handleReportHistoryAnnual(std::string& outs) { return history(outs, kAnnual, false); }
int handleReportGHistoryMonthly(std::string& outs) { return history(outs, kMonthly, true); }
int handleReportGHistoryAnnual(std::string& outs) { return history(outs, kAnnual, true); }
