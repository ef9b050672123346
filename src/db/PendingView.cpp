// The stored pending tasks as a scan of their lines or a parse gives them.
#include <string>
#include <string_view>

#include "TDB.h"
#include "Timer.h"
#include "datafiles.h"
#include "storedline.h"
#include "tasklines.h"

// Appends the facts of every task line of `text` to mFacts and gives each
// line, its number and whether it is composed to `took`; false at the first
// line that must be parsed to know its facts.
template <class Took>
bool TDB::scanLines(const std::string& text, Took took) {
  return forEachTaskLine(text, [&](std::string_view line, int lineNumber) {
    LineFacts facts;
    if (!readPlainLine(line, facts)) return false;
    // Values with an escape would first have to be decoded.
    if (!facts.composed &&
        holdsEscape({facts.uuid, facts.status, facts.project, facts.due, facts.priority}))
      return false;
    mFacts.push_back({facts.uuid, facts.status, facts.project, facts.due, facts.priority});
    took(line, lineNumber, facts.composed);
    return true;
  });
}

bool TDB::scanPendingFacts() {
  // Room for the completed files too: a moved text would leave the views
  // into a short one dangling.
  mScannedTexts.reserve(2 * mLocations.size());
  mScannedTexts.assign(mLocations.size(), std::string());
  for (size_t i = 0; i < mLocations.size(); ++i) {
    readTaskText(mLocations[i].pending, mLocations[i].path + "/" + kPendingName, mScannedTexts[i]);
    const std::string& text = mScannedTexts[i];
    mFacts.reserve(mFacts.size() + lineCount(text));
    mScannedLines.reserve(mFacts.capacity());
    const bool plain = scanLines(text, [&](std::string_view line, int lineNumber, bool composed) {
      mScannedLines.push_back(
          {i, static_cast<size_t>(line.data() - text.data()), line.size(), lineNumber, composed});
    });
    if (!plain) {
      // What is read serves the parse that has to follow.
      mScannedTexts.resize(i + 1);
      std::vector<std::string> read;
      read.swap(mScannedTexts);
      forgetFacts();
      mUnscannedTexts = std::move(read);
      return false;
    }
  }
  // The numbers that a reading of the pending files would give.
  mId = 1 + static_cast<int>(mScannedLines.size());
  mFactsScanned = true;
  // The uuid check now has the scanned tasks to look at.
  uuidsChanged();
  return true;
}

void TDB::addCompletedFacts() {
  const size_t pendingFacts = mFacts.size();
  const size_t pendingTexts = mScannedTexts.size();
  if (!mCompletedLoaded) {
    bool plain = true;
    for (size_t i = 0; plain && i < mLocations.size(); ++i) {
      mScannedTexts.emplace_back();
      readTaskText(mLocations[i].completed, mLocations[i].path + "/" + kCompletedName,
                   mScannedTexts.back());
      mFacts.reserve(mFacts.size() + lineCount(mScannedTexts.back()));
      plain = scanLines(mScannedTexts.back(), [](std::string_view, int, bool) {});
    }
    if (plain) return;
    mFacts.resize(pendingFacts);
    mScannedTexts.resize(pendingTexts);
  }
  for (const auto& task : completed()) mFacts.push_back(factsOf(task));
}

TDB::StoredFacts TDB::factsOf(const Task& task) {
  return {task.value("uuid"), task.value("status"), task.value("project"), task.value("due"),
          task.value("priority")};
}

const std::vector<TDB::StoredFacts>& TDB::storedFacts() {
  if (mFactsRead) return mFacts;
  Timer timer("TDB::loadPending");
  if (!mFactsScanned && !mPendingLoaded) scanPendingFacts();
  if (!mFactsScanned) {
    mFacts.clear();
    for (const auto& task : pending()) mFacts.push_back(factsOf(task));
  }
  addCompletedFacts();
  mFactsRead = true;
  return mFacts;
}

bool TDB::scanStored() {
  if (!mFactsScanned && !mFactsRead && !mPendingLoaded) {
    Timer timer("TDB::loadPending");
    scanPendingFacts();
  }
  return pendingScanned();
}

const Task* TDB::scannedPending(int id) {
  if (!pendingScanned() || id < 1 || static_cast<size_t>(id) > mScannedLines.size()) return nullptr;
  const size_t at = static_cast<size_t>(id) - 1;
  auto found = mScannedTasks.find(at);
  if (found != mScannedTasks.end()) return &found->second;

  const ScannedLine& place = mScannedLines[at];
  const std::string_view line =
      std::string_view(mScannedTexts[place.location]).substr(place.offset, place.length);
  Task task;
  try {
    // A plain line, which the stored-form reader takes whole.
    task.Record::parse(line);
  } catch (const std::string& error) {
    throw error + " in " + mLocations[place.location].path + "/" + kPendingName + " at line " +
        std::to_string(place.lineNumber);
  }
  task.id = id;
  return &mScannedTasks.emplace(at, std::move(task)).first->second;
}
