/*
 * Locks and unlocks the global context's database, with mHeld letting unlock() through once.
 */
#include "DatabaseLock.h"

#include "Context.h"

extern Context context;

DatabaseLock::DatabaseLock() {
  context.tdb.lock(context.config.getBoolean("locking"));
  mHeld = true;
}

DatabaseLock::~DatabaseLock() { unlock(); }

int DatabaseLock::commit() {
  int written = context.tdb.commit();
  unlock();
  return written;
}

void DatabaseLock::unlock() {
  if (!mHeld) return;
  // Cleared first, so the destructor does not repeat an unlock that threw.
  mHeld = false;
  context.tdb.unlock();
}
