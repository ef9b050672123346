#include "recur.h"

#include "Context.h"
#include "Task.h"

extern Context context;

void handleRecurrence() {}

bool generateDueDates(Task&, std::vector<Date>&) { return true; }

Date getNextRecurrence(Date& current, std::string&) { return current; }

void updateRecurrenceMask(std::vector<Task>&, Task&) {}

int getDueState(const std::string&) { return dueNone; }

bool nag(Task&) { return false; }
