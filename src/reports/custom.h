// The custom reports: task listings defined wholly in the configuration by
// the keys report.<name>.columns, .labels, .sort, .filter, .limit,
// .dateformat and .annotations.
#ifndef PLOVIK_CUSTOM_H
#define PLOVIK_CUSTOM_H

#include <string>
#include <vector>

// Runs the report `report` and replaces `outs` with its table and count
// line.  Returns 0 when tasks were listed, 1 for "No matches.".  The report
// filter narrows the context's filter, ID sequence and `limit`, which stay
// narrowed.  Failures are thrown as message texts; `outs` is then unchanged.
int handleCustomReport(const std::string& report, std::string& outs);

// The row and line limits of a run (0: none) from report.<report>.limit and
// the `limit` attribute of the context's task, which wins.  "page" limits
// lines to the terminal height; anything else is a row count.
void getLimits(const std::string& report, int& rows, int& lines);

// Throws "Unrecognized column name: a, b." for names outside the column
// vocabulary.
void validReportColumns(const std::vector<std::string>& columns);

// Throws for a sort key without a trailing "+" or "-", and for keys that
// name no column of the report.
void validSortColumns(const std::vector<std::string>& columns,
                      const std::vector<std::string>& sortColumns);

#endif
