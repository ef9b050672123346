// The commit journal: the record of one change of a directory's data files
// (see datafiles.cpp), as text; its form is described in doc/data-files.md.
#ifndef PLOVIK_JOURNAL_H
#define PLOVIK_JOURNAL_H

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "TDB.h"
#include "datafiles.h"

// One file change as the journal records it: the whole new contents of a
// data file (written beside it first), or bytes appended at an offset.
struct JournalEntry {
  std::string name;
  bool replace = false;
  off_t offset = 0;
  std::string contents;
};

struct TDB::Change : JournalEntry {
  int fd = -1;         // the replacement file while it is being written
  std::string target;  // the file a replacement is renamed over
  // A replacement may be given in pieces instead, written in order: each a
  // span of a text that outlives the write (stored lines copied as they
  // stand, with no copy in memory) or, where `text` is null, of `contents`
  // (the lines composed anew).
  struct Piece {
    const char* text;
    std::size_t offset;
    std::size_t length;
  };
  std::vector<Piece> pieces;
};

template <class Entries>
std::string composeJournal(const Entries& entries) {
  std::string text = kJournalHeader;
  for (const JournalEntry& entry : entries) {
    if (entry.replace) {
      text += "replace " + entry.name + "\n";
    } else {
      text += "append " + entry.name + " " + std::to_string(entry.offset) + " " +
              std::to_string(entry.contents.size()) + "\n";
      text += entry.contents;
    }
  }
  text += kJournalTrailer;
  return text;
}

// False for a journal that was cut short or is not ours: then nothing of it
// was carried out, and it is discarded.
bool parseJournal(const std::string& text, std::vector<JournalEntry>& entries);

// Carries out the entries of a complete journal on the open files of
// `location`: a replacement file still beside its data file is renamed over
// it (locked first when `locking`; one that is gone was renamed already),
// and an append cuts its file back to its offset and writes its bytes
// there, so that a second run gives the same bytes.  An append to a file
// shorter than its offset is passed over: that file is not the one the
// journal was made for.  Throws "Could not write '<file>'.".
void replayJournal(const std::vector<JournalEntry>& entries, Location& location, bool locking);

// Finishes a change that a killed process left in the journal of
// `location`, or discards one that was cut short before anything was
// changed, with the replacement files it left.  Without `locking` a journal
// cut short is left alone: another process may still be writing it.
void recoverJournal(Location& location, bool locking);

#endif
