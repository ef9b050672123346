// The listing commands `tags` and `projects`, which count the tasks per tag
// and per project in tables, and the helper commands for shell completion
// and scripts, which print plain lists of one item a line.
//
// None of them changes a task.  Those that read the database still lock,
// load, commit and unlock it; `_urgency` runs the recurrence pass first, so
// it may store new instances of recurring tasks.  Each replaces `outs` with
// its output and returns the command's status.
#ifndef PLOVIK_COMPLETION_H
#define PLOVIK_COMPLETION_H

#include <string>
#include <vector>

class Task;

// Tasks per tag / per project and priority, through the context's filter.
// 1 with "No tags." / "No projects." when there is nothing to count.
int handleTags(std::string& outs);
int handleProjects(std::string& outs);

// The distinct tags / non-empty projects of the pending tasks (all tasks
// with complete.all.tags / complete.all.projects), in byte order.
int handleCompletionTags(std::string& outs);
int handleCompletionProjects(std::string& outs);
// The IDs of the pending, waiting and recurring tasks, ascending.
int handleCompletionIDs(std::string& outs);
// The command words, custom reports and aliases not beginning with "_".
int handleCompletionCommands(std::string& outs);
// Every configuration key, in byte order.
int handleCompletionConfig(std::string& outs);
int handleCompletionVersion(std::string& outs);
// "task <id> urgency <score>" for each task of the command line's IDs.
int handleUrgency(std::string& outs);

#endif
