// The completed tasks of one project by a search of the completed files.
#include "CompletedSearch.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "TDB.h"
#include "Timer.h"
#include "datafiles.h"
#include "storedline.h"

namespace {

// A piece of a file stays in the processor's cache between its read and
// its search.
const std::size_t kPiece = 64 * 1024;
// Room for kept line copies, taken a block at a time.
const std::size_t kKeptBlock = 256 * 1024;
// Searches of one lock before the files are read whole instead: a search
// costs about a fifteenth of that reading.
const int kSearches = 8;

// Whether a value can be searched for by its bytes: it holds none of the
// characters that a stored value may hold as an escape (doc/data-files.md),
// nor the line feed that none holds.
bool searchable(std::string_view value) {
  return !value.empty() && value.find_first_of("\t\"[]',:\n") == std::string_view::npos;
}

// The first place of `needle` in [from, end), or nullptr.  Sixteen places
// are tried at once by their first and last bytes.
const char* findBytes(const char* from, const char* end, std::string_view needle) {
  const std::size_t n = needle.size();
  if (static_cast<std::size_t>(end - from) < n) return nullptr;
  if (n == 1) return static_cast<const char*>(memchr(from, needle[0], end - from));
  const char* const stop = end - n + 1;  // the places a needle still fits
  const char* p = from;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[n - 1]);
  for (; stop - p >= 16; p += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    while (mask) {
      const char* at = p + __builtin_ctz(mask);
      if (memcmp(at + 1, needle.data() + 1, n - 2) == 0) return at;
      mask &= mask - 1;
    }
  }
#endif
  const void* found = memmem(p, static_cast<std::size_t>(end - p), needle.data(), n);
  return static_cast<const char*>(found);
}

// Whether the `length` bytes at `at` (in [data, end)) stand where a whole
// value can: a quoted one between its quotes; an unquoted one (a token of
// an older writer, a piece of the older forms) after its name's ":" and
// before a blank or the closing "]".
bool mayBeValue(const char* data, const char* end, const char* at, std::size_t length) {
  if (at == data || at + length >= end) return false;
  const char before = at[-1];
  const char after = at[length];
  return (before == '"' || before == ':') && (after == '"' || after == ' ' || after == ']');
}

// Reads up to `size` bytes at `offset`; false on a failure.
bool readAt(int fd, char* out, std::size_t size, std::size_t offset, std::size_t& got) {
  for (;;) {
    const ssize_t n = pread(fd, out, size, static_cast<off_t>(offset));
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno != EINTR) return false;
  }
}

// The completed file of one directory, open for reading: the locked one,
// else one opened by name for this reading (a missing file holds nothing).
class CompletedFile {
 public:
  CompletedFile(const Location& location)
      : mName(location.path + "/" + kCompletedName), mFd(location.completed) {
    if (mFd >= 0) return;
    mFd = ::open(mName.c_str(), O_RDONLY | O_CLOEXEC);
    if (mFd < 0 && errno != ENOENT) fail();
    mOwned = mFd >= 0;
  }
  ~CompletedFile() {
    if (mOwned) ::close(mFd);
  }
  CompletedFile(const CompletedFile&) = delete;
  CompletedFile& operator=(const CompletedFile&) = delete;

  // Up to `size` bytes at `offset`; 0 at the end.
  std::size_t read(char* out, std::size_t size, std::size_t offset) {
    std::size_t got = 0;
    if (mFd >= 0 && !readAt(mFd, out, size, offset, got)) fail();
    return got;
  }
  // The number of the line that starts at `offset`, counted from 1.
  int lineNumberAt(std::size_t offset) {
    std::unique_ptr<char[]> piece(new char[kPiece]);
    int number = 1;
    for (std::size_t at = 0; at < offset;) {
      const std::size_t got = read(piece.get(), std::min(kPiece, offset - at), at);
      if (got == 0) break;
      number += static_cast<int>(std::count(piece.get(), piece.get() + got, '\n'));
      at += got;
    }
    return number;
  }
  const std::string& name() const { return mName; }

 private:
  [[noreturn]] void fail() const { throw std::string("Could not read '" + mName + "'."); }

  std::string mName;
  int mFd;
  bool mOwned = false;
};

}  // namespace

void CompletedSearch::forget() {
  mFound.clear();
  mReadAll = false;
  mSearches = 0;
  mKept.clear();
  mParsed.clear();
}

