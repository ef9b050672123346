// The commit journal read back from its text.
#include "journal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "Ambient.h"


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

void replayJournal(const std::vector<JournalEntry>& entries, Location& location, bool locking) {
  std::set<std::string> replaced;  // the files renamed into place
  for (const auto& entry : entries) {
    const std::string target = location.path + "/" + entry.name;
    int& handle = descriptorOf(location, entry.name);
    if (entry.replace) {
      // Beside the file a link leads to, as the change wrote it.
      const std::string file = writeTarget(target);
      const std::string temp = file + kNewSuffix;
      const int fd = openReplacement(temp, locking);
      if (fd < 0) continue;  // renamed already
      if (!renameOver(temp, file)) {
        ::close(fd);
        throw std::string("Could not write '" + target + "'.");
      }
      replaceDescriptor(handle, fd);
      replaced.insert(file);
    } else {
      off_t size = sizeOf(handle);
      if (size < entry.offset) continue;  // not the file the journal was made for
      if (!rewriteFrom(handle, entry.offset, entry.contents))
        throw std::string("Could not write '" + target + "'.");
    }
  }
  syncDirectoriesOf(replaced);
}

void recoverJournal(Location& location, bool locking) {
  const std::string dir = location.path;
  const std::string journal = dir + "/" + kJournalName;
  std::string text;
  if (!readFileByName(journal, text)) {
    // Leftovers of a process killed while it wrote replacement files.
    if (locking && errno == ENOENT)
      for (const char* name : {kPendingName, kCompletedName, kUndoName})
        removeLeftover(dir + "/" + name);
    return;
  }

  std::vector<JournalEntry> entries;
  if (!parseJournal(text, entries)) {
    if (!locking) return;  // without locks it may be another process's, still being written
    for (const char* name : {kPendingName, kCompletedName, kUndoName})
      removeLeftover(dir + "/" + name);
    ::unlink(journal.c_str());
    debugNote("TDB: discarded the unfinished journal " + journal);
    return;
  }

  replayJournal(entries, location, locking);
  removeJournal(journal, dir);
  debugNote("TDB: completed the interrupted change recorded in " + journal);
}
