#include "Selection.h"

// Placeholder bodies until the context holds the database.
Selection::Selection(const Sequence&) {}
std::vector<std::size_t> Selection::family(const Task&) const { return {}; }
std::vector<std::size_t> Selection::relatives(const std::string&) const { return {}; }
void Selection::changed(std::size_t, const Task&) {}
