// The custom reports: the definition, its checks, the report filter, the
// loading of the tasks and the limits.  The table is in customTable.cpp.
#include "custom.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Cmd.h"
#include "Context.h"
#include "Filter.h"
#include "ReportTasks.h"
#include "Sequence.h"
#include "Subst.h"
#include "Table.h"
#include "Task.h"
#include "customTable.h"
#include "text.h"

extern Context context;

namespace {

// Nothing reads or fills this list: the command vocabulary holds the names.
std::vector<std::string> customReports;

// The label of each column name; a name given twice keeps its later label.
std::map<std::string, std::string> labelMap(const std::string& report,
                                            const std::vector<std::string>& columns,
                                            const std::vector<std::string>& labels) {
  std::map<std::string, std::string> map;
  if (labels.size() == columns.size()) {
    for (size_t i = 0; i < columns.size(); ++i) map[columns[i]] = labels[i];
  } else if (!labels.empty()) {
    throw std::string("There are a different number of columns than labels ") +
        "for report '" + report + "'.";
  }
  return map;
}

// The report filter narrows the command line's selection: its IDs join the
// context's, its `limit` applies unless the command line gave one, and its
// terms follow the command line's.
void narrowSelection(const std::string& report, const std::string& filterText) {
  std::vector<std::string> words;
  split(words, filterText, ' ');
  context.applyOverrides(words, words);

  Cmd cmd(report);
  Task task;
  Sequence sequence;
  Subst subst;
  Filter filter;
  // With no words the grammar has nothing to sort, and parsing none would
  // ask for the default command.
  if (!words.empty()) context.parse(words, cmd, task, sequence, subst, filter);

  context.sequence.combine(sequence);
  if (!context.task.has("limit") && task.has("limit"))
    context.task.set("limit", task.get("limit"));
  context.filter.insert(context.filter.end(), filter.begin(), filter.end());
}

}  // namespace

void validReportColumns(const std::vector<std::string>& columns) {
  std::vector<std::string> bad;
  for (const std::string& column : columns)
    if (!isReportColumn(column)) bad.push_back(column);

  if (!bad.empty()) {
    std::string names;
    join(names, ", ", bad);
    throw std::string("Unrecognized column name: ") + names + ".";
  }
}

void validSortColumns(const std::vector<std::string>& columns,
                      const std::vector<std::string>& sortColumns) {
  std::vector<std::string> bad;
  for (const std::string& key : sortColumns) {
    if (key.empty() || (key.back() != '+' && key.back() != '-'))
      throw std::string("Sort column '") + key +
          "' does not have a +/- ascending/descending indicator.";

    const std::string name = key.substr(0, key.size() - 1);
    if (std::find(columns.begin(), columns.end(), name) == columns.end()) bad.push_back(key);
  }

  if (!bad.empty()) {
    std::string keys;
    join(keys, ", ", bad);
    throw std::string("Sort column is not part of the report: ") + keys + ".";
  }
}

void getLimits(const std::string& report, int& rows, int& lines) {
  rows = 0;
  lines = 0;
  int height = 0;

  if (!report.empty()) {
    const std::string key = "report." + report + ".limit";
    if (context.config.get(key) == "page")
      lines = height = context.getHeight();
    else
      rows = context.config.getInteger(key);
  }

  if (context.task.has("limit")) {
    const std::string limit = context.task.get("limit");
    if (limit == "page") {
      rows = 0;
      lines = height != 0 ? height : context.getHeight();
    } else {
      rows = static_cast<int>(std::strtol(limit.c_str(), nullptr, 10));
      lines = 0;
    }
  }
}

int handleCustomReport(const std::string& report, std::string& outs) {
  if (!context.hooks.trigger("pre-custom-report-command") ||
      !context.hooks.trigger("pre-" + report + "-command"))
    return 0;

  const std::string prefix = "report." + report + ".";
  const std::string columnList = context.config.get(prefix + "columns");
  const std::string labelList = context.config.get(prefix + "labels");
  const std::string sortList = context.config.get(prefix + "sort");
  const std::string filterText = context.config.get(prefix + "filter");

  std::vector<std::string> columns;
  split(columns, columnList, ',');
  validReportColumns(columns);

  std::vector<std::string> labels;
  split(labels, labelList, ',');
  const std::map<std::string, std::string> labelOf = labelMap(report, columns, labels);

  std::vector<std::string> sortKeys;
  split(sortKeys, sortList, ',');
  validSortColumns(columns, sortKeys);

  narrowSelection(report, filterText);

  // Each task is let go once its row is made.  Of a sequence, the tasks
  // with its IDs are shown, one for each time the sequence names it, and
  // an ID that none has fails the report once all are read.
  Table table;
  const Sequence& sequence = context.sequence;
  buildCustomTable(
      table, report,
      [&](const std::function<void(const Task&)>& take) {
        if (sequence.empty()) return ReportTasks::each(take);
        std::vector<int> kept;
        ReportTasks::each([&](const Task& task) {
          for (int id : sequence)
            if (id == task.id) {
              take(task);
              kept.push_back(id);
            }
        });
        Filter::checkSequence(kept, sequence);
      },
      columns, labelOf, sortKeys);

  int rows = 0;
  int lines = 0;
  getLimits(report, rows, lines);
  if (lines != 0) {
    lines -= static_cast<int>(context.footnotes.size() + context.headers.size());
    lines -= context.config.getBoolean("blanklines") ? 3 : 1;
  }

  int status = 0;
  outs = renderCustomTable(table, rows, lines, status);
  context.hooks.trigger("post-" + report + "-command");
  context.hooks.trigger("post-custom-report-command");
  return status;
}
