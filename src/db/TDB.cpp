// The task database.
//
// Implementation details: the data files are held open (and locked) from
// lock to unlock.  Reading takes a whole file in one read and splits it into
// lines.  Garbage collection, which runs before every report, first scans
// the raw lines of the pending files and parses them only when a line may
// need work (or only the parser can tell).  Every write goes through
// applyChanges, which makes a change of one or several files of a directory
// atomic with respect to a crash:
//   1. a file to be replaced is written whole beside the old one
//      ("pending.data.new"; for a data file that is a symbolic link, beside
//      the file it leads to), synced, and locked before anyone can see it,
//      and its directory is synced;
//   2. the journal "commit.journal" names every replacement and holds every
//      append (file, offset, bytes); it ends with a trailer line, so a
//      journal cut short is known and means nothing was changed yet; it and
//      its directory entry are synced;
//   3. appends are written at their offsets, replacements renamed into place
//      (our lock moves with the new file), their directories synced, and the
//      journal is removed, and that removal synced too.
// A lock that finds a complete journal carries it out again: appends first
// truncate to their offset, so running them twice gives the same bytes.
#include "TDB.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <iostream>
#include <set>
#include <string_view>

#include "Color.h"
#include "Context.h"
#include "Date.h"
#include "Directory.h"
#include "File.h"
#include "Filter.h"
#include "Path.h"
#include "Table.h"
#include "Taskmod.h"
#include "Timer.h"
#include "diff.h"
#include "main.h"
#include "storedline.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

const char kPendingName[] = "pending.data";
const char kCompletedName[] = "completed.data";
const char kUndoName[] = "undo.data";
const char kJournalName[] = "commit.journal";
const char kNewSuffix[] = ".new";
const char kJournalHeader[] = "plovik journal 1\n";
const char kJournalTrailer[] = "end\n";

// ---- Descriptor helpers: none of them throws. ----

int openData(const std::string& file) {
  return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

bool readAll(int fd, std::string& out) {
  out.clear();
  // Straight into the string, which grows only when the file has grown
  // since the fstat (one byte more than its size is asked for, to see the
  // end).
  struct stat st;
  size_t room = fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
  size_t length = 0;
  for (;;) {
    if (length == out.size()) out.resize(length + room);
    ssize_t n = pread(fd, &out[length], out.size() - length, static_cast<off_t>(length));
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return false;
    }
    if (n == 0) break;
    length += static_cast<size_t>(n);
    room = 65536;
  }
  out.resize(length);
  return true;
}

bool readFileByName(const std::string& file, std::string& out) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = readAll(fd, out);
  ::close(fd);
  return ok;
}

bool writeAt(int fd, const std::string& data, off_t offset) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

off_t sizeOf(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? st.st_size : -1;
}

// Whether the file ends in a line feed (an empty file counts as ending so).
bool endsWithNewline(int fd, off_t size) {
  if (size <= 0) return true;
  char last = 0;
  return pread(fd, &last, 1, size - 1) == 1 && last == '\n';
}

// Whether the undo log ends with a whole transaction: its last line, the
// line feed after it aside, is the "---" that closes every block (an empty
// log counts as whole).
bool endsWithWholeBlock(int fd, off_t size) {
  if (size <= 0) return true;
  char tail[5];
  const off_t want = size < 5 ? size : 5;
  if (pread(fd, tail, static_cast<size_t>(want), size - want) != want) return false;
  std::string_view end(tail, static_cast<size_t>(want));
  if (end.back() == '\n') end.remove_suffix(1);
  if (end.size() < 3 || end.substr(end.size() - 3) != "---") return false;
  // Three characters left only when they are the whole file.
  return end.size() == 3 || end[end.size() - 4] == '\n';
}

