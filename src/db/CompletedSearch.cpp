// The completed tasks of one project by a search of the completed files.
#include "CompletedSearch.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "TDB.h"
#include "Timer.h"
#include "datafiles.h"
#include "storedline.h"

namespace {

// Room for kept line copies, taken a block at a time.
const std::size_t kKeptBlock = 256 * 1024;
// Searches of one lock before the files are read whole instead: a search
// costs about a fifteenth of that reading.
const int kSearches = 8;
// A file is searched in parts of at least this size, by up to kThreads
// threads at once: the pass is bound by the memory's speed, which one
// thread does not reach.
const std::size_t kPart = 2 * 1024 * 1024;
const unsigned kThreads = 4;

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

// The bytes of the completed file of one directory.  The locked file is
// mapped: no other writer can cut it short while it is read, which would
// fault the mapping.  An unlocked one is read, by name where it is not
// open (a missing file holds nothing).
class CompletedBytes {
 public:
  explicit CompletedBytes(const Location& location, bool locked)
      : mName(location.path + "/" + kCompletedName) {
    struct stat st;
    if (locked && location.completed >= 0 && fstat(location.completed, &st) == 0) {
      mSize = static_cast<std::size_t>(st.st_size);
      if (mSize == 0) return;
      void* map = mmap(nullptr, mSize, PROT_READ, MAP_PRIVATE, location.completed, 0);
      if (map != MAP_FAILED) {
        mMapped = static_cast<const char*>(map);
        return;
      }
    }
    const bool read = location.completed >= 0 ? readAll(location.completed, mText)
                                              : readFileByName(mName, mText) || errno == ENOENT;
    if (!read) throw std::string("Could not read '" + mName + "'.");
    mSize = mText.size();
  }
  ~CompletedBytes() {
    if (mMapped) munmap(const_cast<char*>(mMapped), mSize);
  }
  CompletedBytes(const CompletedBytes&) = delete;
  CompletedBytes& operator=(const CompletedBytes&) = delete;

  const char* data() const { return mMapped ? mMapped : mText.data(); }
  std::size_t size() const { return mSize; }
  const std::string& name() const { return mName; }

 private:
  std::string mName;
  const char* mMapped = nullptr;
  std::size_t mSize = 0;
  std::string mText;
};

// The start of the line after the one that holds `at`, or `end`.
const char* nextLine(const char* at, const char* end) {
  const void* feed = memchr(at, '\n', static_cast<std::size_t>(end - at));
  return feed ? static_cast<const char*>(feed) + 1 : end;
}

// The facts of a line that the parser reads to the very same values,
// taken where they stand; false for a line the parser must read.
bool plainFacts(std::string_view line, StoredFacts& facts) {
  LineFacts plain;
  // A value with an escape would first have to be decoded.
  if (!readPlainLine(line, plain) ||
      (!plain.composed &&
       holdsEscape({plain.uuid, plain.status, plain.project, plain.due, plain.priority})))
    return false;
  facts = {plain.uuid, plain.status, plain.project, plain.due, plain.priority};
  return true;
}

// A task line found: where it starts, its length without its line feed,
// and its facts where they could be read without the parser.
struct FoundLine {
  std::size_t start = 0;
  std::size_t length = 0;
  bool read = false;
  StoredFacts facts;
};

// Reads the line that starts at `lineStart` into `line`, its length
// without its line feed; returns the start of the next line.  The length
// is 0 for a line of three characters or fewer, the line feed counted,
// which holds no task.
const char* foundLine(const char* data, const char* lineStart, const char* end, FoundLine& line) {
  const char* next = nextLine(lineStart, end);
  const std::size_t counted = static_cast<std::size_t>(next - lineStart);
  const bool fed = counted > 0 && next[-1] == '\n';
  line.start = static_cast<std::size_t>(lineStart - data);
  line.length = counted > 3 ? counted - (fed ? 1 : 0) : 0;
  return next;
}

// Appends to `lines` every task line of [from, end) (which starts a line)
// that may carry `needle` as its project: where the bytes stand as a value,
// and the line is not a plain one of another project.
void linesHolding(const char* data, const char* from, const char* end, std::string_view needle,
                  std::vector<FoundLine>& lines) {
  for (const char* p = from; p < end;) {
    const char* hit = findBytes(p, end, needle);
    if (!hit) break;
    if (!mayBeValue(from, end, hit, needle.size())) {
      p = hit + 1;
      continue;
    }
    const void* feed = memrchr(from, '\n', static_cast<std::size_t>(hit - from));
    FoundLine line;
    p = foundLine(data, feed ? static_cast<const char*>(feed) + 1 : from, end, line);
    if (line.length == 0) continue;
    line.read = plainFacts(std::string_view(data + line.start, line.length), line.facts);
    if (!line.read || line.facts.project == needle) lines.push_back(line);
  }
}

}  // namespace

