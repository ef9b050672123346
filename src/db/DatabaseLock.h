// Holds the task database's data files open (and locked when `locking` is
// on) for one command run.  Whatever leaves the scope before the commit, a
// thrown message included, releases the files without storing anything, so
// the next command of the same process (a shell line, an import line) can
// lock again.
//
//   DatabaseLock lock;          // TDB::lock(locking)
//   ... load, add, update ...
//   lock.commit();              // TDB::commit, then TDB::unlock
#ifndef PLOVIK_DATABASELOCK_H
#define PLOVIK_DATABASELOCK_H

class DatabaseLock {
 public:
  // Locks context.tdb with the setting `locking`; a failed lock throws and
  // leaves nothing open.
  DatabaseLock();
  // Unlocks, without a commit, when still held.
  ~DatabaseLock();
  DatabaseLock(const DatabaseLock&) = delete;
  DatabaseLock& operator=(const DatabaseLock&) = delete;

  // Commits the queued changes and unlocks; returns the number of tasks
  // written.  A failed commit still unlocks (in the destructor).
  int commit();
  // Unlocks without a commit; a second call does nothing.
  void unlock();

  bool held() const { return mHeld; }

 private:
  bool mHeld = false;
};

#endif
