// Display of stored attribute values, and the comparison and description of
// two versions of one task, as the commands show them before asking to
// proceed.
#ifndef PLOVIK_DIFF_H
#define PLOVIK_DIFF_H

#include <string>

class Task;

// The display form of `value` as the attribute `name`: dates (stored as
// epoch seconds) in the `dateformat` form, any other value unchanged.
std::string renderAttribute(const std::string& name, const std::string& value);

// True when the versions differ in an attribute name or in the value of any
// attribute but "uuid".  The working-set ID is not compared.
bool taskDiff(const Task& before, const Task& after);

// One line per difference ("  - due will be deleted.\n", ... will be set
// to '...', ... will be changed from '...' to '...'), or the single line
// "  - No changes will be made.\n".
std::string taskDifferences(const Task& before, const Task& after);

#endif
