// The data files of a directory at the level of descriptors: their names,
// whole reads, positioned writes and sizes.  datafiles.cpp is the one place
// that locks, syncs, renames and truncates them.
#ifndef PLOVIK_DATAFILES_H
#define PLOVIK_DATAFILES_H

#include <sys/types.h>

#include <string>

const char kPendingName[] = "pending.data";
const char kCompletedName[] = "completed.data";
const char kUndoName[] = "undo.data";
const char kJournalName[] = "commit.journal";
const char kNewSuffix[] = ".new";
const char kJournalHeader[] = "plovik journal 1\n";
const char kJournalTrailer[] = "end\n";

// ---- Descriptor helpers: none of them throws. ----

// Reads the whole open file into `out`; false (and `out` empty) on failure.
bool readAll(int fd, std::string& out);
bool readFileByName(const std::string& file, std::string& out);
bool writeAt(int fd, const std::string& data, off_t offset);
// The size of the open file, or -1.
off_t sizeOf(int fd);
bool isDataName(const std::string& name);

#endif
