// The task database: the data directories, their three locked data files,
// the tasks read from them, the changes queued for the next commit, the undo
// log, undo and the merge of another copy's undo log.
//
// Protocol of every command: lock(locking), load or loadPending, add and
// update, commit, unlock.  Reading covers every data directory in the order
// of registration; changes are written to the first one only.
//
// Files of a directory: "pending.data" and "completed.data" (one task line
// each) and "undo.data" (one block for every change).  Every change that
// touches them goes through a short journal ("commit.journal" beside them)
// so that a process killed at any moment leaves the files as they were
// before the change or as they are after it; the next lock finishes or
// discards an interrupted change.  doc/data-files.md describes the line
// forms, the undo blocks and the journal.
//
// Where the code is: this file's TDB.cpp holds the task lists, IDs, load,
// add, update and commit; PendingView the pending tasks read by a scan of
// their lines (storedline.cpp), from the files' texts as StoredText holds
// them; datafiles.cpp the descriptors, locks and the journalled
// write; journal.cpp the journal's text and its replay; gc.cpp, undo.cpp
// and merge.cpp (with merge.h) the commands of those names.
#ifndef PLOVIK_TDB_H
#define PLOVIK_TDB_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CompletedSearch.h"
#include "IdMap.h"
#include "PendingView.h"
#include "StoredText.h"
#include "dependency.h"
#include "Task.h"

class Filter;
class Taskmod;

// One data directory and its open files.  Copies share the open files;
// destroying a Location never closes one.
class Location {
 public:
  Location() = default;
  explicit Location(const std::string& path);

  // The directory, "~" expanded.
  std::string path;
  // Descriptors of the open "pending.data", "completed.data" and
  // "undo.data", or -1 while closed.
  int pending = -1;
  int completed = -1;
  int undo = -1;
};

// The dependency rules ask it for IDs, UUIDs and the pending tasks.
class TDB final : public DependencyDatabase {
 public:
  TDB();
  ~TDB();
  TDB(const TDB&) = delete;
  TDB& operator=(const TDB&) = delete;

  // Back to the empty state for a new start-up: closes open files, forgets
  // the locations; the ID maps are kept.
  void clear();
  // Registers one data directory.  Throws "Data location '<path>' does not
  // exist, or is not readable and writable."
  void location(const std::string& path);

  // Opens the three files of every directory (taking an exclusive advisory
  // lock on each when `lockFile` is true) and empties the task lists.
  // Missing files are created (mode 0600).  Throws the permission, open and
  // lock failures; a failed lock leaves nothing open.
  void lock(bool lockFile = true);
  // Closes every open file, which releases the locks.
  void unlock();

  // Append the pending tasks (and queued new ones), then the completed
  // tasks, that pass `filter` to `tasks`; return tasks.size().  load skips
  // the completed files when every "status" term of the filter asks, without
  // modifier, for pending or waiting tasks.  A line that cannot be read
  // throws the parser's text + " in <file> at line <n>".
  int load(std::vector<Task>& tasks, Filter& filter);
  int loadPending(std::vector<Task>& tasks, Filter& filter);
  int loadCompleted(std::vector<Task>& tasks, Filter& filter);
  // The tasks that load would copy, in the same order, as pointers into the
  // database's lists instead, which hold them until the next lock, commit
  // or gc.
  int loadInPlace(std::vector<const Task*>& tasks, Filter& filter);

  // The tasks that loadInPlace would give, in the same order, handed to
  // `each` one at a time and valid only during the call.  Where nothing is
  // queued and the pending tasks are not parsed yet, each is parsed from its
  // line (of the files, or of a scan, which is then let go) into one task
  // that is reused, so that they are never all held at once, and the ID
  // maps hold what a parse records; the completed ones likewise unless they
  // are parsed already.  Returns how many were handed over.
  int loadEach(Filter& filter, const std::function<void(const Task&)>& each);
  // The same for the pending tasks (and queued new ones) alone.
  int loadPendingEach(Filter& filter, const std::function<void(const Task&)>& each);
  // False where no stored pending task can be a recurrence template (status
  // "recurring"), told without a parse, nor a scan where the files are not
  // read yet; true where one may be.
  bool pendingMayHoldTemplates();
  // The bytes of the pending and completed files of every directory, as
  // they stand (a missing file holds none).
  std::size_t storedBytes() const;