template <class Take>
void CompletedSearch::forEachLineHolding(std::string_view needle, Take take) {
  std::vector<char> buffer(kPiece);
  for (std::size_t location = 0; location < mTdb.mLocations.size(); ++location) {
    CompletedFile file(mTdb.mLocations[location]);
    // The buffer holds the file from `start` on: an unfinished line that
    // was carried over, then what the last read added.
    std::size_t start = 0;
    std::size_t carried = 0;
    for (;;) {
      // A line longer than the buffer makes it grow.
      if (carried == buffer.size()) buffer.resize(2 * buffer.size());
      const std::size_t got =
          file.read(buffer.data() + carried, buffer.size() - carried, start + carried);
      const std::size_t filled = carried + got;
      const char* const data = buffer.data();
      // Whole lines only, but for the last line of the file.
      std::size_t whole = filled;
      if (got != 0) {
        const void* lastFeed = memrchr(data, '\n', filled);
        whole = lastFeed ? static_cast<const char*>(lastFeed) - data + 1 : 0;
      }
      const char* const end = data + whole;
      auto takeLine = [&](const char* lineStart) {
        const char* feed = static_cast<const char*>(memchr(lineStart, '\n', end - lineStart));
        const char* lineEnd = feed ? feed : end;
        // Lines of three characters or fewer, the line feed counted, hold
        // no task.
        if (lineEnd - lineStart + (feed ? 1 : 0) > 3)
          take(std::string_view(lineStart, lineEnd - lineStart), location,
               start + static_cast<std::size_t>(lineStart - data));
        return feed ? feed + 1 : end;
      };
      if (needle.empty()) {
        for (const char* p = data; p < end;) p = takeLine(p);
      } else {
        for (const char* p = data; p < end;) {
          const char* hit = findBytes(p, end, needle);
          if (!hit) break;
          if (!mayBeValue(data, end, hit, needle.size())) {
            p = hit + 1;
            continue;
          }
          const void* feed = memrchr(data, '\n', hit - data);
          p = takeLine(feed ? static_cast<const char*>(feed) + 1 : data);
        }
      }
      if (got == 0) break;
      carried = filled - whole;
      memmove(buffer.data(), buffer.data() + whole, carried);
      start += whole;
    }
  }
}

std::string_view CompletedSearch::keep(std::string_view text) {
  if (mKept.empty() || mKept.back().capacity() - mKept.back().size() < text.size()) {
    mKept.emplace_back();
    mKept.back().reserve(std::max(kKeptBlock, text.size()));
  }
  // Within its capacity a block never moves.
  std::string& block = mKept.back();
  const std::size_t at = block.size();
  block.append(text);
  return std::string_view(block).substr(at, text.size());
}

StoredFacts CompletedSearch::kept(std::string_view line, const StoredFacts& facts) {
  const std::string_view copy = keep(line);
  // Facts of a parsed line point into its task, which stays.
  auto moved = [&](std::string_view value) {
    if (value.data() < line.data() || value.data() > line.data() + line.size()) return value;
    return copy.substr(static_cast<std::size_t>(value.data() - line.data()), value.size());
  };
  return {moved(facts.uuid), moved(facts.status), moved(facts.project), moved(facts.due),
          moved(facts.priority)};
}

StoredFacts CompletedSearch::factsOf(std::string_view line, std::size_t location,
                                     std::size_t offset) {
  LineFacts plain;
  // A value with an escape would first have to be decoded.
  if (readPlainLine(line, plain) &&
      (plain.composed || !holdsEscape({plain.uuid, plain.status, plain.project, plain.due,
                                       plain.priority})))
    return {plain.uuid, plain.status, plain.project, plain.due, plain.priority};

  mParsed.emplace_back();
  Task& task = mParsed.back();
  try {
    task.parse(std::string(line));
  } catch (const std::string& error) {
    mParsed.pop_back();
    CompletedFile file(mTdb.mLocations[location]);
    const std::string where =
        " in " + file.name() + " at line " + std::to_string(file.lineNumberAt(offset));
    if (const char* damage = lineDamage(line))
      throw std::string("Damaged task line (") + damage + ")" + where;
    throw error + where;
  }
  return {task.value("uuid"), task.value("status"), task.value("project"), task.value("due"),
          task.value("priority")};
}

const std::vector<StoredFacts>& CompletedSearch::withProject(std::string_view project) {
  static const std::vector<StoredFacts> none;
  auto found = mFound.find(project);
  if (found != mFound.end()) return found->second;
  if (mReadAll) return none;

  Timer timer("TDB::loadCompleted");
  if (!searchable(project) || mSearches >= kSearches) {
    readAll();
    found = mFound.find(project);
    return found == mFound.end() ? none : found->second;
  }
  ++mSearches;
  std::vector<StoredFacts> facts;
  forEachLineHolding(project, [&](std::string_view line, std::size_t location,
                                  std::size_t offset) {
    const StoredFacts read = factsOf(line, location, offset);
    if (read.project == project) facts.push_back(kept(line, read));
  });
  return mFound.emplace(std::string(project), std::move(facts)).first->second;
}

void CompletedSearch::readAll() {
  // What was searched stays, and its facts with it: callers hold them.
  std::map<std::string, std::vector<StoredFacts>, std::less<>> more;
  forEachLineHolding({}, [&](std::string_view line, std::size_t location, std::size_t offset) {
    const StoredFacts read = factsOf(line, location, offset);
    if (read.project.empty() || mFound.count(read.project)) return;
    auto entry = more.find(read.project);
    if (entry == more.end())
      entry = more.emplace(std::string(read.project), std::vector<StoredFacts>()).first;
    entry->second.push_back(kept(line, read));
  });
  mFound.merge(more);
  mReadAll = true;
}
