// The readers of the import command, one per kind of file.  Each takes the
// kept lines of the file (import.h), locks, stores and commits the database
// itself, and returns its report text.  importown.cpp reads what the program
// itself writes (its CSV exports in three layouts, its YAML export, lines of
// `add` arguments); importforeign.cpp reads todo.sh 2.x lists, plain text
// and CSV files with any header.
#ifndef PLOVIK_IMPORTREADERS_H
#define PLOVIK_IMPORTREADERS_H

#include <string>
#include <vector>

class Task;

std::string importPlovik_1_4_3(const std::vector<std::string>& lines);
std::string importPlovik_1_5_0(const std::vector<std::string>& lines);
std::string importPlovik_1_6_0(const std::vector<std::string>& lines);
std::string importYAML(const std::vector<std::string>& lines);
std::string importPlovikCmdLine(const std::vector<std::string>& lines);
std::string importTodoSh_2_0(const std::vector<std::string>& lines);
std::string importText(const std::vector<std::string>& lines);
std::string importCSV(const std::vector<std::string>& lines);

// The import defaults: an entry time of now when there is none, pending
// status, and the configured default project and priority where the task
// has none.  Throws for an invalid `default.priority`.
void decorateTask(Task& task);

// Runs the command-line grammar over `words` (which begin with "add") as for
// the add command: the context's task then holds the description, the
// attributes and the tags of the words.  Throws the grammar's message.
void parseAddArguments(const std::vector<std::string>& words);

// What the add command (or, for a `completed` task, the log command) makes
// of the task that the grammar built and the import defaults completed: the
// status that due, recur and wait call for, dependencies turned from IDs into
// uuids, and add's checks.  Throws add's (or log's) message where it would
// refuse the task.
void completeAsAdd(Task& task, bool completed);

#endif