  // The tasks that loadPending (loadCompleted) would copy with an empty
  // filter, read where this lock has not read them yet, without a copy:
  // pending() holds the stored pending tasks only, and numbers the queued
  // new ones as loadPending does.  The lists stay valid until the next
  // lock, commit or gc.
  const std::vector<Task>& pending();
  const std::vector<Task>& completed();
  // The stored pending tasks as a scan of their lines or a parse gives
  // them: the one way for a command that looks at a few of them, counts
  // them or adds to them.
  PendingView& pendingView() { return mView; }
  // The stored completed tasks of one project, found without reading the
  // other completed lines.
  CompletedSearch& completedSearch() { return mCompletedSearch; }

  const std::vector<Task>& getAllPending() const override { return mPending; }
  const std::vector<Task>& getAllNew() const { return mNew; }
  const std::vector<Task>& getAllCompleted() const { return mCompleted; }
  const std::vector<Task>& getAllModified() const { return mModified; }

  // The ID the next new task receives; advances it.
  int nextId();
  // The UUID recorded for a working-set ID, or ""; never adds an entry.
  std::string uuid(int id) const override;
  // The working-set ID recorded for a UUID, or 0; never adds an entry.
  int id(const std::string& uuid) const override;

  // Opens one data file by its full name (created when missing) and, when
  // locking, locks it; returns the descriptor.  Throws as lock does.
  int openAndLock(const std::string& file);

  // Queues a copy as new, with a fresh UUID when it has none.  Throws
  // "Cannot add task because the uuid '<uuid>' is not unique." for a UUID
  // already queued or loaded.  Once the pending tasks are read, the ID maps
  // give the copy the working-set ID that the next loadPending numbers it
  // with; a task's own `id` (0, or the ID of the task it was copied from)
  // is never recorded.
  void add(const Task& task);
  // Queues a copy as modified; the commit puts it in place of the pending
  // task with the same working-set ID.
  void update(const Task& task);
  // Writes the queues to the first data directory: appends new tasks (and
  // one undo block each) when nothing was modified, else rewrites its
  // pending file.  Returns the number of tasks queued.  A change to a task
  // read from another data directory is refused, naming that directory.
  int commit();
  // Garbage collection under locks of its own: moves completed and deleted
  // tasks to the completed file, wakes waiting tasks whose time has come,
  // drops dangling dependencies in memory.  Returns its count of changes.
  // When the pending files show that there is nothing to move, wake or
  // drop, they are scanned and not parsed: the pending list, the ID maps
  // and the next ID then stay as the lock left them, until the next load.
  int gc();

  // True when a task of `tasks` has exactly this "uuid".
  bool uuidAlreadyUsed(const std::string& uuid, const std::vector<Task>& tasks) const;

  // Append one undo block (for a new task, or for a change) with the current
  // time to the open file `fd`.  commit writes the same blocks itself.
  void writeUndo(const Task& after, int fd);
  void writeUndo(const Task& before, const Task& after, int fd);

  // Shows the last transaction of the undo log of `data.location` (taken as
  // one directory), asks to confirm, and takes it back.  Writes its report
  // to standard output.  Call between lock and unlock.
  void undo();

  // Merges the undo log in the local file `mergeFile` into the data of
  // `data.location`: replays the remote changes that win by time stamp and
  // writes the merged undo log.  Writes its progress to standard output.
  // Call between lock and unlock.
  void merge(const std::string& mergeFile);

  // The call that makes a directory's entries durable (fsync unless
  // replaced), for tests that make it fail; returns the one it replaces.
  using DirectorySync = int (*)(int fd);
  static DirectorySync setDirectorySync(DirectorySync sync);

  // Reads undo-log lines from `start` to the end into transactions.  Throws
  // "Failed to convert \"<text>\" to integer: <time>." for a bad time line.
  static void readTaskmods(const std::vector<std::string>& log, std::size_t start,
                           std::vector<Taskmod>& mods);

 private:
  friend class PendingView;
  friend class CompletedSearch;
  struct Change;

