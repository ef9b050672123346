#include "DatabaseLock.h"

// Placeholder bodies until the context holds the database.
DatabaseLock::DatabaseLock() { mHeld = true; }

DatabaseLock::~DatabaseLock() { unlock(); }

int DatabaseLock::commit() {
  unlock();
  return 0;
}

void DatabaseLock::unlock() { mHeld = false; }
