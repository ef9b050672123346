// The task database.
//
// Implementation details: the data files are held open (and locked) from
// lock to unlock.  Reading takes a whole file in one read and splits it into
// lines; the scan of PendingView maps a locked file instead (StoredText).
// Garbage collection, which runs before every report, first scans
// the raw lines of the pending files and parses them only when a line may
// need work (or only the parser can tell) (gc.cpp).  Every write goes
// through applyChanges (datafiles.cpp).
#include "TDB.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string_view>

#include "Context.h"
#include "Directory.h"
#include "Filter.h"
#include "Path.h"
#include "Timer.h"
#include "datafiles.h"
#include "journal.h"
#include "storedline.h"
#include "tasklines.h"
#include "util.h"

extern Context context;

Location::Location(const std::string& p) : path(p) {}

TDB::TDB() = default;

TDB::~TDB() { unlock(); }

void TDB::clear() {
  unlock();
  mLocations.clear();
  mLock = true;
  mAllOpenAndLocked = false;
  mId = 1;
  forgetTasks();
}

void TDB::dropStoredLines() {
  // Given back, not only emptied: the text is as large as the file.
  std::string().swap(mPendingText);
  std::vector<StoredLine>().swap(mStoredLine);
}

void TDB::forgetTasks() {
  mView.forget();
  mCompletedSearch.forget();
  dropStoredLines();
  mPending.clear();
  mPendingOrigin.clear();
  mNew.clear();
  mCompleted.clear();
  mModified.clear();
  mPendingLoaded = false;
  mCompletedLoaded = false;
  mUuids.clear();
  mUuidsCurrent = true;
  mUuidsScanned = false;
}

void TDB::location(const std::string& path) {
  Directory d(path);
  if (!d.exists() || !d.readable() || !d.writable())
    throw std::string("Data location '" + path +
                      "' does not exist, or is not readable and writable.");
  mLocations.push_back(Location(d.data));
}

// ---- Locking ----

void TDB::lock(bool lockFile) {
  if (!context.hooks.trigger("pre-file-lock")) return;

  // Files still open from an earlier lock would refuse our own new lock.
  unlock();

  mLock = lockFile;
  forgetTasks();

  try {
    for (auto& location : mLocations) {
      openLocation(location);
      recoverJournal(location, mLock);
    }
  } catch (...) {
    for (auto& location : mLocations) closeLocation(location);
    throw;
  }

  mAllOpenAndLocked = true;
  context.hooks.trigger("post-file-lock");
}

void TDB::unlock() {
  dropStoredLines();
  for (auto& location : mLocations) closeLocation(location);
  mAllOpenAndLocked = false;
}

// ---- Loading ----

void TDB::readTaskText(int fd, const std::string& file, std::string& text) const {
  text.clear();
  bool ok;
  if (fd >= 0) {
    ok = readAll(fd, text);
  } else {
    // Not locked: read by name; a file that is not there holds no tasks.
    ok = readFileByName(file, text) || errno == ENOENT;
  }
  if (!ok) throw std::string("Could not read '" + file + "'.");
}

void TDB::readTaskText(int fd, const std::string& file, StoredText& text) const {
  if (mLock && fd >= 0 && text.map(fd, file)) return;
  readTaskText(fd, file, text.copy());
}

void TDB::parseTaskLine(Task& task, std::string_view line, int lineNumber,
                        const std::string& file, bool* composed) {
  try {
    // A line in the stored form is read in place; the task parser, with
    // the older forms, gets a copy of any other.
    try {
      task.Record::parse(line, composed);
    } catch (const std::string&) {
      if (composed) *composed = false;
      task.parse(std::string(line));
    }
  } catch (const std::string& error) {
    const std::string where = " in " + file + " at line " + std::to_string(lineNumber);
    if (const char* damage = lineDamage(line))
      throw std::string("Damaged task line (") + damage + ")" + where;
    throw error + where;
  }
}

