/*
 * Builds the two usage texts. The short one is a table of the built-in commands, followed by a row
 * for each custom report and a pointer to the manual pages; the long one calls it and appends a
 * fixed block of help on IDs, tags, attributes and shell quoting. Both return 0 and replace what
 * outs held. Only the long one fires hooks, and its first hook can stop it before any text is
 * made, in which case outs stays as it was.
 */
#include "report.h"

#include <vector>

#include "Context.h"
#include "Table.h"
#include "auto.h"

extern Context context;

namespace {

struct UsageRow {
  const char* synopsis;
  const char* description;
};

// Rows print in this order. Synopses go into a column of minimum width, so the longest one sets
// that column's width and takes room from the descriptions. Where a text is split over lines the
// literals join with nothing in between: the space has to be written, as after "optional, and ".
const UsageRow kUsage[] = {
    {"plovik add [tags] [attrs] desc...", "Adds a new task."},
    {"plovik log [tags] [attrs] desc...", "Adds a new task that is already completed."},
    {"plovik append ID [tags] [attrs] desc...", "Appends more description to an existing task."},
    {"plovik prepend ID [tags] [attrs] desc...",
     "Prepends more description to an existing task."},
    {"plovik annotate ID desc...", "Adds an annotation to an existing task."},
    {"plovik denotate ID desc...", "Deletes an annotation of an existing task."},
    {"plovik ID [tags] [attrs] [desc...]", "Modifies the existing task with provided arguments."},
    {"plovik ID /from/to/g",
     "Performs substitution on the task description and annotations.  The 'g' is optional, and "
     "causes substitutions for all matching text, not just the first occurrence."},
    {"plovik ID", "Specifying an ID without a command invokes the 'info' command."},
    {"plovik edit ID",
     "Launches an editor to let you modify all aspects of a task directly, therefore it is to be "
     "used carefully."},
    {"plovik undo", "Reverts the most recent action."},
    {"plovik shell", "Launches an interactive shell."},
    {"plovik duplicate ID [tags] [attrs] [desc...]",
     "Duplicates the specified task, and allows modifications."},
    {"plovik delete ID", "Deletes the specified task."},
    {"plovik info ID", "Shows all data, metadata for specified task."},
    {"plovik start ID", "Marks specified task as started."},
    {"plovik stop ID", "Removes the 'start' time from a task."},
    {"plovik done ID [tags] [attrs] [desc...]", "Marks the specified task as completed."},
    {"plovik projects", "Shows a list of all project names used, and how many tasks are in each."},
    {"plovik tags", "Shows a list of all tags used."},
    {"plovik summary", "Shows a report of task status by project."},
    {"plovik timesheet [weeks]", "Shows a weekly report of tasks completed and started."},
    {"plovik history", "Shows a report of task history, by month.  Alias to history.monthly."},
    {"plovik history.annual", "Shows a report of task history, by year."},
    {"plovik ghistory",
     "Shows a graphical report of task history, by month.  Alias to ghistory.monthly."},
    {"plovik ghistory.annual", "Shows a graphical report of task history, by year."},
    {"plovik calendar [due|month year|year]", "Shows a calendar, with due tasks marked."},
    {"plovik stats", "Shows task database statistics."},
    {"plovik import", "Imports tasks from a variety of formats."},
    {"plovik export", "Lists all tasks in CSV format.  Alias to export.csv"},
    {"plovik merge URL", "Merges the specified undo.data file with the local data files."},
    {"plovik push URL", "Pushes the local undo.data files to the URL."},
    {"plovik export.ical", "Lists all tasks in iCalendar format."},
    {"plovik color [sample | legend]",
     "Displays all possible colors, a named sample, or a legend containing all currently defined "
     "colors."},
    {"plovik version", "Shows the plovik version number."},
    {"plovik show [all | substring]",
     "Shows the entire plovik configuration variables or the ones containing substring."},
    {"plovik config [name [value | '']]",
     "Add, modify and remove settings in the plovik configuration."},
    {"plovik help", "Shows the long usage text."},
};

// Printed exactly as laid out here, outside the table, so lines do not adapt to the context's
// width and the columns are aligned by hand with spaces. It is appended as plain text and not used
// as a format, so the lone % needs no doubling. A backslash meant for the reader is written twice.
const char kLongHelp[] =
    "ID is the numeric identifier displayed by the 'plovik list' command. "
    "You can specify multiple IDs for plovik commands, and multiple tasks "
    "will be affected.  To specify multiple IDs make sure you use one "
    "of these forms:\n"
    "  plovik delete 1,2,3\n"
    "  plovik info 1-3\n"
    "  plovik pri:H 1,2-5,19\n"
    "\n"
    "Tags are arbitrary words, any quantity:\n"
    "  +tag               The + means add the tag\n"
    "  -tag               The - means remove the tag\n"
    "\n"
    "Attributes are:\n"
    "  project:           Project name\n"
    "  priority:          Priority\n"
    "  due:               Due date\n"
    "  recur:             Recurrence frequency\n"
    "  until:             Recurrence end date\n"
    "  fg:                Foreground color\n"
    "  bg:                Background color\n"
    "  limit:             Desired number of rows in report, or 'page'\n"
    "  wait:              Date until task becomes pending\n"
    "\n"
    "Attribute modifiers improve filters.  Supported modifiers are:\n"
    "  before     (synonyms under, below)\n"
    "  after      (synonyms over, above)\n"
    "  none\n"
    "  any\n"
    "  is         (synonym equals)\n"
    "  isnt       (synonym not)\n"
    "  has        (synonym contain)\n"
    "  hasnt\n"
    "  startswith (synonym left)\n"
    "  endswith   (synonym right)\n"
    "  word\n"
    "  noword\n"
    "\n"
    "  For example:\n"
    "    plovik list due.before:eom priority.not:L\n"
    "\n"
    "The default .plovikrc file can be overridden with:\n"
    "  plovik rc:<alternate file> ...\n"
    "\n"
    "The values in .plovikrc (or alternate) can be overridden with:\n"
    "  plovik ... rc.<name>:<value>\n"
    "\n"
    "Any command or attribute name may be abbreviated if still unique:\n"
    "  plovik list project:Home\n"
    "  plovik li       pro:Home\n"
    "\n"
    "Some task descriptions need to be escaped because of the shell:\n"
    "  plovik add \"quoted ' quote\"\n"
    "  plovik add escaped \\' quote\n"
    "\n"
    "The argument -- tells plovik to treat all other args as description.\n"
    "  plovik add -- project:Home needs scheduling\n"
    "\n"
    "Many characters have special meaning to the shell, including:\n"
    "  $ ! ' \" ( ) ; \\ ` * ? { } [ ] < > | & % # ~\n"
    "\n";

}  // namespace

