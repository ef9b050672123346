#include "diff.h"

#include "Task.h"

std::string renderAttribute(const std::string&, const std::string& value) { return value; }

bool taskDiff(const Task&, const Task&) { return false; }

std::string taskDifferences(const Task&, const Task&) { return "  - No changes will be made.\n"; }