void TDB::parseTaskText(const std::string& text, const std::string& file, std::size_t origin,
                        bool pending, bool keepLines) {
  std::vector<Task>& tasks = pending ? mPending : mCompleted;
  const size_t lines = lineCount(text);
  tasks.reserve(tasks.size() + lines);
  if (pending) mPendingOrigin.reserve(tasks.capacity());

  if (pending) mIds.reserve(lines);
  // Offsets are kept in 32 bits.
  keepLines = keepLines && text.size() <= UINT32_MAX;
  if (keepLines) mStoredLine.reserve(tasks.capacity());

  forEachTaskLine(text, [&](std::string_view line, int lineNumber) {
    tasks.emplace_back();
    Task& task = tasks.back();
    bool composed = false;
    try {
      parseTaskLine(task, line, lineNumber, file, keepLines ? &composed : nullptr);
    } catch (...) {
      tasks.pop_back();
      throw;
    }
    if (keepLines) {
      mStoredLine.resize(tasks.size());
      if (composed)
        mStoredLine.back() = {static_cast<std::uint32_t>(line.data() - text.data()),
                              static_cast<std::uint32_t>(line.size())};
    }
    if (pending) {
      task.id = mId++;
      mIds.record(task.id, task.value("uuid"));
      mPendingOrigin.push_back(origin);
    } else {
      task.id = 0;
    }
    return true;
  });
}

void TDB::ensurePendingLoaded(const std::vector<std::string>* texts, bool keepLines) {
  if (mPendingLoaded) return;
  mPending.clear();
  mPendingOrigin.clear();
  dropStoredLines();
  uuidsChanged();
  mId = 1;
  std::string text;
  std::vector<std::string> unscanned;
  mView.takeUnscannedTexts(unscanned);
  for (size_t i = 0; i < mLocations.size(); ++i) {
    const std::string file = mLocations[i].path + "/" + kPendingName;
    if (!texts) {
      // A scan that gave up may have read the file under this lock already.
      if (i < unscanned.size())
        text.swap(unscanned[i]);
      else
        readTaskText(mLocations[i].pending, file, text);
    }
    const bool keep = keepLines && !texts && i == 0;
    parseTaskText(texts ? (*texts)[i] : text, file, i, true, keep);
    if (keep) mPendingText.swap(text);
  }
  mPendingLoaded = true;
}

void TDB::readPending(bool keepLines) {
  ensurePendingLoaded(nullptr, keepLines);
  int next = mId;
  for (auto& task : mNew) task.id = next++;
}

void TDB::readCompleted() {
  if (mCompletedLoaded) return;
  mCompleted.clear();
  uuidsChanged();
  std::string text;
  for (size_t i = 0; i < mLocations.size(); ++i) {
    const std::string file = mLocations[i].path + "/" + kCompletedName;
    readTaskText(mLocations[i].completed, file, text);
    parseTaskText(text, file, i, false);
  }
  mCompletedLoaded = true;
}

const std::vector<Task>& TDB::pending() {
  Timer timer("TDB::loadPending");
  readPending();
  return mPending;
}

const std::vector<Task>& TDB::completed() {
  Timer timer("TDB::loadCompleted");
  readCompleted();
  return mCompleted;
}

int TDB::loadPending(std::vector<Task>& tasks, Filter& filter) {
  Timer timer("TDB::loadPending");
  readPending();

  const bool all = filter.empty();
  if (all) tasks.reserve(tasks.size() + mPending.size() + mNew.size());
  for (const auto& task : mPending)
    if (all || filter.pass(task)) tasks.push_back(task);
  for (const auto& task : mNew)
    if (all || filter.pass(task)) tasks.push_back(task);
  return static_cast<int>(tasks.size());
}

int TDB::loadCompleted(std::vector<Task>& tasks, Filter& filter) {
  Timer timer("TDB::loadCompleted");
  readCompleted();

  const bool all = filter.empty();
  if (all) tasks.reserve(tasks.size() + mCompleted.size());
  for (const auto& task : mCompleted)
    if (all || filter.pass(task)) tasks.push_back(task);
  return static_cast<int>(tasks.size());
}

bool TDB::pendingOnly(const Filter& filter) {
  int statusTerms = 0;
  int pendingTerms = 0;
  for (const auto& term : filter) {
    if (term.name() != "status") continue;
    ++statusTerms;
    if (term.mod().empty() && (term.value() == "pending" || term.value() == "waiting"))
      ++pendingTerms;
  }
  return statusTerms > 0 && statusTerms == pendingTerms;
}

int TDB::load(std::vector<Task>& tasks, Filter& filter) {
  loadPending(tasks, filter);
  if (pendingOnly(filter))
    context.debug("load optimization short circuit");
  else
    loadCompleted(tasks, filter);
  return static_cast<int>(tasks.size());
}