bool sameFile(int fd, const std::string& path) {
  struct stat open, named;
  if (fstat(fd, &open) != 0 || stat(path.c_str(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

TDB::DirectorySync directorySync = fsync;

// Makes the entries of the directory durable: the files created, renamed
// or removed in it.  False, with errno set, when it cannot; a file system
// that cannot sync a directory at all (EINVAL) counts as done.
bool syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = directorySync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

// Removes the journal for good: a removal that a power cut could undo would
// let the next lock carry the journal out again, over the files of a later
// change.
void removeJournal(const std::string& journal, const std::string& dir) {
  ::unlink(journal.c_str());
  syncDirectory(dir);
}

// The file that a write of the data file `path` goes to: the file itself,
// or the one a symbolic link leads to (a data file kept in a synced folder,
// say), so that a replacement renamed over it leaves the link a link.
std::string writeTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target(resolved);
  free(resolved);
  return target;
}

std::string directoryOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Removes what a process killed while it wrote the replacement of the data
// file `path` left, beside the file or beside the file its link leads to.
void removeLeftover(const std::string& path) {
  ::unlink((path + kNewSuffix).c_str());
  const std::string target = writeTarget(path);
  if (target != path) ::unlink((target + kNewSuffix).c_str());
}

bool isDataName(const std::string& name) {
  return name == kPendingName || name == kCompletedName || name == kUndoName;
}

// Lines (as File::read gives them, without line feeds) as one text.
std::string linesText(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

// The format-4 line of a task without its line feed.
std::string lineOf(const Task& task) {
  std::string line = task.composeF4();
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// True when the stored line is the line of the task with this UUID: its own
// "uuid" attribute holds it, not (say) its "depends" or "parent".
bool isTaskLine(const std::string& line, const std::string& uuid) {
  const std::string key = "uuid:\"" + uuid + "\"";
  for (std::string::size_type at = line.find(key); at != std::string::npos;
       at = line.find(key, at + 1))
    if (at > 0 && (line[at - 1] == '[' || line[at - 1] == ' ')) return true;
  return false;
}

int findTaskLine(const std::vector<std::string>& lines, const std::string& uuid) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (isTaskLine(lines[i], uuid)) return static_cast<int>(i);
  return -1;
}

bool closedStatus(Task::status s) { return s == Task::completed || s == Task::deleted; }

std::string padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string trailingSlashless(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// One file change as the journal records it: the whole new contents of a
// data file (written beside it first), or bytes appended at an offset.
struct JournalEntry {
  std::string name;
  bool replace = false;
  off_t offset = 0;
  std::string contents;
};

}  // namespace

struct TDB::Change : JournalEntry {
  int fd = -1;         // the replacement file while it is being written
  std::string target;  // the file a replacement is renamed over
};

Location::Location(const std::string& p) : path(p) {}

TDB::DirectorySync TDB::setDirectorySync(DirectorySync sync) {
  DirectorySync previous = directorySync;
  directorySync = sync ? sync : fsync;
  return previous;
}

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

void TDB::forgetFacts() {
  mFacts.clear();
  mScannedLines.clear();
  mScannedTasks.clear();
  std::vector<std::string>().swap(mScannedTexts);
  std::vector<std::string>().swap(mUnscannedTexts);
  mFactsRead = false;
  mFactsScanned = false;
}

void TDB::forgetTasks() {
  forgetFacts();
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
      recover(location);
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

void TDB::openLocation(Location& location) {
  location.pending = openAndLock(location.path + "/" + kPendingName);
  location.completed = openAndLock(location.path + "/" + kCompletedName);
  location.undo = openAndLock(location.path + "/" + kUndoName);
}

void TDB::closeLocation(Location& location) {
  for (int* fd : {&location.pending, &location.completed, &location.undo}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

int TDB::openAndLock(const std::string& file) {
  if (access(file.c_str(), F_OK) == 0 &&
      (access(file.c_str(), R_OK) != 0 || access(file.c_str(), W_OK) != 0))
    throw std::string("Plovik does not have the correct permissions for '" + file + "'.");

  // O_CREAT without O_TRUNC: a file another process made a moment ago is
  // opened as it is, never emptied.
  int fd = openData(file);
  if (fd < 0) throw std::string("Could not open '" + file + "'.");
  if (!mLock) return fd;

  if (!lockDescriptor(fd, file)) {
    if (fd >= 0) ::close(fd);
    throw std::string("Could not lock '" + file + "'.");
  }
  return fd;
}

// Non-blocking requests for 0.4 seconds in all, with the notice after the
// first refusal.  The requests come every 10 ms rather than at a few fixed
// moments: a commit holds the lock through several fsyncs, and with a few
// processes queued a waiter that looks only three times can miss every gap
// and fail although the lock was free most of the time.
bool TDB::lockDescriptor(int& fd, const std::string& file) {
  const int kRequests = 41;
  const float kPause = 0.01f;
  bool noticed = false;
  int reopened = 0;
  for (int request = 1; request <= kRequests;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Re-check after flock: a writer may have renamed a new file over the
      // one we locked.  Then lock the file that now stands at the path.
      if (sameFile(fd, file)) return true;
      ::close(fd);
      fd = openData(file);
      if (fd < 0 || ++reopened > 1000) return false;
      continue;
    }
    if (errno == EINTR) continue;
    if (!noticed) {
      std::cout << "Waiting for file lock..." << std::endl;
      noticed = true;
    }
    if (request < kRequests) delay(kPause);
    ++request;
  }
  return false;
}

// ---- The journal ----

Location* TDB::locationOf(const std::string& dir) {
  const std::string wanted = trailingSlashless(dir);
  for (auto& location : mLocations)
    if (trailingSlashless(location.path) == wanted) return &location;
  return nullptr;
}

int* TDB::handleOf(Location& location, const std::string& name) {
  if (name == kPendingName) return &location.pending;
  if (name == kCompletedName) return &location.completed;
  return &location.undo;
}

namespace {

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
bool parseJournal(const std::string& text, std::vector<JournalEntry>& entries) {
  const std::string header = kJournalHeader;
  const std::string trailer = kJournalTrailer;
  if (text.compare(0, header.size(), header) != 0) return false;
  size_t pos = header.size();
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) return false;
    const std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (line + "\n" == trailer) return pos == text.size();

    JournalEntry entry;
    if (line.compare(0, 8, "replace ") == 0) {
      entry.replace = true;
      entry.name = line.substr(8);
    } else if (line.compare(0, 7, "append ") == 0) {
      std::string rest = line.substr(7);
      size_t blank1 = rest.find(' ');
      size_t blank2 = blank1 == std::string::npos ? blank1 : rest.find(' ', blank1 + 1);
      if (blank2 == std::string::npos) return false;
      entry.name = rest.substr(0, blank1);
      char* end = nullptr;
      long long offset = strtoll(rest.c_str() + blank1 + 1, &end, 10);
      unsigned long long length = strtoull(rest.c_str() + blank2 + 1, &end, 10);
      if (offset < 0 || *end != '\0' || length > text.size() - pos) return false;
      entry.offset = static_cast<off_t>(offset);
      entry.contents = text.substr(pos, static_cast<size_t>(length));
      pos += static_cast<size_t>(length);
    } else {
      return false;
    }
    if (!isDataName(entry.name)) return false;
    entries.push_back(std::move(entry));
  }
  return false;
}

}  // namespace

void TDB::applyChanges(const std::string& dir, std::vector<Change>& changes) {
  // Files that are not open (a write outside lock and unlock) are opened,
  // and locked, for this write alone, after finishing what a killed process
  // may have left in the journal.
  Location own(dir);
  struct Closer {
    TDB* tdb;
    Location* location;
    ~Closer() { tdb->closeLocation(*location); }
  } closer{this, &own};
  Location* location = locationOf(dir);
  if (!location || location->pending < 0 || location->completed < 0 || location->undo < 0) {
    openLocation(own);
    recover(own);
    location = &own;
  }

  const std::string journal = dir + "/" + kJournalName;
  auto fileName = [&](const Change& c) { return dir + "/" + c.name; };

  // A block appended after a cut one would end up inside the log, where
  // undo and merge read the two as one.
  for (const auto& c : changes) {
    if (c.replace || c.name != kUndoName) continue;
    const int fd = *handleOf(*location, c.name);
    if (!endsWithWholeBlock(fd, sizeOf(fd)))
      throw std::string("The last transaction in '" + fileName(c) +
                        "' is cut short; nothing was changed.");
  }

  auto fail = [&](const std::string& file) {
    for (auto& c : changes) {
      if (c.fd >= 0) {
        ::close(c.fd);
        ::unlink((c.target + kNewSuffix).c_str());
        c.fd = -1;
      }
    }
    removeJournal(journal, dir);
    throw std::string("Could not write '" + file + "'.");
  };

  // 1. Replacement files, whole and synced before the journal names them,
  // each beside the file it replaces.
  for (auto& c : changes) {
    if (!c.replace) continue;
    c.target = writeTarget(fileName(c));
    const std::string temp = c.target + kNewSuffix;
    c.fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (c.fd < 0) fail(fileName(c));
    // Nobody can know this file yet; holding its lock now means the lock is
    // there the moment the rename makes it the data file.
    if (mLock) flock(c.fd, LOCK_EX | LOCK_NB);
    struct stat st;
    if (stat(c.target.c_str(), &st) == 0) fchmod(c.fd, st.st_mode & 07777);
    if (!writeAt(c.fd, c.contents, 0) || fsync(c.fd) != 0) fail(fileName(c));
  }
  // The journal names the new files: their entries must be on the disk
  // before it is, or recovery would take a lost one for renamed already.
  std::set<std::string> replaced;  // the directories of the replaced files
  for (auto& c : changes)
    if (c.replace && replaced.insert(directoryOf(c.target)).second &&
        !syncDirectory(directoryOf(c.target)))
      fail(fileName(c));

  // 2. Appends go after the current end, on a line of their own.
  for (auto& c : changes) {
    if (c.replace) continue;
    const int fd = *handleOf(*location, c.name);
    c.offset = sizeOf(fd);
    if (c.offset < 0) fail(fileName(c));
    if (!endsWithNewline(fd, c.offset)) c.contents.insert(0, "\n");
  }

  // 3. The journal: from here on the change is made, by us or by the next lock.
  {
    const std::string text = composeJournal(changes);
    int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) fail(journal);
    bool ok = writeAt(fd, text, 0) && fsync(fd) == 0;
    ::close(fd);
    if (!ok || !syncDirectory(dir)) fail(journal);
  }

  // 4. Carry it out, appends first.  An append that fails (a full disk, a
  // file-size limit) comes before any rename, so the change is taken back:
  // the files are cut back to their old ends and the journal goes, and a
  // command that reports the failure has changed nothing, not even at the
  // next lock.  Only when that fails, or a rename fails, does the journal
  // stay for the next lock to finish.
  for (auto& c : changes) {
    if (c.replace) continue;
    const int fd = *handleOf(*location, c.name);
    if (writeAt(fd, c.contents, c.offset) && fdatasync(fd) == 0) continue;
    bool restored = true;
    for (const auto& a : changes) {
      if (a.replace) continue;
      const int written = *handleOf(*location, a.name);
      if (ftruncate(written, a.offset) != 0 || fdatasync(written) != 0) restored = false;
    }
    if (restored) fail(fileName(c));
    for (auto& r : changes)
      if (r.fd >= 0) {
        ::close(r.fd);
        r.fd = -1;
      }
    throw std::string("Could not write '" + fileName(c) + "'.");
  }
  std::string failed;
  for (auto& c : changes) {
    if (!c.replace) continue;
    if (::rename((c.target + kNewSuffix).c_str(), c.target.c_str()) != 0) {
      failed = fileName(c);
      ::close(c.fd);
    } else {
      // Closing the old file wakes anyone waiting on it; they find it
      // replaced and wait on the new one, which we hold.
      int* handle = handleOf(*location, c.name);
      ::close(*handle);
      *handle = c.fd;
    }
    c.fd = -1;
  }
  if (!failed.empty()) throw std::string("Could not write '" + failed + "'.");
  // The renames before the journal goes; after them the change stands, so
  // a sync that fails is no failure of the change.
  for (const auto& directory : replaced) syncDirectory(directory);
  removeJournal(journal, dir);
}

// Finishes a change that a killed process left in the journal, or discards
// one that was cut short before anything was changed.
void TDB::recover(Location& location) {
  const std::string dir = location.path;
  const std::string journal = dir + "/" + kJournalName;
  std::string text;
  if (!readFileByName(journal, text)) {
    // Leftovers of a process killed while it wrote replacement files.
    if (mLock && errno == ENOENT)
      for (const char* name : {kPendingName, kCompletedName, kUndoName})
        removeLeftover(dir + "/" + name);
    return;
  }

  std::vector<JournalEntry> entries;
  if (!parseJournal(text, entries)) {
    if (!mLock) return;  // without locks it may be another process's, still being written
    for (const char* name : {kPendingName, kCompletedName, kUndoName})
      removeLeftover(dir + "/" + name);
    ::unlink(journal.c_str());
    context.debug("TDB: discarded the unfinished journal " + journal);
    return;
  }

  std::set<std::string> replaced;  // the directories of the replaced files
  for (const auto& entry : entries) {
    const std::string target = dir + "/" + entry.name;
    int* handle = handleOf(location, entry.name);
    if (entry.replace) {
      // Beside the file a link leads to, as the change wrote it.
      const std::string file = writeTarget(target);
      const std::string temp = file + kNewSuffix;
      int fd = ::open(temp.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) continue;  // renamed already
      if (mLock) flock(fd, LOCK_EX | LOCK_NB);
      if (::rename(temp.c_str(), file.c_str()) != 0) {
        ::close(fd);
        throw std::string("Could not write '" + target + "'.");
      }
      ::close(*handle);
      *handle = fd;
      replaced.insert(directoryOf(file));
    } else {
      off_t size = sizeOf(*handle);
      if (size < entry.offset) continue;  // not the file the journal was made for
      if (ftruncate(*handle, entry.offset) != 0 || !writeAt(*handle, entry.contents, entry.offset) ||
          fdatasync(*handle) != 0)
        throw std::string("Could not write '" + target + "'.");
    }
  }
  for (const auto& directory : replaced) syncDirectory(directory);
  removeJournal(journal, dir);
  context.debug("TDB: completed the interrupted change recorded in " + journal);
}

// ---- Loading ----

namespace {

// Calls `take(line, lineNumber)` for every line of `text` that holds a task,
// until it returns false; returns false when it stopped early.  Line
// numbers count every line; lines of three characters or fewer, the line
// feed counted, are no tasks.
template <class Take>
bool forEachTaskLine(const std::string& text, Take take) {
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    size_t end = eol == std::string::npos ? text.size() : eol;
    size_t length = end - pos + (eol == std::string::npos ? 0 : 1);
    ++lineNumber;
    if (length > 3 && !take(std::string_view(text).substr(pos, end - pos), lineNumber))
      return false;
    pos = end + 1;
  }
  return true;
}

size_t lineCount(const std::string& text) {
  size_t count = 1;
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); (p = static_cast<const char*>(memchr(p, '\n', end - p))); ++p)
    ++count;
  return count;
}

}  // namespace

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

