// The histories: how many tasks were added, completed and deleted per
// month or per year, as tables of counts with a net figure and an average
// (history.*) or as one bar per period (ghistory.*).  Only the periods in
// which something happened have a row.
#ifndef PLOVIK_HISTORY_H
#define PLOVIK_HISTORY_H

#include <ctime>
#include <string>

// Each loads the tasks that pass the context's filter, replaces `outs` with
// its report and returns 0, or 1 after "No tasks." when none was loaded.
int handleReportHistoryMonthly(std::string& outs);
int handleReportHistoryAnnual(std::string& outs);
int handleReportGHistoryMonthly(std::string& outs);
int handleReportGHistoryAnnual(std::string& outs);

// The key of the period holding a stored time (decimal epoch seconds):
// local midnight of January 1st of its year, or of the 1st of its month.
// An empty text gives 0.
time_t yearlyEpoch(const std::string& date);
time_t monthlyEpoch(const std::string& date);

#endif
