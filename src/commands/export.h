// The export commands: the tasks that the command line's filter selects,
// written whole to the output text as CSV, YAML or iCalendar, for the user
// to redirect to a file.
//
// Each one locks the database, runs the recurrence pass, stores what it
// added and writes every selected task as that pass left it, in load order
// (pending, new, completed).  Recurring templates are left out of CSV and
// iCalendar; YAML keeps them.  Nothing is escaped, quoted or folded beyond
// the layouts below, and every line ends with a single line feed.  Each
// replaces `outs` with the file text, empties the header messages (so that
// nothing is printed above the file; footnotes stay) and returns 0.
#ifndef PLOVIK_EXPORT_H
#define PLOVIK_EXPORT_H

#include <string>

class Task;

// The quoted header line of the thirteen field names, then
// Task::composeCSV per task.
int handleExportCSV(std::string& outs);
// "%YAML 1.1", "---", Task::composeYAML per task, "...".
int handleExportYAML(std::string& outs);
// A VCALENDAR of one VTODO per task.
int handleExportiCal(std::string& outs);

// The VTODO lines of one task; `taskClass` is the CLASS value.  Times in
// UTC, as 20110704T093000Z.
std::string composeVTODO(const Task& task, const std::string& taskClass);

#endif