void TDB::parseTaskText(const std::string& text, const std::string& file, std::size_t origin,
                        bool pending, bool keepLines) {
  std::vector<Task>& tasks = pending ? mPending : mCompleted;
  tasks.reserve(tasks.size() + lineCount(text));
  if (pending) mPendingOrigin.reserve(tasks.capacity());

  if (pending) mU2I.reserve(mU2I.size() + lineCount(text));
  // Offsets are kept in 32 bits.
  keepLines = keepLines && text.size() <= UINT32_MAX;
  if (keepLines) mStoredLine.reserve(tasks.capacity());

  forEachTaskLine(text, [&](std::string_view line, int lineNumber) {
    tasks.emplace_back();
    Task& task = tasks.back();
    try {
      // A line in the stored form is read in place; the task parser, with
      // the older forms, gets a copy of any other.
      bool composed = false;
      try {
        task.Record::parse(line, keepLines ? &composed : nullptr);
      } catch (const std::string&) {
        composed = false;
        task.parse(std::string(line));
      }
      if (keepLines) {
        mStoredLine.resize(tasks.size());
        if (composed)
          mStoredLine.back() = {static_cast<std::uint32_t>(line.data() - text.data()),
                                static_cast<std::uint32_t>(line.size())};
      }
    } catch (const std::string& error) {
      tasks.pop_back();
      const std::string where = " in " + file + " at line " + std::to_string(lineNumber);
      if (const char* damage = lineDamage(line))
        throw std::string("Damaged task line (") + damage + ")" + where;
      throw error + where;
    }
    if (pending) {
      task.id = mId++;
      const std::string& uuid = task.value("uuid");
      if (mI2U.size() <= static_cast<size_t>(task.id)) mI2U.resize(task.id + 1);
      mI2U[task.id] = uuid;
      mU2I[uuid] = task.id;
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
  unscanned.swap(mUnscannedTexts);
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

bool TDB::nothingToCollect(const std::vector<std::string>& texts, time_t now) const {
  std::vector<std::string_view> uuids;  // of every task line, as a load would enter them
  std::vector<std::string_view> dependencies;
  for (size_t i = 0; i < texts.size(); ++i) {
    const bool plain = forEachTaskLine(texts[i], [&](std::string_view line, int) {
      LineFacts facts;
      if (!readPlainLine(line, facts)) return false;
      // Values with an escape would first have to be decoded.
      if (!facts.composed && holdsEscape({facts.uuid, facts.status, facts.wait, facts.depends}))
        return false;
      if (i == 0) {
        // As Task::textToStatus reads the status.
        using namespace std::string_view_literals;
        if (facts.status == "completed"sv || facts.status == "deleted"sv) return false;
        if (facts.status == "waiting"sv &&
            now > static_cast<time_t>(atoll(std::string(facts.wait).c_str())))
          return false;
      }
      uuids.push_back(facts.uuid);
      if (facts.hasDepends) dependencies.push_back(facts.depends);
      return true;
    });
    if (!plain) return false;
  }
  if (dependencies.empty()) return true;

  // A dependency that gc would drop, even only in memory, asks for the parse:
  // after a load, a UUID has an ID when a pending line carries it or the
  // maps held one already.
  const std::unordered_set<std::string_view> pending(uuids.begin(), uuids.end());
  std::vector<std::string> pieces;
  for (const auto& list : dependencies) {
    split(pieces, std::string(list), ',');
    for (const auto& dependency : pieces)
      if (!pending.count(dependency) && id(dependency) == 0) return false;
  }
  return true;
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

const std::vector<Task>& TDB::pendingToChange() {
  Timer timer("TDB::loadPending");
  readPending(true);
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

int TDB::nextId() { return mId++; }

std::string TDB::uuid(int id) const {
  if (pendingScanned() && id > 0 && static_cast<size_t>(id) <= mScannedLines.size())
    return std::string(mFacts[static_cast<size_t>(id) - 1].uuid);
  return id > 0 && static_cast<size_t>(id) < mI2U.size() ? mI2U[id] : "";
}

int TDB::id(const std::string& uuid) const {
  // Of two stored tasks with one uuid, a reading maps the later.
  if (pendingScanned())
    for (size_t i = mScannedLines.size(); i-- > 0;)
      if (mFacts[i].uuid == uuid) return static_cast<int>(i) + 1;
  auto i = mU2I.find(uuid);
  return i == mU2I.end() ? 0 : i->second;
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
    if (mI2U.size() <= static_cast<size_t>(number)) mI2U.resize(number + 1);
    mI2U[number] = id;
    mU2I[id] = number;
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
      if (mFactsScanned)
        for (const auto& facts : mFacts)
          if (facts.uuid == uuid) return true;
      return false;
    }
    mUuids.clear();
    mUuids.reserve(mPending.size() + mCompleted.size() + mNew.size() + mModified.size());
    for (const auto* list : {&mNew, &mModified, &mPending, &mCompleted})
      for (const auto& task : *list) mUuids.insert(task.value("uuid"));
    if (mFactsScanned)
      for (const auto& facts : mFacts) mUuids.emplace(facts.uuid);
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

  // The new file is about the old one plus the lines the undo blocks hold.
  Location& first = mLocations[0];
  std::string& contents = changes[0].contents;
  const off_t oldSize = sizeOf(first.pending);
  contents.reserve(static_cast<size_t>(oldSize > 0 ? oldSize : 0) + changes[1].contents.size());
  for (size_t i = 0; i < count; ++i) {
    if (origin(i) != 0) continue;
    if (replacement[i]) {
      replacement[i]->composeF4(contents);
      continue;
    }
    const std::string_view same = line(i);
    if (!same.empty()) {
      // Unchanged since it was read, in the form composeF4 writes.
      contents.append(same.data(), same.size());
      contents += '\n';
    } else {
      stored(i).composeF4(contents);
    }
  }
  for (const auto& task : mNew) task.composeF4(contents);

  applyChanges(first.path, changes);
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
    ~FactsForgetter() { tdb->forgetFacts(); }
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

  if (pendingScanned()) {
    commitScanned();
    context.hooks.trigger("post-commit");
    return quantity;
  }

  // A rewrite must start from everything the pending files hold.
  ensurePendingLoaded();

  // Each modified task takes the place of the first pending task with its
  // working-set ID (of two for one ID, the later wins); one whose ID matches
  // no pending task is written nowhere and gets no undo block.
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
  const size_t count = mScannedLines.size();
  rewritePending(
      count,
      [&](const Task& task) {
        return task.id >= 1 && static_cast<size_t>(task.id) <= count
                   ? static_cast<size_t>(task.id) - 1
                   : count;
      },
      [&](size_t i) { return mScannedLines[i].location; },
      [&](size_t i) -> const Task& { return *scannedPending(static_cast<int>(i) + 1); },
      [&](size_t i) {
        const ScannedLine& place = mScannedLines[i];
        return place.composed ? std::string_view(mScannedTexts[place.location])
                                    .substr(place.offset, place.length)
                              : std::string_view();
      });

  // The file is rewritten; the next reading takes it from there.
  mModified.clear();
  mNew.clear();
  mPending.clear();
  mPendingOrigin.clear();
  uuidsChanged();
}

// ---- Garbage collection ----

// The work of gc on the parsed pending tasks, under its lock.
void TDB::collect(time_t now, int& pendingChanges, int& completedChanges) {
  // Tasks change in place here, and the list is compacted.
  dropStoredLines();
  // Dependencies on tasks that no longer stand in the pending files.
  for (auto& task : mPending) {
    if (!task.has("depends")) continue;
    std::vector<std::string> dependencies;
    task.getDependencies(dependencies);
    for (const auto& dependency : dependencies) {
      if (id(dependency) == 0) {
        task.removeDependency(dependency);
        context.debug("GC: Removed dangling dependency " + dependency + " from " +
                      task.get("uuid"));
      }
    }
  }

  // Only the first directory's tasks are moved or woken: the others are
  // read, never written.
  std::vector<char> leaving(mPending.size(), 0);
  std::string moved;
  for (size_t i = 0; i < mPending.size(); ++i) {
    if (mPendingOrigin[i] != 0) continue;
    Task& task = mPending[i];
    Task::status s = task.getStatus();
    if (closedStatus(s)) {
      task.composeF4(moved);
      leaving[i] = 1;
      ++pendingChanges;
      ++completedChanges;
    } else if (s == Task::waiting &&
               now > static_cast<time_t>(atoll(task.get("wait").c_str()))) {
      task.setStatus(Task::pending);
      task.remove("wait");
      ++pendingChanges;
    }
  }

  std::vector<Change> changes;
  if (completedChanges) {
    Change c;
    c.name = kCompletedName;
    c.contents = std::move(moved);
    changes.push_back(std::move(c));
  }
  if (pendingChanges) {
    Change c;
    c.name = kPendingName;
    c.replace = true;
    const off_t oldSize = sizeOf(mLocations[0].pending);
    c.contents.reserve(static_cast<size_t>(oldSize > 0 ? oldSize : 0));
    for (size_t i = 0; i < mPending.size(); ++i)
      if (mPendingOrigin[i] == 0 && !leaving[i]) mPending[i].composeF4(c.contents);
    changes.push_back(std::move(c));
  }
  if (changes.empty()) return;
  applyChanges(mLocations[0].path, changes);

  // The pending list keeps what the pending files now hold.
  size_t kept = 0;
  for (size_t i = 0; i < mPending.size(); ++i) {
    if (leaving[i]) continue;
    if (kept != i) {
      mPending[kept] = std::move(mPending[i]);
      mPendingOrigin[kept] = mPendingOrigin[i];
    }
    ++kept;
  }
  mPending.erase(mPending.begin() + static_cast<std::ptrdiff_t>(kept), mPending.end());
  mPendingOrigin.resize(kept);
  uuidsChanged();
}

int TDB::gc() {
  Timer timer("TDB::gc");
  const time_t now = time(nullptr);

  if (!mNew.empty()) throw std::string("Unexpected new tasks found during gc.");
  if (!mModified.empty()) throw std::string("Unexpected modified tasks found during gc.");

  lock(true);
  int pendingChanges = 0;
  int completedChanges = 0;
  try {
    bool idle;
    {
      // Timed under the name of the load that it stands for.
      Timer load("TDB::loadPending");
      std::vector<std::string> texts(mLocations.size());
      for (size_t i = 0; i < mLocations.size(); ++i)
        readTaskText(mLocations[i].pending, mLocations[i].path + "/" + kPendingName, texts[i]);
      idle = nothingToCollect(texts, now);
      if (!idle) ensurePendingLoaded(&texts);
    }
    if (!idle) collect(now, pendingChanges, completedChanges);
  } catch (...) {
    unlock();
    throw;
  }
  unlock();

  const int total = pendingChanges + completedChanges;
  context.debug("gc " + std::to_string(total) + " tasks");
  return total;
}

// ---- Undo ----

std::string TDB::dataDirectory() const {
  return Path::expand(context.config.get("data.location"));
}

namespace {

struct UndoColors {
  Color before;
  Color after;
};

UndoColors undoColors() {
  UndoColors colors;
  if (context.config.getBoolean("color") || context.config.getBoolean("_forcecolor")) {
    colors.before = Color(context.config.get("color.undo.before"));
    colors.after = Color(context.config.get("color.undo.after"));
  }
  return colors;
}

void showSide(const std::string& prior, const std::string& current, time_t when) {
  const UndoColors colors = undoColors();
  std::cout << "\n"
            << "The last modification was made " << Date(when).toString("m/d/Y") << "\n";

  Table table;
  table.setTableWidth(context.getWidth());
  table.setTableIntraPadding(2);
  table.addColumn(" ");
  table.addColumn("Prior Values");
  table.addColumn("Current Values");
  table.setColumnUnderline(1);
  table.setColumnUnderline(2);
  table.setColumnWidth(0, Table::minimum);
  table.setColumnWidth(1, Table::flexible);
  table.setColumnWidth(2, Table::flexible);

  Task after(current);
  if (!prior.empty()) {
    Task before(prior);
    std::vector<std::string> beforeNames, afterNames, beforeOnly, afterOnly;
    for (const auto& att : before) beforeNames.push_back(att.first);
    for (const auto& att : after) afterNames.push_back(att.first);
    listDiff(beforeNames, afterNames, beforeOnly, afterOnly);

    for (const auto& name : beforeOnly) {
      int row = table.addRow();
      table.addCell(row, 0, name);
      table.addCell(row, 1, renderAttribute(name, before.get(name)));
      table.setCellColor(row, 1, colors.before);
    }
    for (const auto& name : beforeNames) {
      const std::string priorValue = before.get(name);
      const std::string currentValue = after.get(name);
      if (currentValue.empty()) continue;
      int row = table.addRow();
      table.addCell(row, 0, name);
      table.addCell(row, 1, renderAttribute(name, priorValue));
      table.addCell(row, 2, renderAttribute(name, currentValue));
      if (priorValue != currentValue) {
        table.setCellColor(row, 1, colors.before);
        table.setCellColor(row, 2, colors.after);
      }
    }
    for (const auto& name : afterOnly) {
      int row = table.addRow();
      table.addCell(row, 0, name);
      table.addCell(row, 2, renderAttribute(name, after.get(name)));
      table.setCellColor(row, 2, colors.after);
    }
  } else {
    for (const auto& att : after) {
      int row = table.addRow();
      table.addCell(row, 0, att.first);
      table.addCell(row, 2, renderAttribute(att.first, att.second.value()));
      table.setCellColor(row, 2, colors.after);
    }
  }

  std::cout << "\n" << table.render() << "\n";
}

void showDiff(const std::string& prior, const std::string& current, time_t when) {
  const UndoColors colors = undoColors();
  Task before;
  if (!prior.empty()) before.parse(prior);
  Task after(current);

  Table table;
  table.setTableWidth(context.getWidth());
  table.setTableIntraPadding(2);
  table.addColumn(" ");
  table.addColumn(" ");
  table.setColumnWidth(0, Table::minimum);
  table.setColumnWidth(1, Table::flexible);
  table.setColumnJustification(0, Table::right);
  table.setColumnJustification(1, Table::left);

  auto addPair = [&](const std::string& left, const std::string& right, const Color& color) {
    int row = table.addRow();
    table.addCell(row, 0, left);
    table.addCell(row, 1, right);
    table.setRowColor(row, color);
  };
  addPair("--- previous state", "Undo will restore this state", colors.before);
  addPair("+++ current state ",
          "Change made " + Date(when).toString(context.config.get("dateformat")), colors.after);
  table.addRow();

  std::vector<std::string> names;
  Att::allNames(names);
  for (const Task* task : {&before, &after})
    for (const auto& att : *task)
      if (att.first.compare(0, 11, "annotation_") == 0) names.push_back(att.first);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  for (const auto& name : names) {
    const std::string priorValue = before.get(name);
    const std::string currentValue = after.get(name);
    if (name != "uuid" && priorValue == currentValue) continue;
    addPair("-" + name + ":", priorValue, colors.before);
    addPair("+" + name + ":", currentValue, colors.after);
  }

  std::cout << "\n" << table.render() << "\n";
}

// The payload of an undo-log line after its prefix, or false when the line
// does not have that prefix.
bool payload(const std::string& line, const std::string& prefix, std::string& out) {
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  out = line.substr(prefix.size());
  return true;
}

}  // namespace

void TDB::undo() {
  context.hooks.trigger("pre-undo");

  const std::string dir = dataDirectory();
  const std::string undoFile = dir + "/" + kUndoName;
  const std::string pendingName = dir + "/" + kPendingName;
  const std::string completedName = dir + "/" + kCompletedName;

  std::vector<std::string> log;
  File::read(undoFile, log);
  if (log.size() < 3) throw std::string("There are no recorded transactions to undo.");

  // Take the last block off the end of the log.
  const std::string malformed =
      "The last transaction in '" + undoFile + "' is malformed; nothing was undone.";
  std::string current, prior, whenText;
  if (log.back() != "---") throw malformed;
  log.pop_back();
  if (!payload(log.back(), "new ", current)) throw malformed;
  log.pop_back();
  if (log.back().compare(0, 5, "time ") != 0) {
    if (!payload(log.back(), "old ", prior)) throw malformed;
    log.pop_back();
  }
  if (log.empty() || !payload(log.back(), "time ", whenText)) throw malformed;
  log.pop_back();
  const time_t when = static_cast<time_t>(strtoll(whenText.c_str(), nullptr, 10));

  const std::string style = context.config.get("undo.style");
  if (style == "side")
    showSide(prior, current, when);
  else if (style == "diff")
    showDiff(prior, current, when);

  if (!confirm("The undo command is not reversible.  Are you sure you want to revert to the "
               "previous state?")) {
    std::cout << "No changes made." << std::endl;
    context.hooks.trigger("post-undo");
    return;
  }

  const std::string::size_type at = current.find("uuid:\"");
  if (at == std::string::npos) throw std::string("Cannot locate UUID in task to undo.");
  const std::string uuid = current.substr(at + 6, 36);

  std::vector<std::string> pending;
  File::read(pendingName, pending);
  int found = findTaskLine(pending, uuid);
  if (found >= 0) {
    context.debug("TDB::undo - task found in pending.data");
    std::string report;
    if (!prior.empty()) {
      pending[found] = prior;
      report = "Modified task reverted.";
    } else {
      pending.erase(pending.begin() + found);
      report = "Task removed.";
    }
    std::vector<Change> changes(2);
    changes[0].name = kPendingName;
    changes[0].replace = true;
    changes[0].contents = linesText(pending);
    changes[1].name = kUndoName;
    changes[1].replace = true;
    changes[1].contents = linesText(log);
    applyChanges(dir, changes);
    std::cout << report << std::endl;
    context.hooks.trigger("post-undo");
    return;
  }

  std::vector<std::string> completed;
  File::read(completedName, completed);
  found = findTaskLine(completed, uuid);
  if (found >= 0) {
    context.debug("TDB::undo - task found in completed.data");
    std::vector<Change> changes;
    auto replaceFile = [&](const char* name, const std::vector<std::string>& lines) {
      Change c;
      c.name = name;
      c.replace = true;
      c.contents = linesText(lines);
      changes.push_back(std::move(c));
    };
    if (prior.find("status:\"pending\"") == std::string::npos &&
        prior.find("status:\"waiting\"") == std::string::npos &&
        prior.find("status:\"recurring\"") == std::string::npos) {
      completed[found] = prior;
      replaceFile(kCompletedName, completed);
      replaceFile(kUndoName, log);
      applyChanges(dir, changes);
      std::cout << "Modified task reverted." << std::endl;
      context.debug("TDB::undo - task belongs in completed.data");
    } else {
      completed.erase(completed.begin() + found);
      pending.push_back(prior);
      replaceFile(kCompletedName, completed);
      replaceFile(kPendingName, pending);
      replaceFile(kUndoName, log);
      applyChanges(dir, changes);
      std::cout << "Modified task reverted." << std::endl;
      context.debug("TDB::undo - task belongs in pending.data");
    }
    std::cout << "Undo complete." << std::endl;
    context.hooks.trigger("post-undo");
    return;
  }

  std::cout << "Task with UUID " << uuid << " not found in data." << std::endl
            << "No undo possible." << std::endl;
}

// ---- Merge ----

void TDB::readTaskmods(const std::vector<std::string>& lines, std::size_t start,
                       std::vector<Taskmod>& mods) {
  Taskmod mod;
  for (size_t i = start; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.compare(0, 4, "time") == 0) {
      const std::string text = line.size() > 5 ? line.substr(5) : "";
      char* end = nullptr;
      errno = 0;
      long long t = strtoll(text.c_str(), &end, 10);
      if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE)
        throw std::string("Failed to convert \"" + text + "\" to integer: " + mod.getTimeStr() +
                          ".");
      mod.reset(t);
    } else if (line.compare(0, 3, "old") == 0) {
      mod.setBefore(Task(line.size() > 4 ? line.substr(4) : ""));
    } else if (line.compare(0, 3, "new") == 0) {
      mod.setAfter(Task(line.size() > 4 ? line.substr(4) : ""));
      mods.push_back(mod);
    }
  }
}

void TDB::merge(const std::string& mergeFile) {
  std::vector<std::string> remote;
  if (!File::read(mergeFile, remote)) throw std::string("Could not read '" + mergeFile + "'.");
  if (remote.size() < 3) throw std::string("There are no transactions to apply.");

  const std::string dir = dataDirectory();
  const std::string undoFile = dir + "/" + kUndoName;
  std::vector<std::string> local;
  if (!File::read(undoFile, local)) throw std::string("Could not read '" + undoFile + "'.");

  // The history both logs share.
  std::vector<std::string> shared;
  size_t l = 0;
  size_t r = 0;
  if (local.empty() || local[0] != remote[0])
    while (l < local.size() && local[l] != remote[0]) shared.push_back(local[l++]);
  const size_t runStart = shared.size();
  while (l < local.size() && r < remote.size() && local[l] == remote[r]) {
    shared.push_back(local[l++]);
    ++r;
  }
  if (r == remote.size()) throw std::string("Database is already up-to-date.");
  // The shared history ends with a whole transaction: a block that begins
  // alike in both logs and then parts belongs to both sides, not to history.
  while (shared.size() > runStart && shared.back() != "---") {
    shared.pop_back();
    --l;
    --r;
  }

  std::vector<Taskmod> mods;       // remote transactions
  std::vector<Taskmod> modsLocal;  // local transactions
  std::deque<Taskmod> toApply;
  if (l == local.size()) {
    std::cout << "No changes were made on the local database. Appending changes..." << std::endl;
    std::vector<Taskmod> all;
    readTaskmods(remote, r, all);
    toApply.assign(all.begin(), all.end());
  } else {
    readTaskmods(local, l, modsLocal);
    readTaskmods(remote, r, mods);

    // New tasks.
    std::set<std::string> skip;
    std::set<std::string> newRemote;
    for (const auto& mod : modsLocal) {
      if (!mod.isNew()) continue;
      std::cout << padded("Skipping the new local task", 35) << mod.getUuid() << std::endl;
      skip.insert(mod.getUuid());
    }
    std::deque<Taskmod> remaining;
    for (const auto& mod : mods) {
      const std::string uuid = mod.getUuid();
      if (mod.isNew()) {
        std::cout << padded("Adding the new remote task", 35) << uuid << std::endl;
        newRemote.insert(uuid);
        toApply.push_back(mod);
      } else if (newRemote.count(uuid)) {
        toApply.push_back(mod);
      } else {
        remaining.push_back(mod);
      }
    }

    // Changes of one task on both sides: the later one wins.
    for (const auto& mine : modsLocal) {
      const std::string uuid = mine.getUuid();
      if (skip.count(uuid)) continue;
      bool remoteMark = false;
      bool localMark = false;
      for (auto it = remaining.begin(); it != remaining.end();) {
        if (it->getUuid() != uuid) {
          ++it;
          continue;
        }
        const bool later = it->getTimestamp() > mine.getTimestamp();
        if (!remoteMark && !localMark) {
          if (later) {
            std::cout << padded("Applying remote changes for uuid", 35) << uuid << std::endl;
            toApply.push_front(*it);
            it = remaining.erase(it);
            remoteMark = true;
          } else {
            std::cout << padded("Rejecting remote changes for uuid", 35) << uuid << std::endl;
            it = remaining.erase(it);
            skip.insert(uuid);
            localMark = true;
          }
        } else if (remoteMark) {
          if (later) {
            toApply.push_front(*it);
            it = remaining.erase(it);
          } else {
            ++it;
          }
        } else {
          it = remaining.erase(it);
        }
      }
      if (remoteMark) toApply.front().setBefore(mine.getAfter());
    }

    toApply.insert(toApply.begin(), remaining.begin(), remaining.end());
    std::stable_sort(toApply.begin(), toApply.end(),
                     [](const Taskmod& a, const Taskmod& b) { return a < b; });
  }

  if (toApply.empty()) {
    std::cout << "Nothing to be done." << std::endl;
    return;
  }
  std::cout << "Running redo routine..." << std::endl;

  const std::string pendingName = dir + "/" + kPendingName;
  const std::string completedName = dir + "/" + kCompletedName;
  std::vector<std::string> pending, completed;
  if (!File::read(pendingName, pending))
    throw std::string("Could not read '" + pendingName + "'.");
  if (!File::read(completedName, completed))
    throw std::string("Could not read '" + completedName + "'.");

  for (auto it = toApply.begin(); it != toApply.end();) {
    const std::string uuid = it->getUuid();
    if (it->isNew()) {
      if (findTaskLine(pending, uuid) >= 0) {
        std::cout << "Not adding duplicate " << uuid << std::endl;
      } else {
        std::cout << padded("Adding", 21) << uuid << std::endl;
        pending.push_back(lineOf(it->getAfter()));
      }
      it = toApply.erase(it);
      continue;
    }

    const bool wasClosed = closedStatus(it->getBefore().getStatus());
    std::vector<std::string>& from = wasClosed ? completed : pending;
    const int found = findTaskLine(from, uuid);
    if (found < 0) {
      std::cout << padded("Missing", 21) << uuid << std::endl;
      it = toApply.erase(it);
      continue;
    }
    std::cout << padded("Modifying", 21) << uuid << std::endl;
    const std::string line = lineOf(it->getAfter());
    const bool isClosed = closedStatus(it->getAfter().getStatus());
    if (isClosed == wasClosed) {
      from[found] = line;
    } else {
      from.erase(from.begin() + found);
      (isClosed ? completed : pending).push_back(line);
    }
    ++it;
  }

  // The merged log: the shared history, then both sides' transactions in
  // time order (for equal times the applied remote one first).
  std::string log = linesText(shared);
  size_t li = 0;
  auto ri = toApply.begin();
  while (li < modsLocal.size() || ri != toApply.end()) {
    if (ri != toApply.end() &&
        (li == modsLocal.size() || ri->getTimestamp() <= modsLocal[li].getTimestamp())) {
      log += ri->toString();
      ++ri;
    } else {
      log += modsLocal[li].toString();
      ++li;
    }
  }

  std::vector<Change> changes(3);
  changes[0].name = kPendingName;
  changes[0].contents = linesText(pending);
  changes[1].name = kCompletedName;
  changes[1].contents = linesText(completed);
  changes[2].name = kUndoName;
  changes[2].contents = std::move(log);
  for (auto& c : changes) c.replace = true;
  applyChanges(dir, changes);
}