int TDB::loadInPlace(std::vector<const Task*>& tasks, Filter& filter) {
  const bool all = filter.empty();
  auto take = [&](const std::vector<Task>& list) {
    for (const auto& task : list)
      if (all || filter.pass(task)) tasks.push_back(&task);
  };
  {
    Timer timer("TDB::loadPending");
    readPending();
    take(mPending);
    take(mNew);
  }
  if (pendingOnly(filter)) {
    context.debug("load optimization short circuit");
  } else {
    Timer timer("TDB::loadCompleted");
    readCompleted();
    take(mCompleted);
  }
  return static_cast<int>(tasks.size());
}

namespace {

// Hands on the tasks that pass a filter, and counts them.
class Offer {
 public:
  Offer(Filter& filter, const std::function<void(const Task&)>& each)
      : mFilter(filter), mAll(filter.empty()), mEach(each) {}
  void operator()(const Task& task) {
    if (!mAll && !mFilter.pass(task)) return;
    mEach(task);
    ++count;
  }
  int count = 0;

 private:
  Filter& mFilter;
  const bool mAll;
  const std::function<void(const Task&)>& mEach;
};

}  // namespace

int TDB::loadPendingEach(Filter& filter, const std::function<void(const Task&)>& each) {
  Offer offer(filter, each);
  {
    Timer timer("TDB::loadPending");
    if (mView.scanned() && mNew.empty()) {
      // The ID maps take what a parse would record; then the view lets go
      // of the scan, so that the IDs are looked up in the maps, and the
      // lines are read from its texts, taken over until the last task.
      const size_t count = mView.scannedCount();
      const std::vector<StoredFacts>& facts = mView.scannedFacts();
      mIds.reserve(count);
      for (size_t i = 0; i < count; ++i) mIds.record(static_cast<int>(i) + 1, facts[i].uuid);
      std::vector<StoredText> texts;
      texts.swap(mView.mScannedTexts);
      std::vector<PendingView::ScannedLine> lines;
      lines.swap(mView.mScannedLines);
      mView.forget();
      // One task at a time, none kept: a parsed task is many times the
      // size of its line.
      Task task;
      for (size_t i = 0; i < count; ++i) {
        const auto& place = lines[i];
        parseTaskLine(task, texts[place.location].view().substr(place.offset, place.length),
                      place.lineNumber, mLocations[place.location].path + "/" + kPendingName,
                      nullptr);
        task.id = static_cast<int>(i) + 1;
        offer(task);
      }
    } else if (!mPendingLoaded && mNew.empty()) {
      // Straight from the files' lines, numbered and entered in the ID maps
      // as a parse does.
      Task task;
      int id = 1;
      for (size_t i = 0; i < mLocations.size(); ++i) {
        const std::string file = mLocations[i].path + "/" + kPendingName;
        StoredText text;
        readTaskText(mLocations[i].pending, file, text);
        mIds.reserve(lineCount(text.view()));
        forEachTaskLine(text.view(), [&](std::string_view line, int lineNumber) {
          parseTaskLine(task, line, lineNumber, file, nullptr);
          task.id = id++;
          mIds.record(task.id, task.value("uuid"));
          offer(task);
          return true;
        });
      }
      mId = id;
    } else {
      readPending();
      for (const auto& task : mPending) offer(task);
      for (const auto& task : mNew) offer(task);
    }
  }
  return offer.count;
}

bool TDB::pendingMayHoldTemplates() {
  using namespace std::string_view_literals;
  if (mPendingLoaded) {
    for (const auto& task : mPending)
      if (task.value("status") == "recurring") return true;
    return false;
  }
  if (mView.scanned()) {
    for (const auto& facts : mView.scannedFacts())
      if (facts.status == "recurring"sv) return true;
    return false;
  }
  // Unread: a template's line holds the word, or is of an older form, which
  // gives the status as a letter behind the uuid ("r" as the 38th
  // character); a line of those starts without a bracket, or could be read
  // as one all the same.
  auto olderForm = [](std::string_view line) {
    return line.front() != '[' ||
           (line.size() > 37 && line[8] == '-' && line[13] == '-' && line[18] == '-' &&
            line[23] == '-' && line[36] == ' ' && line[37] == 'r');
  };
  for (size_t i = 0; i < mLocations.size(); ++i) {
    StoredText text;
    readTaskText(mLocations[i].pending, mLocations[i].path + "/" + kPendingName, text);
    if (text.view().find("recurring"sv) != std::string_view::npos) return true;
    if (!forEachTaskLine(text.view(), [&](std::string_view line, int) { return !olderForm(line); }))
      return true;
  }
  return false;
}

