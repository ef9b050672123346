#include "Selection.h"

#include <algorithm>
#include <unordered_map>

#include "Context.h"
#include "Filter.h"
#include "Sequence.h"

extern Context context;

namespace {

// An ID named twice is one task to change: the IDs are checked once each,
// a missing one named once in the order typed.
void checkNamed(const std::vector<int>& kept, const Sequence& sequence) {
  Sequence once;
  std::set<int> seen;
  for (int id : sequence)
    if (seen.insert(id).second) once.push_back(id);
  Filter::checkSequence(kept, once);
}

}  // namespace

Selection::Selection(const Sequence& sequence) {
  TDB& tdb = context.tdb;
  PendingView& pending = tdb.pendingView();
  // In file order, once each.
  const std::set<int> named(sequence.begin(), sequence.end());
  std::vector<int> kept;

  if (tdb.getAllNew().empty() && !context.task.has("depends")) {
    // The named tasks alone; the others are read at the first look at one.
    // The files are read now all the same, and a damaged line throws here.
    pending.read();
    mPartial = true;
    for (int id : named) {
      const Task* task = pending.task(id);
      if (!task) continue;
      mNamed.emplace(static_cast<std::size_t>(id) - 1, task);
      tasks.push_back(*task);
      kept.push_back(id);
    }
    checkNamed(kept, sequence);
    return;
  }

  // The commands that select tasks change some of them.
  const std::vector<Task>& stored = pending.tasks();
  if (context.tdb.getAllNew().empty()) {
    mLoaded = &stored;
  } else {
    Filter none;
    context.tdb.loadPending(mCopy, none);
    mLoaded = &mCopy;
  }

  // The named IDs; the tasks are then taken in file order.
  for (const Task& task : *mLoaded) {
    if (!named.count(task.id)) continue;
    tasks.push_back(task);
    kept.push_back(task.id);
  }

  checkNamed(kept, sequence);
}

void Selection::loadAll() const {
  if (!mPartial) return;
  mPartial = false;
  mNamed.clear();
  // No task is queued as new: the stored list is the whole list.
  mLoaded = &context.tdb.pendingView().tasks();
}

std::size_t Selection::size() const {
  return mPartial ? context.tdb.pendingView().size() : mLoaded->size();
}

const Task& Selection::operator[](std::size_t index) const {
  auto edited = mEdited.find(index);
  if (edited != mEdited.end()) return edited->second;
  if (mPartial) {
    auto named = mNamed.find(index);
    if (named != mNamed.end()) return *named->second;
    loadAll();
  }
  return (*mLoaded)[index];
}

Task& Selection::edit(std::size_t index) {
  auto edited = mEdited.find(index);
  if (edited == mEdited.end()) edited = mEdited.emplace(index, (*this)[index]).first;
  return edited->second;
}

void Selection::index() const {
  if (mIndexed) return;
  loadAll();
  mIndexed = true;
  // IDs and UUIDs as loaded; parents as they stand now, since changed()
  // keeps them up only from here on.
  for (std::size_t i = 0; i < mLoaded->size(); ++i) {
    const Task& loaded = (*mLoaded)[i];
    mById.emplace(loaded.id, i);
    mByUuid[loaded.value("uuid")].push_back(i);
    const std::string& parent = (*this)[i].value("parent");
    if (!parent.empty()) mByParent[parent].insert(i);
  }
}

std::size_t Selection::find(const std::string& uuid) const {
  index();
  auto found = mByUuid.find(uuid);
  return found == mByUuid.end() ? size() : found->second.front();
}

std::vector<std::size_t> Selection::relatives(const std::string& parent) const {
  std::vector<std::size_t> members;
  if (parent.empty()) return members;
  index();

  auto children = mByParent.find(parent);
  if (children != mByParent.end())
    members.insert(members.end(), children->second.begin(), children->second.end());

  auto templates = mByUuid.find(parent);
  if (templates != mByUuid.end())
    members.insert(members.end(), templates->second.begin(), templates->second.end());

  std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
  return members;
}

std::vector<std::size_t> Selection::family(const Task& selected) const {
  // A task outside any recurrence is its own family, at its ID's position.
  if (mPartial && selected.get("parent").empty() && selected.id >= 1 &&
      mNamed.count(static_cast<std::size_t>(selected.id) - 1))
    return {static_cast<std::size_t>(selected.id) - 1};
  std::vector<std::size_t> members = relatives(selected.get("parent"));
  index();

  auto own = mById.find(selected.id);
  if (own != mById.end()) {
    auto at = std::lower_bound(members.begin(), members.end(), own->second);
    if (at == members.end() || *at != own->second) members.insert(at, own->second);
  }
  return members;
}

void Selection::changed(std::size_t index, const Task& before) {
  // Before the lookups are made there is nothing to keep up.
  if (!mIndexed) return;
  const std::string was = before.get("parent");
  const std::string now = (*this)[index].get("parent");
  if (was == now) return;

  if (!was.empty()) {
    auto group = mByParent.find(was);
    if (group != mByParent.end()) {
      group->second.erase(index);
      if (group->second.empty()) mByParent.erase(group);
    }
  }
  if (!now.empty()) mByParent[now].insert(index);
}
