// The task database.
#include "TDB.h"

#include "Filter.h"
#include "Taskmod.h"

Location::Location(const std::string& p) : path(p) {}

TDB::TDB() = default;
TDB::~TDB() { unlock(); }
void TDB::clear() {}
void TDB::location(const std::string& path) { mLocations.push_back(Location(path)); }
void TDB::lock(bool lockFile) { mLock = lockFile; }
void TDB::unlock() { mAllOpenAndLocked = false; }
int TDB::load(std::vector<Task>& tasks, Filter&) { return static_cast<int>(tasks.size()); }
int TDB::loadPending(std::vector<Task>& tasks, Filter&) { return static_cast<int>(tasks.size()); }
int TDB::loadCompleted(std::vector<Task>& tasks, Filter&) { return static_cast<int>(tasks.size()); }
int TDB::nextId() { return mId++; }
std::string TDB::uuid(int id) const {
  auto i = mI2U.find(id);
  return i == mI2U.end() ? "" : i->second;
}
int TDB::id(const std::string& uuid) const {
  auto i = mU2I.find(uuid);
  return i == mU2I.end() ? 0 : i->second;
}
int TDB::openAndLock(const std::string&) { return -1; }
void TDB::add(const Task& task) { mNew.push_back(task); }
void TDB::update(const Task& task) { mModified.push_back(task); }
int TDB::commit() { return 0; }
int TDB::gc() { return 0; }
bool TDB::uuidAlreadyUsed(const std::string& uuid, const std::vector<Task>& tasks) const {
  for (const auto& t : tasks)
    if (t.get("uuid") == uuid) return true;
  return false;
}
void TDB::writeUndo(const Task&, int) {}
void TDB::writeUndo(const Task&, const Task&, int) {}
void TDB::undo() {}
void TDB::merge(const std::string&) {}
void TDB::readTaskmods(const std::vector<std::string>&, std::size_t, std::vector<Taskmod>&) {}