std::size_t TDB::storedBytes() const {
  std::size_t bytes = 0;
  for (const auto& location : mLocations)
    for (const auto& [fd, name] : {std::make_pair(location.pending, kPendingName),
                                   std::make_pair(location.completed, kCompletedName)}) {
      struct stat st;
      const off_t size = fd >= 0 ? sizeOf(fd)
                         : stat((location.path + "/" + name).c_str(), &st) == 0 ? st.st_size
                                                                                : 0;
      if (size > 0) bytes += static_cast<std::size_t>(size);
    }
  return bytes;
}

int TDB::loadEach(Filter& filter, const std::function<void(const Task&)>& each) {
  const int pending = loadPendingEach(filter, each);
  if (pendingOnly(filter)) {
    context.debug("load optimization short circuit");
    return pending;
  }
  Offer offer(filter, each);
  Timer timer("TDB::loadCompleted");
  if (mCompletedLoaded) {
    for (const auto& task : mCompleted) offer(task);
    return pending + offer.count;
  }
  Task task;
  std::string text;
  for (size_t i = 0; i < mLocations.size(); ++i) {
    const std::string file = mLocations[i].path + "/" + kCompletedName;
    readTaskText(mLocations[i].completed, file, text);
    forEachTaskLine(text, [&](std::string_view line, int lineNumber) {
      parseTaskLine(task, line, lineNumber, file, nullptr);
      task.id = 0;
      offer(task);
      return true;
    });
  }
  return pending + offer.count;
}

int TDB::nextId() { return mId++; }

std::string TDB::uuid(int id) const {
  if (mView.scanned() && id > 0 && static_cast<size_t>(id) <= mView.scannedCount())
    return std::string(mView.scannedFacts()[static_cast<size_t>(id) - 1].uuid);
  return std::string(mIds.uuid(id));
}

int TDB::id(const std::string& uuid) const {
  // Of two stored tasks with one uuid, a reading maps the later.
  if (mView.scanned())
    for (size_t i = mView.scannedCount(); i-- > 0;)
      if (mView.scannedFacts()[i].uuid == uuid) return static_cast<int>(i) + 1;
  return mIds.id(uuid);
}

// ---- Queuing and committing ----

void TDB::add(const Task& task) {
  Task copy(task);
  std::string id = copy.get("uuid");
  if (id.empty()) id = ::uuid();
  copy.set("uuid", id);

  if (uuidInUse(id))
    throw std::string("Cannot add task because the uuid '" + id + "' is not unique.");

  // The number the next loadPending gives the queued copy.  The copy's own
  // `id` is 0 for a new task and the original's ID for a duplicate: either
  // would point an ID at the wrong task.  Before the pending tasks are read
  // there is no number to give.
  if (mPendingLoaded) {
    const int number = mId + static_cast<int>(mNew.size());
    mIds.record(number, id);
  }
  mNew.push_back(std::move(copy));
  if (mUuidsCurrent) mUuids.insert(std::move(id));
}

void TDB::update(const Task& task) {
  mModified.push_back(task);
  if (mUuidsCurrent) mUuids.insert(task.value("uuid"));
}

bool TDB::uuidInUse(const std::string& uuid) {
  if (!mUuidsCurrent) {
    // One check is cheaper as a pass over the lists; the index pays from the
    // second on (duplicate, import and the recurrence pass add many tasks).
    if (!mUuidsScanned) {
      mUuidsScanned = true;
      for (const auto* list : {&mNew, &mModified, &mPending, &mCompleted})
        for (const auto& task : *list)
          if (task.value("uuid") == uuid) return true;
      return mView.scannedUuid(uuid);
    }
    mUuids.clear();
    mUuids.reserve(mPending.size() + mCompleted.size() + mNew.size() + mModified.size());
    for (const auto* list : {&mNew, &mModified, &mPending, &mCompleted})
      for (const auto& task : *list) mUuids.insert(task.value("uuid"));
    for (const auto& facts : mView.scannedFacts()) mUuids.emplace(facts.uuid);
    mUuidsCurrent = true;
  }
  return mUuids.count(uuid) != 0;
}

void TDB::uuidsChanged() {
  mUuidsCurrent = false;
  mUuidsScanned = false;
}

