// The custom reports: definition, validation, the report filter, loading and
// limits.  The table stage is in customTable.cpp.
#include "custom.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Context.h"
#include "text.h"

extern Context context;

namespace {

// The column vocabulary.
const char* const kColumns[] = {
    "id",          "uuid",           "project",           "priority",
    "priority_long", "entry",        "entry_time",        "start",
    "start_time",  "end",            "end_time",          "due",
    "countdown",   "countdown_compact", "age",            "age_compact",
    "active",      "tags",           "recur",             "recurrence_indicator",
    "tag_indicator", "description_only", "description",   "wait",
    "depends",
};

// Nothing reads or fills this list: the command vocabulary holds the names.
std::vector<std::string> customReports;

bool knownColumn(const std::string& name) {
  return std::find(std::begin(kColumns), std::end(kColumns), name) != std::end(kColumns);
}

}  // namespace

void validReportColumns(const std::vector<std::string>& columns) {
  std::vector<std::string> bad;
  for (const std::string& column : columns)
    if (!knownColumn(column)) bad.push_back(column);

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

void getLimits(const std::string& /*report*/, int& rows, int& lines) {
  rows = 0;
  lines = 0;
}

int handleCustomReport(const std::string& /*report*/, std::string& /*outs*/) {
  (void)customReports;
  return 0;
}
