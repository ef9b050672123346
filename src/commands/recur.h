// Recurring tasks and the nag.
//
// A recurring task is stored once, as a template (status "recurring") with
// a `due` date, a period in `recur`, an optional `until` and a `mask` of one
// character per instance generated so far ("-" pending, "+" completed, "X"
// deleted, "W" waiting, "?" unknown).  The recurrence pass, run by every
// report, export, edit and _urgency while the database is locked, adds a
// pending instance for each due date that has none yet.  None of these
// functions locks, commits or unlocks: the caller does.
#ifndef PLOVIK_RECUR_H
#define PLOVIK_RECUR_H

#include <string>
#include <vector>

#include "Date.h"

class Selection;
class Task;

// The recurrence pass, where a template may be queued or stored (told
// without a parse; else it does nothing): loads the pending tasks (empty
// filter), queues the missing instances of every template with TDB::add
// and the extended template with TDB::update, and deletes templates whose
// `until` has passed with every instance finished, printing a notice to
// standard output for each.  Load and add failures pass to the caller.
void handleRecurrence();

// Appends the due dates of a template to `allDue`, in order: from its `due`
// up to and including the first date later than now (with
// `recurrence.limit` 1), or the first date later than `until`.  Stops early
// at a step that does not move the date later, so that no period text can
// make it loop.  Returns false only when `until` has passed and every
// listed date has a finished instance.
bool generateDueDates(Task& parent, std::vector<Date>& allDue);

// Throws a message naming the period when it would not move a due date
// later: a count or span of zero, a negative span, or a step beyond the
// calendar.  A text that is no period throws the duration parser's message.
void checkRecurrencePeriod(const std::string& period);

// The due date that follows `current` for the period text: "monthly",
// "weekdays", "<n>m", "quarterly", "<n>q", "semiannual", "bimonthly",
// "biannual"/"biyearly" (two years), "annual"/"yearly", else any duration.
// A text that names no step returns `current` itself.
Date getNextRecurrence(Date& current, std::string& period);

// Records the current status of the instance `task` in its template, found
// by `parent` among `all`: changes that element's `mask` (padding with "?"
// up to the instance's index) and queues it with TDB::update.  Does nothing
// for a task without a template in `all`.
void updateRecurrenceMask(std::vector<Task>& all, Task& task);
// The same among the loaded tasks of a selection; the template is edited
// there.
void updateRecurrenceMask(Selection& selection, Task& task);

// Adds the `nag` text to the footnotes when some other pending task is
// overdue or of higher priority than `task`, unless `task` is overdue
// itself, tagged "nonag", or `nag` is empty.  Loads the pending tasks, so
// the database must be locked.  Returns true when it nagged.
bool nag(Task& task);

#endif