bool TDB::uuidAlreadyUsed(const std::string& uuid, const std::vector<Task>& tasks) const {
  for (const auto& task : tasks)
    if (task.get("uuid") == uuid) return true;
  return false;
}

std::string TDB::undoBlock(const Task* before, const Task& after) const {
  std::string block = "time " + std::to_string(static_cast<uint32_t>(time(nullptr))) + "\n";
  if (before) {
    block += "old ";
    before->composeF4(block);
  }
  block += "new ";
  after.composeF4(block);
  block += "---\n";
  return block;
}

void TDB::writeUndo(const Task& after, int fd) {
  writeAt(fd, undoBlock(nullptr, after), sizeOf(fd));
}

void TDB::writeUndo(const Task& before, const Task& after, int fd) {
  writeAt(fd, undoBlock(&before, after), sizeOf(fd));
}

void TDB::refuseForeignChange(int id, size_t location) const {
  throw std::string("Cannot change task " + std::to_string(id) +
                    ": it belongs to the data location '" + mLocations[location].path +
                    "', and changes are written only to the first data location, '" +
                    mLocations[0].path + "'.");
}

// The rewrite of the first directory's pending file over `count` stored
// tasks by position: `origin(i)` is the directory the task was read from,
// `stored(i)` the task, `line(i)` its stored line where composeF4 writes
// exactly that line for it (else empty).  Each modified task takes the
// position `placeOf(task)`; one without (`count`) is written nowhere and gets
// no undo block, and of two for one position the later wins.  Returns the
// replacement of each position, once the files are written.
template <class PlaceOf, class Origin, class Stored, class Line>
std::vector<const Task*> TDB::rewritePending(size_t count, PlaceOf placeOf, Origin origin,
                                             Stored stored, Line line) {
  for (const auto& task : mModified) {
    const size_t at = placeOf(task);
    if (at != count && origin(at) != 0) refuseForeignChange(task.id, origin(at));
  }

  std::vector<Change> changes(2);
  changes[0].name = kPendingName;
  changes[0].replace = true;
  changes[1].name = kUndoName;

  std::vector<const Task*> replacement(count, nullptr);
  for (const auto& task : mModified) {
    const size_t at = placeOf(task);
    if (at == count) continue;
    replacement[at] = &task;
    changes[1].contents += undoBlock(&stored(at), task);
  }
  for (const auto& task : mNew) changes[1].contents += undoBlock(nullptr, task);

  // The new file is written in pieces: the lines copied as they stand go
  // straight from the stored text (each run of lines that follow each other
  // in one piece, line feeds and all), the composed ones from `contents`.
  Change& file = changes[0];
  std::string& contents = file.contents;
  static const char kLineFeed = '\n';
  auto composed = [&](const Task& task) {
    const size_t from = contents.size();
    task.composeF4(contents);
    file.pieces.push_back({nullptr, from, contents.size() - from});
  };
  const char* runStart = nullptr;
  const char* runEnd = nullptr;
  auto flushRun = [&]() {
    if (!runStart) return;
    file.pieces.push_back({runStart, 0, static_cast<size_t>(runEnd - runStart)});
    file.pieces.push_back({&kLineFeed, 0, 1});
    runStart = nullptr;
  };
  for (size_t i = 0; i < count; ++i) {
    if (origin(i) != 0) continue;
    const std::string_view same = replacement[i] ? std::string_view() : line(i);
    if (!same.empty()) {
      // Unchanged since it was read, in the form composeF4 writes.
      if (runStart && same.data() == runEnd + 1) {
        runEnd = same.data() + same.size();
        continue;
      }
      flushRun();
      runStart = same.data();
      runEnd = same.data() + same.size();
      continue;
    }
    flushRun();
    composed(replacement[i] ? *replacement[i] : stored(i));
  }
  flushRun();
  for (const auto& task : mNew) composed(task);

  applyChanges(mLocations[0].path, changes);
  return replacement;
}

