// The calendar report: lines of month grids with week numbers and coloured
// days (weekends, holidays, today, due dates), a legend, and on request the
// tasks due in the months shown and the holidays that fall in them.
#ifndef PLOVIK_CALENDAR_H
#define PLOVIK_CALENDAR_H

#include <string>
#include <vector>

#include "Date.h"
#include "Task.h"

// Reads the command-line words (the command word, "due", "y", a month
// number or name, a four-digit year), shows the months they ask for and
// replaces `outs` with the report.  Returns 0; bad words throw their
// message and leave `outs` as it was.
int handleReportCalendar(std::string& outs);

// One line of `monthsPerLine` months from `firstMonth` (1-12) of
// `firstYear` as one rendered table: six rows per month, `today` and the due
// dates of the pending tasks of `all` coloured when colour is on.
std::string renderMonths(int firstMonth, int firstYear, const Date& today,
                         std::vector<Task>& all, int monthsPerLine);

#endif
