// The info report: one two-column table per task named by ID, with every
// fact stored about it (description and annotations, status, project,
// priority, dependencies both ways, recurrence, dates, tags, UUID, age,
// colours and urgency).
#ifndef PLOVIK_INFO_H
#define PLOVIK_INFO_H

#include <string>

// Shows the pending tasks that pass the context's filter and whose IDs the
// context's sequence names, in ID order.  Returns 0, or 1 after
// "No matches.".  An ID without a task throws "Task <id> not found.".
int handleInfo(std::string& outs);

#endif
