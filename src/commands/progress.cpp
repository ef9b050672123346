#include "progress.h"

// Placeholder bodies until the context holds the database.
std::string onProjectChange(const Task&, bool) { return ""; }
std::string onProjectChange(const Task&, const Task&) { return ""; }
std::string ProjectProgress::message(const Task&, bool) { return ""; }
std::string ProjectProgress::message(const Task&, const Task&) { return ""; }
void ProjectProgress::catchUp() {}
