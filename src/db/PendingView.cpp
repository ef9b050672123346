// The stored pending tasks as a scan of their lines or a parse gives them.
#include "PendingView.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "TDB.h"
#include "Timer.h"
#include "datafiles.h"
#include "storedline.h"
#include "tasklines.h"

void PendingView::forget() {
  mFacts.clear();
  mScannedLines.clear();
  mUuidHeads.clear();
  mScannedTasks.clear();
  std::vector<StoredText>().swap(mScannedTexts);
  std::vector<std::string>().swap(mUnscannedTexts);
  mFactsRead = false;
  mFactsScanned = false;
}

bool PendingView::scanned() const { return mFactsScanned && !mTdb.mPendingLoaded; }

void PendingView::read() {
  if (scanned() || mTdb.mPendingLoaded) return;
  if (!mFactsScanned && !mFactsRead) {
    Timer timer("TDB::loadPending");
    scan();
  }
  if (!scanned()) tasks();
}

std::size_t PendingView::size() {
  read();
  return scanned() ? mScannedLines.size() : mTdb.mPending.size();
}

StoredFacts PendingView::facts(std::size_t position) {
  read();
  return scanned() ? mFacts[position] : factsOf(mTdb.mPending[position]);
}

const std::vector<Task>& PendingView::tasks() {
  Timer timer("TDB::loadPending");
  mTdb.readPending(true);
  return mTdb.mPending;
}

int PendingView::nextId() {
  read();
  return mTdb.nextId();
}

template <class Took>
bool PendingView::scanLines(std::string_view text, Took took) {
  auto take = [&](std::string_view line, int lineNumber, const LineFacts& facts) {
    // Values with an escape would first have to be decoded.
    if (!facts.composed &&
        holdsEscape({facts.uuid, facts.status, facts.project, facts.due, facts.priority}))
      return false;
    mFacts.push_back({facts.uuid, facts.status, facts.project, facts.due, facts.priority});
    took(line, lineNumber, facts);
    return true;
  };
  return readPlainLines(text, take);
}

namespace {

// The first eight bytes of a uuid (all of a shorter one, zero after), which
// tell nearly every two uuids apart.
std::uint64_t uuidHead(std::string_view uuid) {
  std::uint64_t head = 0;
  if (uuid.size() >= sizeof head)
    std::memcpy(&head, uuid.data(), sizeof head);
  else
    std::memcpy(&head, uuid.data(), uuid.size());
  return head;
}

// Room for the task lines of `text`: their number as its first lines
// suggest, and a little more.  Counting them all would read the text once
// more; room that is reserved but never written still costs the zeroing of
// whole pages where the heap is on huge pages.
std::size_t likelyLines(std::string_view text) {
  const std::string_view sample = text.substr(0, 16 * 1024);
  const std::size_t lines = lineCount(sample);
  if (sample.size() == text.size()) return lines;
  return static_cast<std::size_t>(static_cast<double>(text.size()) / sample.size() * lines * 1.05) +
         16;
}

}  // namespace

bool PendingView::scan() {
  const auto& locations = mTdb.mLocations;
  // Room for the completed files too: a moved text would leave the views
  // into a short one dangling.
  mScannedTexts.reserve(2 * locations.size());
  mScannedTexts.resize(locations.size());
  for (size_t i = 0; i < locations.size(); ++i) {
    mTdb.readTaskText(locations[i].pending, locations[i].path + "/" + kPendingName,
                      mScannedTexts[i]);
    const std::string_view text = mScannedTexts[i].view();
    mFacts.reserve(mFacts.size() + likelyLines(text));
    mScannedLines.reserve(mFacts.capacity());
    mUuidHeads.reserve(mFacts.capacity());
    const bool plain =
        text.size() <= UINT32_MAX &&
        scanLines(text, [&](std::string_view line, int lineNumber, const LineFacts& facts) {
          mScannedLines.push_back({static_cast<size_t>(line.data() - text.data()),
                                   static_cast<std::uint32_t>(line.size()), lineNumber,
                                   static_cast<std::uint32_t>(i), facts.composed});
          mUuidHeads.push_back(uuidHead(facts.uuid));
        });
    if (!plain) {
      // What is read serves the parse that has to follow.
      mScannedTexts.resize(i + 1);
      std::vector<std::string> read;
      for (auto& scanned : mScannedTexts) read.push_back(scanned.release());
      forget();
      mUnscannedTexts = std::move(read);
      return false;
    }
  }
  // The numbers that a reading of the pending files would give.
  mTdb.mId = 1 + static_cast<int>(mScannedLines.size());
  mFactsScanned = true;
  // The uuid check now has the scanned tasks to look at.
  mTdb.uuidsChanged();
  return true;
}

