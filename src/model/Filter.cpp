#include "Filter.h"

#include "Record.h"
#include "Sequence.h"
#include "Task.h"

struct Filter::Compiled {};

namespace {
bool (*gIsWriteCommand)() = nullptr;
}

bool Filter::pass(const Record&) const { return true; }

void Filter::applySequence(std::vector<Task>&, const Sequence&) {}

void Filter::checkSequence(const std::vector<int>&, const Sequence&) {}

void Filter::setWriteCommandTest(bool (*isWriteCommand)()) { gIsWriteCommand = isWriteCommand; }

bool Filter::isWriteCommand() { return gIsWriteCommand && gIsWriteCommand(); }

bool Att::match(const Att&) const { return true; }

bool Att::validNameValue(std::string&, std::string&, std::string&) { return true; }

bool Att::validNameValue(const std::string& name, const std::string& mod,
                         const std::string& value) {
  std::string n = name, m = mod, v = value;
  return validNameValue(n, m, v);
}
