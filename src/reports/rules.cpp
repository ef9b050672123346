#include "rules.h"

#include "Color.h"
#include "Context.h"
#include "Task.h"

extern Context context;

void initializeColorRules() {}

void autoColorize(Task&, Color&) {}

std::string colorizeHeader(const std::string& input) { return input; }
std::string colorizeFootnote(const std::string& input) { return input; }
std::string colorizeDebug(const std::string& input) { return input; }
