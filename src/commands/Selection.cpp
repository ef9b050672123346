#include "Selection.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "Context.h"
#include "DatabaseLock.h"
#include "dependency.h"
#include "Filter.h"
#include "Sequence.h"
#include "recur.h"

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

NamedPending::NamedPending() {
  const Sequence& sequence = context.sequence;
  Filter& filter = context.filter;
  TDB& tdb = context.tdb;
  std::size_t handed = 0;
  auto take = [&](const Task& task) {
    // The queued new tasks come after the stored ones; none of them counts
    // for the facts.
    if (tdb.getAllNew().empty() || handed++ < tdb.getAllPending().size()) keep(task);
    if (std::find(sequence.begin(), sequence.end(), task.id) != sequence.end() &&
        (filter.empty() || filter.pass(task)))
      tasks.push_back(task);
  };
  {
    DatabaseLock lock;
    // The pass parses every pending task; where no template is stored or
    // queued it has nothing to do.  After it, the tasks it parsed are
    // handed over in place.
    bool templates = tdb.pendingMayHoldTemplates();
    for (const Task& task : tdb.getAllNew())
      if (task.value("status") == "recurring") templates = true;
    if (templates) handleRecurrence();
    Filter none;
    tdb.loadPendingEach(none, take);
    lock.commit();
  }
  Filter::applySequence(tasks, sequence);
}

void NamedPending::keep(const Task& task) {
  const std::string& uuid = task.value("uuid");
  const std::string& description = task.value("description");
  const std::size_t size = uuid.size() + description.size();
  if (mBlocks.empty() || mBlocks.back().capacity() - mBlocks.back().size() < size) {
    mBlocks.emplace_back();
    mBlocks.back().reserve(std::max<std::size_t>(256 * 1024, size));
  }
  std::string& block = mBlocks.back();
  mStored.push_back(Stored{task.id, static_cast<std::uint32_t>(mBlocks.size() - 1),
                           static_cast<std::uint32_t>(block.size()),
                           static_cast<std::uint32_t>(uuid.size()),
                           static_cast<std::uint32_t>(description.size())});
  block += uuid;
  block += description;

  if (task.find("depends") == task.end()) return;
  Task dependent;
  dependent.id = task.id;
  for (const char* name : {"depends", "description", "status", "uuid"}) {
    auto att = task.find(name);
    if (att != task.end()) dependent.insert(*att);
  }
  mDependents.push_back(std::move(dependent));
}

namespace {

std::string taskLine(int id, const std::string& description) {
  return std::to_string(id) + " " + description + "\n";
}

// The rules' database while an urgency is computed: the stored pending
// tasks with "depends" stand for all of them, since the others block none.
class DependentsDatabase final : public DependencyDatabase {
 public:
  explicit DependentsDatabase(const std::vector<Task>& dependents) : mDependents(dependents) {
    setDependencyDatabase(this);
  }
  ~DependentsDatabase() override { setDependencyDatabase(&context.tdb); }
  DependentsDatabase(const DependentsDatabase&) = delete;
  DependentsDatabase& operator=(const DependentsDatabase&) = delete;

  std::string uuid(int id) const override { return context.tdb.uuid(id); }
  int id(const std::string& uuid) const override { return context.tdb.id(uuid); }
  const std::vector<Task>& getAllPending() const override { return mDependents; }

 private:
  const std::vector<Task>& mDependents;
};

}  // namespace

std::string NamedPending::blockedBy(const Task& task) const {
  const std::string& depends = task.value("depends");
  std::string lines;
  if (depends.empty()) return lines;
  for (const Stored& other : mStored) {
    const char* texts = mBlocks[other.block].data() + other.offset;
    const std::string_view uuid(texts, other.uuidLength);
    if (!uuid.empty() && depends.find(uuid) != std::string::npos)
      lines += taskLine(other.id, std::string(texts + other.uuidLength, other.descriptionLength));
  }
  return lines;
}

std::string NamedPending::blocking(const Task& task) const {
  const std::string& uuid = task.value("uuid");
  std::string lines;
  if (uuid.empty()) return lines;
  for (const Task& other : mDependents)
    if (!other.value("uuid").empty() && other.value("depends").find(uuid) != std::string::npos)
      lines += taskLine(other.id, other.value("description"));
  return lines;
}

double NamedPending::urgency(const Task& task) const {
  const DependentsDatabase dependents(mDependents);
  return task.urgency();
}