void PendingView::addCompletedFacts() {
  const auto& locations = mTdb.mLocations;
  const size_t pendingFacts = mFacts.size();
  const size_t pendingTexts = mScannedTexts.size();
  if (!mTdb.mCompletedLoaded) {
    bool plain = true;
    for (size_t i = 0; plain && i < locations.size(); ++i) {
      mScannedTexts.emplace_back();
      mTdb.readTaskText(locations[i].completed, locations[i].path + "/" + kCompletedName,
                        mScannedTexts.back());
      mFacts.reserve(mFacts.size() + likelyLines(mScannedTexts.back().view()));
      plain = scanLines(mScannedTexts.back().view(), [](std::string_view, int, const LineFacts&) {});
    }
    if (plain) return;
    mFacts.resize(pendingFacts);
    mScannedTexts.resize(pendingTexts);
  }
  for (const auto& task : mTdb.completed()) mFacts.push_back(factsOf(task));
}

StoredFacts PendingView::factsOf(const Task& task) {
  return {task.value("uuid"), task.value("status"), task.value("project"), task.value("due"),
          task.value("priority")};
}

const std::vector<StoredFacts>& PendingView::withCompleted() {
  if (mFactsRead) return mFacts;
  Timer timer("TDB::loadPending");
  if (!mFactsScanned && !mTdb.mPendingLoaded) scan();
  if (!mFactsScanned) {
    mFacts.clear();
    for (const auto& task : mTdb.pending()) mFacts.push_back(factsOf(task));
  }
  addCompletedFacts();
  mFactsRead = true;
  return mFacts;
}

const Task* PendingView::task(int id) {
  read();
  if (id < 1 || static_cast<size_t>(id) > size()) return nullptr;
  const size_t at = static_cast<size_t>(id) - 1;
  if (!scanned()) return &mTdb.mPending[at];
  auto found = mScannedTasks.find(at);
  if (found != mScannedTasks.end()) return &found->second;

  const ScannedLine& place = mScannedLines[at];
  const std::string_view line =
      mScannedTexts[place.location].view().substr(place.offset, place.length);
  Task task;
  try {
    // A plain line, which the stored-form reader takes whole.
    task.Record::parse(line);
  } catch (const std::string& error) {
    throw error + " in " + mTdb.mLocations[place.location].path + "/" + kPendingName +
        " at line " + std::to_string(place.lineNumber);
  }
  task.id = id;
  return &mScannedTasks.emplace(at, std::move(task)).first->second;
}

const std::vector<StoredFacts>& PendingView::scannedFacts() const {
  static const std::vector<StoredFacts> none;
  return mFactsScanned ? mFacts : none;
}

bool PendingView::scannedUuid(std::string_view uuid) const {
  const std::vector<StoredFacts>& facts = scannedFacts();
  // The pending tasks' by their first bytes, kept apart while their lines
  // were read: a pass over the facts would read every line once more.
  const std::uint64_t head = uuidHead(uuid);
  const std::size_t pending = std::min(mUuidHeads.size(), facts.size());
  for (std::size_t i = 0; i < pending; ++i)
    if (mUuidHeads[i] == head && facts[i].uuid == uuid) return true;
  for (std::size_t i = pending; i < facts.size(); ++i)
    if (facts[i].uuid == uuid) return true;
  return false;
}

void PendingView::takeUnscannedTexts(std::vector<std::string>& texts) {
  texts.swap(mUnscannedTexts);
}

std::string_view PendingView::composedLine(std::size_t position) const {
  const ScannedLine& place = mScannedLines[position];
  return place.composed
             ? mScannedTexts[place.location].view().substr(place.offset, place.length)
             : std::string_view();
}
