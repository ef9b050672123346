// Carrying the changes written on the command line (the context's task, its
// +tags and -tags, and the substitution) over to one stored task.  The
// commands apply them in the order description, tags, attributes,
// substitution.
#ifndef PLOVIK_DELTA_H
#define PLOVIK_DELTA_H

#include <string>

class Task;

// The description words replace, are appended to, or are prepended to the
// task's description (joined by one blank).  1 when the command line had
// description words, else 0 and the task is left alone.
int deltaDescription(Task& task);
int deltaAppend(Task& task);
int deltaPrepend(Task& task);

// Adds the +tags, then removes the -tags; returns the number of tags
// handled, present or not.
int deltaTags(Task& task);

// Copies every other attribute of the command line: an empty value removes
// the attribute; "wait" also sets the status (waiting, or pending when
// emptied); "depends" adds IDs and removes negative ones.  Returns the
// number of attributes handled.  Dependency failures are thrown.
int deltaAttributes(Task& task);

// Reads a comma-separated list of task IDs: each leading integer n adds a
// dependency on task n, a negative one removes the dependency on task -n.
// The failures of Task::addDependency and Task::removeDependency are thrown.
void applyDependencies(Task& task, const std::string& list);

// Applies the substitution to the description and the annotations; always
// 1.  The loop guard's failure is thrown.
int deltaSubstitutions(Task& task);

#endif
