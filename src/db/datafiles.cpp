// The descriptors of the data files: opening and locking them, and the one
// way every write reaches them.  applyChanges makes a change of one or
// several files of a directory atomic with respect to a crash:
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
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string_view>
#include <vector>

#include "TDB.h"
#include "datafiles.h"
#include "journal.h"
#include "util.h"


// ---- Descriptor helpers: none of them throws. ----

namespace {

int openData(const std::string& file) {
  return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace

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

namespace {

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

std::string directoryOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string trailingSlashless(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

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


// Removes what a process killed while it wrote the replacement of the data
// file `path` left, beside the file or beside the file its link leads to.
void removeLeftover(const std::string& path) {
  ::unlink((path + kNewSuffix).c_str());
  const std::string target = writeTarget(path);
  if (target != path) ::unlink((target + kNewSuffix).c_str());
}

void syncDirectoriesOf(const std::set<std::string>& files) {
  std::set<std::string> directories;
  for (const auto& file : files)
    if (directories.insert(directoryOf(file)).second) syncDirectory(directoryOf(file));
}

int openReplacement(const std::string& temp, bool locking) {
  int fd = ::open(temp.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0 && locking) flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

bool renameOver(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool rewriteFrom(int fd, off_t offset, const std::string& bytes) {
  return ftruncate(fd, offset) == 0 && writeAt(fd, bytes, offset) && fdatasync(fd) == 0;
}

void replaceDescriptor(int& held, int fd) {
  ::close(held);
  held = fd;
}

namespace {

// Writes the pieces (none of them empty, at most IOV_MAX) from `offset` on.
bool writePieces(int fd, std::vector<iovec>& pieces, off_t offset) {
  size_t next = 0;
  while (next < pieces.size()) {
    const ssize_t n = pwritev(fd, &pieces[next], static_cast<int>(pieces.size() - next), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    offset += n;
    // A short write leaves the rest of a piece for the next call.
    for (size_t written = static_cast<size_t>(n); written > 0; ++next) {
      iovec& piece = pieces[next];
      if (written < piece.iov_len) {
        piece.iov_base = static_cast<char*>(piece.iov_base) + written;
        piece.iov_len -= written;
        break;
      }
      written -= piece.iov_len;
    }
  }
  return true;
}

}  // namespace

// A replacement goes out a window at a time, the disk starting on each
// window while the next is copied: the fsync that follows then waits for
// less.  Nothing is durable before that fsync, as before.
bool TDB::writeReplacement(const Change& change) {
  std::vector<iovec> pieces;
  if (change.pieces.empty()) {
    pieces.push_back({const_cast<char*>(change.contents.data()), change.contents.size()});
  } else {
    pieces.reserve(change.pieces.size());
    for (const auto& piece : change.pieces) {
      const char* text = piece.text ? piece.text : change.contents.data();
      pieces.push_back({const_cast<char*>(text + piece.offset), piece.length});
    }
  }
  const size_t kWindow = 1 << 20;
  std::vector<iovec> window;
  off_t offset = 0;
  size_t next = 0;
  size_t taken = 0;  // of pieces[next]
  while (next < pieces.size()) {
    window.clear();
    size_t bytes = 0;
    while (next < pieces.size() && bytes < kWindow && window.size() < IOV_MAX) {
      const size_t take = std::min(pieces[next].iov_len - taken, kWindow - bytes);
      if (take > 0) window.push_back({static_cast<char*>(pieces[next].iov_base) + taken, take});
      bytes += take;
      taken += take;
      if (taken == pieces[next].iov_len) {
        ++next;
        taken = 0;
      }
    }
    if (!writePieces(change.fd, window, offset)) return false;
    if (bytes > 0) sync_file_range(change.fd, offset, static_cast<off_t>(bytes), SYNC_FILE_RANGE_WRITE);
    offset += static_cast<off_t>(bytes);
  }
  return true;
}

bool isDataName(const std::string& name) {
  return name == kPendingName || name == kCompletedName || name == kUndoName;
}

TDB::DirectorySync TDB::setDirectorySync(DirectorySync sync) {
  DirectorySync previous = directorySync;
  directorySync = sync ? sync : fsync;
  return previous;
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

Location* TDB::locationOf(const std::string& dir) {
  const std::string wanted = trailingSlashless(dir);
  for (auto& location : mLocations)
    if (trailingSlashless(location.path) == wanted) return &location;
  return nullptr;
}

int& descriptorOf(Location& location, const std::string& name) {
  if (name == kPendingName) return location.pending;
  if (name == kCompletedName) return location.completed;
  return location.undo;
}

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
    recoverJournal(own, mLock);
    location = &own;
  }

  const std::string journal = dir + "/" + kJournalName;
  auto fileName = [&](const Change& c) { return dir + "/" + c.name; };

  // A block appended after a cut one would end up inside the log, where
  // undo and merge read the two as one.
  for (const auto& c : changes) {
    if (c.replace || c.name != kUndoName) continue;
    const int fd = descriptorOf(*location, c.name);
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
    if (!writeReplacement(c) || fsync(c.fd) != 0) fail(fileName(c));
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
    const int fd = descriptorOf(*location, c.name);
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
    const int fd = descriptorOf(*location, c.name);
    if (writeAt(fd, c.contents, c.offset) && fdatasync(fd) == 0) continue;
    bool restored = true;
    for (const auto& a : changes) {
      if (a.replace) continue;
      const int written = descriptorOf(*location, a.name);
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
      replaceDescriptor(descriptorOf(*location, c.name), c.fd);
    }
    c.fd = -1;
  }
  if (!failed.empty()) throw std::string("Could not write '" + failed + "'.");
  // The renames before the journal goes; after them the change stands, so
  // a sync that fails is no failure of the change.
  for (const auto& directory : replaced) syncDirectory(directory);
  removeJournal(journal, dir);
}
