// The table stage of a custom report: the column vocabulary, the table
// filled from the loaded tasks, and the rendered output with its count line.
#ifndef PLOVIK_CUSTOMTABLE_H
#define PLOVIK_CUSTOMTABLE_H

#include <functional>
#include <map>
#include <string>
#include <vector>

class Table;
class Task;

// True for a name of the column vocabulary (exact, case-sensitive).
bool isReportColumn(const std::string& name);

// Hands each task of a report to the function it is given, in order.
using TaskSource = std::function<void(const std::function<void(const Task&)>&)>;

// Fills `table` with one row per task that `source` hands over and one
// column per name of `columns` (labels from `labels`, else the defaults),
// adds the sort keys and, when colour is on, the row colours.  The table
// keeps no task.  The columns and sort keys must be valid.
void buildCustomTable(Table& table, const std::string& report, const TaskSource& source,
                      const std::vector<std::string>& columns,
                      const std::map<std::string, std::string>& labels,
                      const std::vector<std::string>& sortKeys);
// The same over a list of task pointers.
void buildCustomTable(Table& table, const std::string& report,
                      const std::vector<const Task*>& tasks,
                      const std::vector<std::string>& columns,
                      const std::map<std::string, std::string>& labels,
                      const std::vector<std::string>& sortKeys);
// The same over a list of tasks.
void buildCustomTable(Table& table, const std::string& report, const std::vector<Task>& tasks,
                      const std::vector<std::string>& columns,
                      const std::map<std::string, std::string>& labels,
                      const std::vector<std::string>& sortKeys);

// The rendered table within the limits and the count line, or "No matches.";
// `status` becomes 0 or 1.
std::string renderCustomTable(Table& table, int rows, int lines, int& status);

#endif