  // Empties the task lists and queues; the ID maps are kept.
  void forgetTasks();
  void openLocation(Location& location);
  void closeLocation(Location& location);
  bool lockDescriptor(int& fd, const std::string& file);
  // Writes the changes of one directory's files as one step (see
  // datafiles.cpp and doc/data-files.md).
  // Throws "Could not write '<file>'." when it cannot.
  void applyChanges(const std::string& dir, std::vector<Change>& changes);
  // Writes a replacement's contents, or its pieces, to its open file.
  static bool writeReplacement(const Change& change);
  Location* locationOf(const std::string& dir);
  // Reads a whole task file into `text`.  Throws "Could not read '<file>'.".
  void readTaskText(int fd, const std::string& file, std::string& text) const;
  // The same for a scan: mapped where the file is open and locked.
  void readTaskText(int fd, const std::string& file, StoredText& text) const;
  // Reads one stored line into `task` (see parseTaskText); throws the
  // parser's text with the place, or the line's damage.
  static void parseTaskLine(Task& task, std::string_view line, int lineNumber,
                            const std::string& file, bool* composed);
  // Parses every task line of `text` into mPending (numbered, and entered in
  // the ID maps) or mCompleted.  Throws the parser's text with the place.
  void parseTaskText(const std::string& text, const std::string& file, std::size_t origin,
                     bool pending, bool keepLines = false);
  // Parses the pending files unless they are parsed since the last lock;
  // `texts` are their contents when already read (one per location).
  void ensurePendingLoaded(const std::vector<std::string>* texts = nullptr,
                           bool keepLines = false);
  // Forgets the kept pending text and its lines.
  void dropStoredLines();
  // Whether load leaves out the completed files for this filter.
  static bool pendingOnly(const Filter& filter);
  // The steps of pending() and completed(), untimed.
  void readPending(bool keepLines = false);
  void readCompleted();
  // True when the pending files' texts (one per location) show, without
  // parsing them, that gc has nothing to do at the time `now`.
  bool nothingToCollect(const std::vector<StoredText>& texts, time_t now) const;
  // The work of gc once the pending tasks are parsed: drops dangling
  // dependencies, moves and wakes tasks; adds to the two counters.
  void collect(time_t now, int& pendingChanges, int& completedChanges);
  // The rewrite of commit while the view has only scanned the pending files.
  void commitScanned();
  // The rewrite of the first directory's pending file that both rewrites
  // share (see TDB.cpp): a changed task takes the line of its position,
  // since an ID is a position.
  template <class PlaceOf, class Origin, class Stored, class Line>
  std::vector<const Task*> rewritePending(std::size_t count, PlaceOf placeOf, Origin origin,
                                          Stored stored, Line line);
  // Throws the refusal of a change to a task of the directory `location`.
  [[noreturn]] void refuseForeignChange(int id, std::size_t location) const;
  // Whether a task of the four lists, or of scanned facts, carries this UUID.
  bool uuidInUse(const std::string& uuid);
  // Marks mUuids stale after a change to the lists other than add and update.
  void uuidsChanged();
  std::string undoBlock(const Task* before, const Task& after) const;
  // The directory of undo and merge: `data.location` taken whole.
  std::string dataDirectory() const;

  std::vector<Location> mLocations;
  bool mLock = true;
  bool mAllOpenAndLocked = false;
  int mId = 1;
  std::vector<Task> mPending;
  std::vector<Task> mCompleted;
  std::vector<Task> mNew;
  std::vector<Task> mModified;
  // The ID maps: the UUID of each ID, and the ID of each UUID.
  IdMap mIds;

  // The directory each task of mPending was read from (0 for a task added
  // in this run).  A rewrite of the first directory's pending file writes
  // only the tasks read from it, never another directory's.
  std::vector<std::size_t> mPendingOrigin;
  // Whether every pending file has been parsed into mPending since the last
  // lock.  A rewrite always starts from a complete reading.
  bool mPendingLoaded = false;
  // The text of the first directory's pending file, kept when
  // PendingView::tasks parsed it, so that a rewrite can copy the line of a
  // task it does not change instead of composing it again.  mStoredLine[i]
  // gives the place of the line of mPending[i] in that text, but only where
  // composeF4 would write exactly that line for the task; a length of 0
  // (and a task past the end of mStoredLine) means compose it.  Only commit
  // and gc change the tasks of mPending, and both keep these in step.
  struct StoredLine {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  std::string mPendingText;
  std::vector<StoredLine> mStoredLine;
  // Whether every completed file has been parsed into mCompleted since the
  // last lock.
  bool mCompletedLoaded = false;

  // The pending tasks as a scan of their lines read them.  While the view
  // has scanned and nothing has parsed the pending files, it stands for the
  // stored pending tasks, which mPending then does not hold: the ID maps,
  // add's uuid check and the rewrite of commit ask it instead.
  PendingView mView{*this};
  // What searches of the completed files found under this lock.
  CompletedSearch mCompletedSearch{*this};

  // The UUIDs of the tasks in mPending, mCompleted, mNew and mModified (and
  // of the scanned tasks), for add's check that a UUID is new.  The first
  // check after the lists change walks the lists; the second builds this
  // set, which add and update then keep up to date.  Any other change of
  // the lists makes it stale again (uuidsChanged).
  std::unordered_set<std::string> mUuids;
  // Whether mUuids holds every UUID of the lists now.
  bool mUuidsCurrent = true;
  // Whether the one check by walking the lists has been made since they
  // last changed.
  bool mUuidsScanned = false;
};

#endif
