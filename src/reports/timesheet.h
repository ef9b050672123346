// The timesheet: week by week, newest first, the tasks completed in each
// week and the pending tasks started in it.
#ifndef PLOVIK_TIMESHEET_H
#define PLOVIK_TIMESHEET_H

#include <string>

// Shows as many weeks as the context's sequence names when it holds exactly
// one ID (one week otherwise), of the tasks that pass the context's filter.
// Replaces `outs` and returns 0; a `weekstart` other than Sunday or Monday
// throws its message before the database is touched.
int handleReportTimesheet(std::string& outs);

#endif
