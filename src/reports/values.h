// The texts that reports show for a task's due date and for its description
// with its annotations.  Neither function changes the task, the
// configuration or the database.
#ifndef PLOVIK_VALUES_H
#define PLOVIK_VALUES_H

#include <ctime>
#include <string>
#include <string_view>

#include "Task.h"

// Stored times are decimal epoch seconds read with the rules of strtol and
// truncated to a signed 32-bit value, as the data files have always held.
time_t storedEpoch(std::string_view text);

// The due date written with `format`; "" when the task has no due date.
std::string getDueDate(const Task& task, const std::string& format);
// The format in which report `report` writes due dates:
// report.<report>.dateformat, else dateformat.report, else dateformat.
std::string dueDateFormat(const std::string& report);

// The description, decorated with the annotations in the style that the
// report `report` asks for (report.<report>.annotations, else annotations;
// always "full" for "info"):
//   "none"    "+" and the description, no annotation
//   "sparse"  the last annotation only, "+" in front when there are more
//   other     every annotation, each on a line of its own
// An annotation's line is "\n", its date (dateformat.annotation, else
// dateformat), a blank and its text.  No annotation: the description alone.
std::string getFullDescription(Task& task, const std::string& report);

// getFullDescription for many tasks of one report: the settings are read
// once, when the first annotated task needs them, and reused.
class DescriptionFormat {
 public:
  explicit DescriptionFormat(const std::string& report);
  std::string format(const Task& task);
  // Appends to `out` the decorated `description` of a task whose annotations
  // are [first, last), in attribute-name order.
  void append(std::string& out, const std::string& description, Task::const_iterator first,
              Task::const_iterator last);

 private:
  std::string mReport;
  bool mResolved = false;
  std::string mStyle;
  std::string mDateFormat;
};

#endif
