// The selection of the most pressing tasks: at most `next` tasks per
// project, taken in a fixed order of urgency classes.
#ifndef PLOVIK_NEXT_H
#define PLOVIK_NEXT_H

#include <vector>

class Task;

// Replaces `tasks` with the selected copies, in the order they were taken:
// due within seven days, then due and H, H, due and M, M, due and L, L, due
// without priority, then any task; one ID is taken once.
void gatherNextTasks(std::vector<Task>& tasks);

#endif
