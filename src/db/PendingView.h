// The stored pending tasks of one lock as the commands that look at a few
// of them see them: how many there are, the facts of each, a task by its
// ID, and the next ID.  The view decides for itself how it reads the
// pending files: where every line is in the plain stored form it scans
// them, taking the facts where they stand in the lines and parsing a task
// only when one is asked for; otherwise it parses them all, as a load does.
// The line forms are described in doc/data-files.md.
//
// Either way an ID is a position: the task with ID n is the nth task line
// of the pending files, the first directory's first.  A rewrite of the
// pending file relies on it to put a changed task in its line.
#ifndef PLOVIK_PENDINGVIEW_H
#define PLOVIK_PENDINGVIEW_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "StoredText.h"
#include "Task.h"

class TDB;

// What the project progress counts of one stored task, and what a nag
// looks at.  The views point into the view's texts or into the database's
// task lists.
struct StoredFacts {
  std::string_view uuid;
  std::string_view status;
  std::string_view project;
  std::string_view due;
  std::string_view priority;
};

class PendingView {
 public:
  PendingView(const PendingView&) = delete;
  PendingView& operator=(const PendingView&) = delete;

  // Reads the stored pending tasks where this lock has not read them yet;
  // every call below does so first.  A command that adds tasks reads them
  // before TDB::add, so that add's uuid check and the next ID take the
  // stored tasks in.  A line that has to be parsed and cannot be throws the
  // parser's text + " in <file> at line <n>".
  void read();
  // The number of stored pending tasks: their IDs run from 1 to size().
  std::size_t size();
  // The facts of the stored pending task at this position (its ID less one).
  StoredFacts facts(std::size_t position);
  // The stored pending task with this ID, or nullptr when no stored
  // pending task has it.  Valid until the next lock, commit or gc.
  const Task* task(int id);
  // Every stored pending task, parsed, for a command that walks them all or
  // is about to change some of them.  The first directory's pending file is
  // kept until the unlock, so that a rewrite copies the stored line of each
  // task it leaves alone where that line is exactly what composeF4 writes.
  const std::vector<Task>& tasks();
  // The ID the next new task receives; advances it.
  int nextId();

  // The facts of every stored task: those of the pending files, in ID
  // order, then those of the completed files.  A completed file is scanned
  // as the pending ones are, where it has not been parsed yet and all its
  // lines are plain.  Valid until the next lock, commit or gc.
  const std::vector<StoredFacts>& withCompleted();

  // Whether the pending tasks are known from a scan of their lines and
  // have not been parsed since.
  bool scanned() const;

 private:
  friend class TDB;
  friend struct PendingViewTestAccess;
  explicit PendingView(TDB& tdb) : mTdb(tdb) {}

  // The single invalidation: forgets what the scan read, once the files or
  // the lists it stands for change (a lock, a commit).
  void forget();
  // The facts of the pending files by a scan of their texts; false, with
  // nothing kept but the texts for the parse, when a line must be parsed.
  bool scan();
  // The facts of the completed files after those of the pending ones: by a
  // scan, else from the completed list.
  void addCompletedFacts();
  // Appends the facts of every task line of `text` and gives each line, its
  // number and what it holds to `took`; false at the first line that must
  // be parsed to know its facts.
  template <class Took>
  bool scanLines(std::string_view text, Took took);
  static StoredFacts factsOf(const Task& task);
  // The facts that came from a scan (empty when none did): those of the
  // pending files first, scannedCount() of them, then any of the completed
  // files that withCompleted() read.
  const std::vector<StoredFacts>& scannedFacts() const;
  std::size_t scannedCount() const { return mScannedLines.size(); }
  // Whether a scanned fact (of scannedFacts()) has this uuid.
  bool scannedUuid(std::string_view uuid) const;
  // Hands over the pending files' texts that a scan which gave up read.
  void takeUnscannedTexts(std::vector<std::string>& texts);
  // While scanned(): the directory the task at this position was read
  // from, and its stored line where composeF4 writes exactly that line for
  // the task (else empty), for the rewrite of the pending file.
  std::size_t origin(std::size_t position) const { return mScannedLines[position].location; }
  std::string_view composedLine(std::size_t position) const;

  TDB& mTdb;
  // The facts read so far (those of withCompleted() once mFactsRead), and
  // whether those of the pending files come from a scan.  Scanned facts
  // point into mScannedTexts: the pending files, then any scanned
  // completed file.
  std::vector<StoredFacts> mFacts;
  bool mFactsRead = false;
  bool mFactsScanned = false;
  std::vector<StoredText> mScannedTexts;
  // The pending files as read by a scan that met a line to parse, for the
  // parse that follows under the same lock.
  std::vector<std::string> mUnscannedTexts;
  // Where each scanned pending task stands: its text, its line and whether
  // composeF4 writes exactly that line.  One for every task, so kept small:
  // a text too long for these numbers is parsed instead.
  struct ScannedLine {
    std::size_t offset = 0;
    std::uint32_t length = 0;
    std::int32_t lineNumber = 0;
    std::uint32_t location = 0;
    bool composed = false;
  };
  std::vector<ScannedLine> mScannedLines;
  // The first bytes of each scanned pending task's uuid, for add's check.
  std::vector<std::uint64_t> mUuidHeads;
  // The tasks parsed alone by task(), by position.
  std::map<std::size_t, Task> mScannedTasks;
};

#endif
