// The stats and summary reports.
#include "stats.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "Color.h"
#include "Context.h"
#include "Date.h"
#include "Duration.h"
#include "File.h"
#include "Path.h"
#include "ReportTasks.h"
#include "Table.h"
#include "Task.h"
#include "text.h"
#include "util.h"
#include "values.h"

extern Context context;

namespace {

// Stored times are read as 32-bit values.
long long storedTime(const Task& task, const std::string& name) {
  return storedEpoch(task.value(name));
}

// What the statistics read from the data directory itself.
struct DataFiles {
  // Sizes of the pending, completed and undo files added together.
  std::size_t bytes = 0;
  int undoTransactions = 0;
};

DataFiles readDataFiles() {
  // The setting as one directory, even where it lists several.
  const std::string dir = Path::expand(context.config.get("data.location"));
  DataFiles files;
  for (const char* name : {"/pending.data", "/completed.data", "/undo.data"})
    files.bytes += File(dir + name).size();

  std::string undo;
  // If the undo file can't be read, the count stays 0.
  if (File::read(dir + "/undo.data", undo)) {
    for (std::size_t at = 0; at < undo.size();) {
      // `at` is always the start of a line, so only lines that begin with "---" count:
      // "a---\n---\n" gives 1.
      if (undo.compare(at, 3, "---") == 0) ++files.undoTransactions;
      const std::size_t next = undo.find('\n', at);
      // A last line without a newline moves `at` to the end and stops the loop.
      at = next == std::string::npos ? undo.size() : next + 1;
    }
  }
  return files;
}

// Relies on the task's attributes being sorted by name, so that the annotations stand together.
// With annotation_1, annotation_2 and description it starts at the first, counts 2 and stops at
// description.
int annotationCount(const Task& task) {
  static const std::string prefix = "annotation_";
  int count = 0;
  for (auto it = task.lower_bound(prefix);
       it != task.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    ++count;
  return count;
}

struct Statistics {
  int pending = 0;
  int waiting = 0;
  int recurring = 0;
  int completed = 0;
  int deleted = 0;
  int total = 0;
  int annotations = 0;
  int tagged = 0;
  // Sets, so that a tag or project used by many tasks counts once.
  std::set<std::string> tags;
  std::set<std::string> projects;
  long long descriptionBytes = 0;
  // The report sets this to the current time before the first task, as a minimum starting at 0
  // would never rise to a real entry time.
  long long earliest = 0;
  long long latest = 1;
  // Days from entry until now for pending tasks, and from entry to end for completed ones; other
  // statuses add nothing.
  float daysPending = 0;
};

// Adds one task to the figures; `tags` is room for its tags.
void gather(Statistics& stats, const Task& task, long long now, std::vector<std::string>& tags) {
  ++stats.total;
  const long long entry = storedTime(task, "entry");
  switch (task.getStatus()) {
    case Task::pending:
      ++stats.pending;
      // Dividing as double keeps part days: 43200 seconds add 0.5.
      stats.daysPending += static_cast<double>(now - entry) / 86400;
      break;
    case Task::completed:
      ++stats.completed;
      stats.daysPending += static_cast<double>(storedTime(task, "end") - entry) / 86400;
      break;
    case Task::waiting: ++stats.waiting; break;
    case Task::recurring: ++stats.recurring; break;
    case Task::deleted: ++stats.deleted; break;
  }
  stats.descriptionBytes += static_cast<long long>(task.value("description").size());
  stats.annotations += annotationCount(task);
  if (task.getTagCount() > 0) {
    ++stats.tagged;
    task.getTags(tags);
    stats.tags.insert(tags.begin(), tags.end());
  }
  const std::string& project = task.value("project");
  if (!project.empty()) stats.projects.insert(project);
  stats.latest = std::max(stats.latest, entry);
  stats.earliest = std::min(stats.earliest, entry);
}

std::string span(long long seconds) { return Duration(static_cast<time_t>(seconds)).format(); }

}  // namespace

// Reads the data files, passes once over the tasks with gather, then lays the figures out as a
// table. `outs` is assigned only at the end, so when the pre-hook declines, the call returns 0 and
// leaves it untouched.
int handleReportStats(std::string& outs) {
  if (!context.hooks.trigger("pre-stats-command")) return 0;

  // Read ahead of the task pass, so size and undo count describe the files as they stood before
  // it.
  const DataFiles files = readDataFiles();
  const bool color = context.colorOn();
  // Before the lock, so that a bad colour stores nothing.
  const Color alternate = color ? Color(context.config.get("color.alternate")) : Color();

  Statistics stats;
  const long long now = Date().toEpoch();
  // Has to precede the pass, since gather only ever lowers it.
  stats.earliest = now;
  std::vector<std::string> tags;
  ReportTasks::each([&](const Task& task) { gather(stats, task, now, tags); });

  Table table;
  table.setTableWidth(context.getWidth());
  table.setTableIntraPadding(2);
  table.addColumn("Category");
  table.addColumn("Data");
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
  // With colour off, `alternate` is the empty colour, so this one test covers both cases.
  if (alternate.nontrivial()) table.setTableAlternateColor(alternate);

  auto row = [&table](const std::string& category, const std::string& data) {
    const int at = table.addRow();
    table.addCell(at, 0, category);
    table.addCell(at, 1, data);
  };
  auto count = [&row](const std::string& category, long long n) {
    row(category, std::to_string(n));
  };

  count("Pending", stats.pending);
  count("Waiting", stats.waiting);
  count("Recurring", stats.recurring);
  count("Completed", stats.completed);
  count("Deleted", stats.deleted);
  count("Total", stats.total);
  count("Annotations", stats.annotations);
  count("Unique tags", static_cast<long long>(stats.tags.size()));
  count("Projects", static_cast<long long>(stats.projects.size()));
  row("Data size", formatBytes(files.bytes));
  count("Undo transactions", files.undoTransactions);

  // From the oldest to the newest entry, not up to now. Meaningful only once a task was gathered,
  // so each use below sits behind a count above 0, which also rules out dividing by zero.
  const long long used = stats.latest - stats.earliest;
  if (stats.total > 0) {
    char percent[32];
    // Three significant digits: 1 tagged task of 3 gives "33.3%".
    snprintf(percent, sizeof percent, "%.3g%%", stats.tagged * 100.0 / stats.total);
    row("Tasks tagged", percent);
    const std::string dateformat = context.config.get("dateformat");
    row("Oldest task", Date(static_cast<time_t>(stats.earliest)).toString(dateformat));
    row("Newest task", Date(static_cast<time_t>(stats.latest)).toString(dateformat));
    row("Plovik used for", span(used));
    // Whole seconds, remainder dropped: entries 864000 seconds apart and 4 tasks give 216000, or
    // two and a half days.
    row("Task added every", span(used / stats.total));
  }
  if (stats.completed > 0) row("Task completed every", span(used / stats.completed));
  if (stats.deleted > 0) row("Task deleted every", span(used / stats.deleted));
  if (stats.pending + stats.completed > 0) {
    // Divides by the same two statuses that gather adds days for. One task pending for 2 days and
    // one completed after 1 day average 1.5 days, which becomes 129600 seconds below.
    const float days = stats.daysPending / static_cast<float>(stats.pending + stats.completed);
    row("Average time pending", span(static_cast<long long>(days * 86400.0f)));
  }
  if (stats.total > 0)
    row("Average desc length", std::to_string(stats.descriptionBytes / stats.total) + " characters");

  outs = optionalBlankLine() + table.render() + optionalBlankLine();
  context.hooks.trigger("post-stats-command");
  return 0;
}

namespace {

// Tallies for one project. `remaining` holds pending and waiting tasks, while `all` counts every
// status and is the divisor of the average age.
struct ProjectFigures {
  int remaining = 0;
  int completed = 0;
  int all = 0;
  double ageSeconds = 0;
};

}  // namespace

// Tallies all projects in one pass over the tasks, drops those without a pending task, then draws
// a row for each one left. Returns 1 when none is left, though the post-hook still runs; a
// pre-hook that declines gives 0 and leaves `outs` untouched.
int handleReportSummary(std::string& outs) {
  if (!context.hooks.trigger("pre-summary-command")) return 0;

  // Before the lock, so that a bad colour stores nothing.
  const Color barColor(context.config.get("color.summary.bar"));
  // Both colours are parsed even when colour is off, so a bad value is reported either way.
  const Color backgroundColor(context.config.get("color.summary.background"));

  // Only a pending task opens a project; then every task of it counts.
  // Every project is counted as its tasks come, and those that no pending
  // task opened are dropped at the end.
  std::map<std::string, ProjectFigures> projects;
  std::set<std::string> opened;
  const long long now = Date().toEpoch();
  ReportTasks::each([&](const Task& task) {
    // Tasks with an empty project share one entry, shown as "(none)".
    const std::string& project = task.value("project");
    auto found = projects.find(project);
    if (found == projects.end()) found = projects.emplace(project, ProjectFigures()).first;
    ProjectFigures& figures = found->second;
    ++figures.all;
    const Task::status status = task.getStatus();
    // A waiting task adds to the figures but can't open a project by itself.
    if (status == Task::pending) opened.insert(project);
    if (status == Task::pending || status == Task::waiting) {
      ++figures.remaining;
      const long long entry = storedTime(task, "entry");
      // An entry time of 0 adds no age, though the task is still in the counts.
      if (entry != 0) figures.ageSeconds += static_cast<double>(now - entry);
    } else if (status == Task::completed) {
      ++figures.completed;
      const long long entry = storedTime(task, "entry");
      const long long end = storedTime(task, "end");
      if (entry != 0 && end != 0) figures.ageSeconds += static_cast<double>(end - entry);
    }
  });
  // erase returns the iterator after the removed element; stepping on from the erased one would be
  // invalid. Each project kept has at least one pending task, so the divisors below are never 0.
  for (auto it = projects.begin(); it != projects.end();)
    it = opened.count(it->first) ? std::next(it) : projects.erase(it);

  std::string out;
  int status = 0;
  if (projects.empty()) {
    out = "No projects.\n";
    status = 1;
  } else {
    const bool color = context.colorOn();
    Table table;
    table.addColumn("Project");
    table.addColumn("Remaining");
    table.addColumn("Avg age");
    table.addColumn("Complete");
    table.addColumn("0%                        100%");
    for (int col = 1; col <= 3; ++col) table.setColumnJustification(col, Table::right);
    table.setColumnJustification(0, Table::left);
    table.setColumnJustification(4, Table::left);
    if (context.underlineOn()) {
      for (int col = 0; col <= 3; ++col) table.setColumnUnderline(col);
    } else {
      table.setTableDashedUnderline();
    }
    table.sortOn(0, Table::ascendingCharacter);

    const int kBar = 30;
    for (const auto& [name, figures] : projects) {
      const int row = table.addRow();
      const int done = figures.completed;
      // Deleted and recurring tasks are left out of the completion share.
      const int finishedAndLeft = figures.completed + figures.remaining;
      table.addCell(row, 0, name.empty() ? std::string("(none)") : name);
      table.addCell(row, 1, figures.remaining);
      table.addCell(row, 2, span(static_cast<long long>(figures.ageSeconds / figures.all)));
      // Rounds down: 1 completed and 2 remaining give 33%. As something always remains, 100% is
      // never shown.
      table.addCell(row, 3, std::to_string(done * 100LL / finishedAndLeft) + "%");
      // The same share in bar cells, also rounded down: 1 of 3 fills 10 of the 30. The product is
      // taken in long long so that a large count can't overflow int.
      const int filled = static_cast<int>(done * static_cast<long long>(kBar) / finishedAndLeft);
      // In colour the bar is made of blanks that show through their background; without colour,
      // '=' marks the filled part.
      if (color)
        table.addCell(row, 4,
                      barColor.colorize(std::string(filled, ' ')) +
                          backgroundColor.colorize(std::string(kBar - filled, ' ')));
      else
        table.addCell(row, 4, std::string(filled, '=') + std::string(kBar - filled, ' '));
    }

    const std::size_t count = projects.size();
    out = optionalBlankLine() + table.render() + optionalBlankLine() + std::to_string(count) +
          (count == 1 ? " project" : " projects") + "\n";
  }

  outs = out;
  context.hooks.trigger("post-summary-command");
  return status;
}
