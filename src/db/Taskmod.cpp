// Taskmod: one transaction of an undo log.
#include "Taskmod.h"

#include <cassert>

bool Taskmod::operator==(const Taskmod& other) const {
  // Record is an ordered map of attributes: map equality compares the names
  // and values; the working-set IDs take no part.
  return static_cast<const Record&>(after) == static_cast<const Record&>(other.after) &&
         static_cast<const Record&>(before) == static_cast<const Record&>(other.before) &&
         timestamp == other.timestamp;
}

void Taskmod::reset(int64_t t) {
  timestamp = t;
  bAfterSet = false;
  bBeforeSet = false;
}

std::string Taskmod::getUuid() const {
  if (!bAfterSet) throw std::string("Taskmod::getUuid(): Task object not initialized.");
  return after.get("uuid");
}

void Taskmod::setAfter(const Task& task) {
  after = task;
  bAfterSet = true;
}

void Taskmod::setBefore(const Task& task) {
  before = task;
  bBeforeSet = true;
}

std::string Taskmod::toString() const {
  assert(bAfterSet);
  std::string block = "time " + std::to_string(timestamp) + "\n";
  if (bBeforeSet) {
    block += "old ";
    before.composeF4(block);
  }
  block += "new ";
  after.composeF4(block);
  block += "---\n";
  return block;
}

std::string Taskmod::getTimeStr() const { return std::to_string(timestamp); }