int shortUsage(std::string& outs) {
  Table table;
  // The headers are single spaces: the columns exist for alignment and show no titles.
  table.addColumn(" ");
  table.addColumn(" ");
  table.addColumn(" ");
  table.setColumnJustification(0, Table::left);
  table.setColumnJustification(1, Table::left);
  table.setColumnJustification(2, Table::left);
  table.setColumnWidth(0, Table::minimum);
  table.setColumnWidth(1, Table::minimum);
  // Only the descriptions give way: the first two columns take what their text needs, and this one
  // gets what is left of the table width.
  table.setColumnWidth(2, Table::flexible);
  table.setTableWidth(context.getWidth());

  // This row has no description. The later rows leave column 0 unset, so the synopses line up
  // under the word "plovik" rather than under "Usage:".
  int row = table.addRow();
  table.addCell(row, 0, "Usage:");
  table.addCell(row, 1, "plovik");

  for (const auto& usage : kUsage) {
    row = table.addRow();
    table.addCell(row, 1, usage.synopsis);
    table.addCell(row, 2, usage.description);
  }

  std::vector<std::string> reports;
  // Custom reports come after the fixed commands, in the order this call delivers them; with none,
  // the table ends with the last row of kUsage.
  context.cmd.allCustomReports(reports);
  for (const auto& report : reports) {
    row = table.addRow();
    table.addCell(row, 1, "plovik " + report + " [tags] [attrs] desc...");
    // The key is built from the report's name: a report called list reads report.list.description.
    // An empty description is replaced, so the cell still says something.
    std::string description = context.config.get("report." + report + ".description");
    if (description.empty()) description = "(missing description)";
    table.addCell(row, 2, description);
  }

  // PACKAGE_URL sits between string literals and is joined to them at compile time, so it has to
  // be a macro for a string literal.
  outs = table.render() + "\n" +
         "Documentation for plovik can be found using 'man plovik', "
         "'man plovikrc', 'man plovik-tutorial', 'man plovik-color', 'man plovik-faq' "
         "or at " PACKAGE_URL "\n\n";
  return 0;
}

int longUsage(std::string& outs) {
  // A refusal by the hook still counts as success: the status is 0, the same as after a full run.
  if (!context.hooks.trigger("pre-usage-command")) return 0;

  std::string usage;
  // The return value is dropped because shortUsage() has no result but 0.
  shortUsage(usage);
  outs = usage + kLongHelp;

  context.hooks.trigger("post-usage-command");
  return 0;
}
