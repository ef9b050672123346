#include "Hooks.h"

bool Hooks::trigger(const std::string&) { return true; }
bool Hooks::trigger(const std::string&, std::vector<Task>&) { return true; }
bool Hooks::trigger(const std::string&, Task&) { return true; }
bool Hooks::trigger(const std::string&, const std::string&, std::string&) { return true; }