void CompletedSearch::forget() {
  mFound.clear();
  mReadEvery = false;
  mSearches = 0;
  mKept.clear();
  mParsed.clear();
}

template <class Take>
void CompletedSearch::forEachLineHolding(std::string_view needle, Take take) {
  for (std::size_t location = 0; location < mTdb.mLocations.size(); ++location) {
    const CompletedBytes bytes(mTdb.mLocations[location], mTdb.mLock);
    const char* const data = bytes.data();
    const char* const end = data + bytes.size();
    std::vector<FoundLine> lines;
    if (needle.empty()) {
      for (const char* p = data; p < end;) {
        FoundLine line;
        p = foundLine(data, p, end, line);
        if (line.length != 0) lines.push_back(line);
      }
    } else {
      // Parts of whole lines, searched at once; their lines are taken in
      // the order of the file.
      const unsigned parts = static_cast<unsigned>(
          std::max<std::size_t>(1, std::min<std::size_t>(kThreads, bytes.size() / kPart)));
      std::vector<const char*> bounds = {data};
      for (unsigned k = 1; k < parts; ++k)
        bounds.push_back(std::max(bounds.back(), nextLine(data + bytes.size() * k / parts, end)));
      bounds.push_back(end);
      std::vector<std::vector<FoundLine>> found(parts);
      std::vector<std::exception_ptr> failed(parts);
      auto search = [&](unsigned k) {
        try {
          linesHolding(data, bounds[k], bounds[k + 1], needle, found[k]);
        } catch (...) {
          failed[k] = std::current_exception();
        }
      };
      std::vector<std::thread> threads;
      for (unsigned k = 1; k < parts; ++k) threads.emplace_back(search, k);
      search(0);
      for (auto& thread : threads) thread.join();
      for (unsigned k = 0; k < parts; ++k) {
        if (failed[k]) std::rethrow_exception(failed[k]);
        lines.insert(lines.end(), found[k].begin(), found[k].end());
      }
    }
    for (const auto& line : lines)
      take(std::string_view(data + line.start, line.length), line.read ? &line.facts : nullptr,
           [&] {
             return " in " + bytes.name() + " at line " +
                    std::to_string(1 + std::count(data, data + line.start, '\n'));
           });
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

template <class Where>
StoredFacts CompletedSearch::factsOf(std::string_view line, Where where) {
  StoredFacts facts;
  if (plainFacts(line, facts)) return facts;

  mParsed.emplace_back();
  Task& task = mParsed.back();
  try {
    task.parse(std::string(line));
  } catch (const std::string& error) {
    mParsed.pop_back();
    if (const char* damage = lineDamage(line))
      throw std::string("Damaged task line (") + damage + ")" + where();
    throw error + where();
  }
  return {task.value("uuid"), task.value("status"), task.value("project"), task.value("due"),
          task.value("priority")};
}

const std::vector<StoredFacts>& CompletedSearch::withProject(std::string_view project) {
  static const std::vector<StoredFacts> none;
  auto found = mFound.find(project);
  if (found != mFound.end()) return found->second;
  if (mReadEvery) return none;

  Timer timer("TDB::loadCompleted");
  if (!searchable(project) || mSearches >= kSearches) {
    readEveryLine();
    found = mFound.find(project);
    return found == mFound.end() ? none : found->second;
  }
  ++mSearches;
  std::vector<StoredFacts> facts;
  forEachLineHolding(project, [&](std::string_view line, const StoredFacts* known, auto where) {
    const StoredFacts read = known ? *known : factsOf(line, where);
    if (read.project == project) facts.push_back(kept(line, read));
  });
  return mFound.emplace(std::string(project), std::move(facts)).first->second;
}

void CompletedSearch::readEveryLine() {
  // What was searched stays, and its facts with it: callers hold them.
  std::map<std::string, std::vector<StoredFacts>, std::less<>> more;
  forEachLineHolding({}, [&](std::string_view line, const StoredFacts*, auto where) {
    const StoredFacts read = factsOf(line, where);
    if (read.project.empty() || mFound.count(read.project)) return;
    auto entry = more.find(read.project);
    if (entry == more.end())
      entry = more.emplace(std::string(read.project), std::vector<StoredFacts>()).first;
    entry->second.push_back(kept(line, read));
  });
  mFound.merge(more);
  mReadEvery = true;
}