int TDB::commit() {
  Timer timer("TDB::commit");
  context.hooks.trigger("pre-commit");

  const int quantity = static_cast<int>(mNew.size() + mModified.size());
  if (quantity == 0) {
    context.hooks.trigger("post-commit");
    return 0;
  }
  if (mLocations.empty()) throw std::string("There is no data location to write to.");
  Location& first = mLocations[0];
  // The files change, and with them the lists: the facts are forgotten on
  // the way out, whichever way that is.
  struct FactsForgetter {
    TDB* tdb;
    ~FactsForgetter() {
      tdb->mView.forget();
      tdb->mCompletedSearch.forget();
    }
  } forgetter{this};

  if (mModified.empty()) {
    // Only new tasks: one line each at the end of the pending file, one
    // block each at the end of the log.  The file is never rewritten.
    std::vector<Change> changes(2);
    changes[0].name = kPendingName;
    changes[1].name = kUndoName;
    for (const auto& task : mNew) {
      task.composeF4(changes[0].contents);
      changes[1].contents += undoBlock(nullptr, task);
    }
    applyChanges(first.path, changes);

    for (auto& task : mNew) {
      mPending.push_back(std::move(task));
      mPendingOrigin.push_back(0);
    }
    mNew.clear();
    context.hooks.trigger("post-commit");
    return quantity;
  }

  if (mView.scanned()) {
    commitScanned();
    context.hooks.trigger("post-commit");
    return quantity;
  }

  // A rewrite must start from everything the pending files hold.
  ensurePendingLoaded();

  // Each modified task takes the place of the first pending task with its
  // working-set ID (of two for one ID, the later wins); one whose ID matches
  // no pending task is written nowhere and gets no undo block.  The IDs of
  // a reading are positions too (ID n is mPending[n - 1]); the search keeps
  // to the ID a task carries all the same.
  const size_t none = mPending.size();
  std::map<int, size_t> placeOf;
  for (const auto& task : mModified) placeOf.emplace(task.id, none);
  size_t unplaced = placeOf.size();
  for (size_t i = 0; i < mPending.size() && unplaced > 0; ++i) {
    auto wanted = placeOf.find(mPending[i].id);
    if (wanted != placeOf.end() && wanted->second == none) {
      wanted->second = i;
      --unplaced;
    }
  }

  const std::vector<const Task*> replacement = rewritePending(
      mPending.size(), [&](const Task& task) { return placeOf[task.id]; },
      [&](size_t i) { return mPendingOrigin[i]; }, [&](size_t i) -> const Task& { return mPending[i]; },
      [&](size_t i) {
        return i < mStoredLine.size() && mStoredLine[i].length != 0
                   ? std::string_view(mPendingText).substr(mStoredLine[i].offset, mStoredLine[i].length)
                   : std::string_view();
      });
  // The file is rewritten: its old text no longer stands for it.
  dropStoredLines();

  // Only now, with the files written, does the pending list change.
  for (size_t i = 0; i < mPending.size(); ++i)
    if (replacement[i]) mPending[i] = *replacement[i];
  for (auto& task : mNew) {
    mPending.push_back(std::move(task));
    mPendingOrigin.push_back(0);
  }
  mModified.clear();
  mNew.clear();
  uuidsChanged();
  context.hooks.trigger("post-commit");
  return quantity;
}

// The rewrite of commit from the scanned lines, where only the changed tasks
// and their stored versions are parsed; the files come out as those of a
// rewrite from every task parsed.
void TDB::commitScanned() {
  const size_t count = mView.scannedCount();
  rewritePending(
      count,
      // An ID is a position: the task with ID n stands in the nth task line
      // of the pending files, so a changed task goes back to line ID - 1.
      [&](const Task& task) {
        return task.id >= 1 && static_cast<size_t>(task.id) <= count
                   ? static_cast<size_t>(task.id) - 1
                   : count;
      },
      [&](size_t i) { return mView.origin(i); },
      [&](size_t i) -> const Task& { return *mView.task(static_cast<int>(i) + 1); },
      [&](size_t i) {
        const std::string_view composed = mView.composedLine(i);
        if (!composed.empty()) return composed;
        // A line the scan could not judge (one with an escape, say) is
        // copied too where the writer would write it again as it stands.
        const PendingView::ScannedLine& place = mView.mScannedLines[i];
        const std::string_view stored =
            mView.mScannedTexts[place.location].view().substr(place.offset, place.length);
        return composesAsStored(stored) ? stored : std::string_view();
      });

  // The file is rewritten; the next reading takes it from there.
  mModified.clear();
  mNew.clear();
  mPending.clear();
  mPendingOrigin.clear();
  uuidsChanged();
}

std::string TDB::dataDirectory() const {
  return Path::expand(context.config.get("data.location"));
}
