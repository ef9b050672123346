// The named pending tasks and their dependency facts, from one pass.
#include "NamedPending.h"

#include <algorithm>
#include <string_view>

#include "Context.h"
#include "DatabaseLock.h"
#include "dependency.h"
#include "Filter.h"
#include "Sequence.h"
#include "recur.h"

extern Context context;

NamedPending::NamedPending() {
  const Sequence& sequence = context.sequence;
  Filter& filter = context.filter;
  TDB& tdb = context.tdb;
  // Counts the tasks handed over while new ones are queued. With 3 stored and 2 queued, the counts
  // 0 to 2 are below 3 and those tasks are kept; the last two are not.
  std::size_t handed = 0;
  auto take = [&](const Task& task) {
    // The queued new tasks come after the stored ones; none of them counts
    // for the facts.
    if (tdb.getAllNew().empty() || handed++ < tdb.getAllPending().size()) keep(task);
    // Only named tasks that pass the filter are copied whole; keep() has already taken the facts
    // of the stored ones, named or not.
    if (std::find(sequence.begin(), sequence.end(), task.id) != sequence.end() &&
        (filter.empty() || filter.pass(task)))
      tasks.push_back(task);
  };
  {
    // The block ends the lock's life before applySequence runs, so an exception from there finds
    // the lock already gone.
    DatabaseLock lock;
    // Where the pass parsed the pending tasks, they are handed over in
    // place.
    handleRecurrence();
    // An empty filter, because the facts also need tasks that the context's filter would reject.
    Filter none;
    tdb.loadPendingEach(none, take);
    lock.commit();
  }
  Filter::applySequence(tasks, sequence);
}

// Packs the two texts into the current block and records where they lie. Stored holds a block
// index and offsets, not pointers, so it stays valid when mBlocks itself grows and moves its
// strings.
void NamedPending::keep(const Task& task) {
  const std::string& uuid = task.value("uuid");
  const std::string& description = task.value("description");
  const std::size_t size = uuid.size() + description.size();
  // Starts a new block when the rest of the last one is too short: with 10 bytes left and 44
  // needed, the 10 stay unused. A text longer than 256 KiB gets a block of its own size.
  if (mBlocks.empty() || mBlocks.back().capacity() - mBlocks.back().size() < size) {
    mBlocks.emplace_back();
    mBlocks.back().reserve(std::max<std::size_t>(256 * 1024, size));
  }
  std::string& block = mBlocks.back();
  // Must come before the appends, as the offset is the block's size until then. At size 100, a
  // 36-byte UUID starts at 100 and its description at 136.
  mStored.push_back(Stored{task.id, static_cast<std::uint32_t>(mBlocks.size() - 1),
                           static_cast<std::uint32_t>(block.size()),
                           static_cast<std::uint32_t>(uuid.size()),
                           static_cast<std::uint32_t>(description.size())});
  block += uuid;
  block += description;

  // The rest is needed only for a task that may block others or be blocked by them through its own
  // list.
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
    // The dependency database is one global setting, so this object must live just as long as the
    // computation that needs it.
    setDependencyDatabase(this);
  }
  ~DependentsDatabase() override { setDependencyDatabase(&context.tdb); }
  DependentsDatabase(const DependentsDatabase&) = delete;
  DependentsDatabase& operator=(const DependentsDatabase&) = delete;

  std::string uuid(int id) const override { return context.tdb.uuid(id); }
  int id(const std::string& uuid) const override { return context.tdb.id(uuid); }
  const std::vector<Task>& getAllPending() const override { return mDependents; }

 private:
  // A reference, not a copy: the vector must outlive this object.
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
    // The list is searched as text, so one pass over the stored tasks answers for the whole list
    // and keeps file order.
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

// The local object is used only through its constructor and destructor: the rules see mDependents
// while the return value is computed, and context.tdb is back afterwards, also after an exception.
double NamedPending::urgency(const Task& task) const {
  const DependentsDatabase dependents(mDependents);
  return task.urgency();
}
