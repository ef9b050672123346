// Two reports that condense the tasks passing the context's filter into
// figures: stats (counts, sizes, dates and averages over the database) and
// summary (per project with pending tasks: what is left, the average age,
// the share completed and a progress bar).
#ifndef PLOVIK_STATS_H
#define PLOVIK_STATS_H

#include <string>

// Replaces `outs` with the statistics table; returns 0.
int handleReportStats(std::string& outs);
// Replaces `outs` with the project summary and returns 0, or "No projects."
// and 1 when no loaded task is pending.
int handleReportSummary(std::string& outs);

#endif
