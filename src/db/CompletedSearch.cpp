// The completed tasks of one project by a search of the completed files.
#include "CompletedSearch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define PLOVIK_AVX2 1
#endif

#include "StoredText.h"
#include "TDB.h"
#include "Timer.h"
#include "datafiles.h"
#include "storedline.h"

namespace {

// Searches of one lock before the files are read whole instead: a search
// costs about a fifteenth of that reading.
const int kSearches = 8;
// A file of at least two kPart is searched by up to kThreads threads at
// once (the pass is bound by the memory's speed, which one thread does not
// reach), in pieces of kPiece that each thread takes in turn: a helper
// that starts late on a busy machine leaves its share to the others.
const std::size_t kPart = 2 * 1024 * 1024;
const std::size_t kPiece = 256 * 1024;
const unsigned kThreads = 6;

// Whether a value can be searched for by its bytes: it holds none of the
// characters that a stored value may hold as an escape (doc/data-files.md),
// nor the line feed that none holds.
bool searchable(std::string_view value) {
  return !value.empty() && value.find_first_of("\t\"[]',:\n") == std::string_view::npos;
}

// Where a whole value can stand: a quoted one between its quotes; an
// unquoted one (a token of an older writer, a piece of the older forms)
// after its name's ":" and before a blank or the closing "]".
bool opensValue(char c) { return c == '"' || c == ':'; }
bool closesValue(char c) { return c == '"' || c == ' ' || c == ']'; }

// Whether `needle` stands at `at` as a value: at[-1] opens it and at[n]
// closes it.
bool valueAt(const char* at, std::string_view needle) {
  const std::size_t n = needle.size();
  if (!opensValue(at[-1]) || !closesValue(at[n])) return false;
  // A name is short: a byte loop, not a call.
  for (std::size_t i = 0; i < n; ++i)
    if (at[i] != needle[i]) return false;
  return true;
}

// The first place `at` after `from` where `needle` stands as a value, with
// at[n] before `end`; nullptr where there is none.  The wider searches
// below try many places at once by the needle's first and last bytes, which
// in a file of tasks leaves few places to look at closer.
const char* findValueBytes(const char* from, const char* end, std::string_view needle) {
  const std::size_t n = needle.size();
  for (const char* p = from + 1; static_cast<std::size_t>(end - p) > n; ++p) {
    p = static_cast<const char*>(memmem(p, static_cast<std::size_t>(end - p), needle.data(), n));
    if (!p || static_cast<std::size_t>(end - p) <= n) return nullptr;
    if (valueAt(p, needle)) return p;
  }
  return nullptr;
}

#if defined(__SSE2__)
const char* findValueSse2(const char* from, const char* end, std::string_view needle) {
  const std::size_t n = needle.size();
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[n - 1]);
  const char* p = from + 1;
  for (; static_cast<std::size_t>(end - p) >= n + 16; p += 16) {
    const __m128i starts = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), first);
    const __m128i ends =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1)), last);
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(starts, ends)));
         mask; mask &= mask - 1) {
      const char* at = p + __builtin_ctz(mask);
      if (valueAt(at, needle)) return at;
    }
  }
  return findValueBytes(p - 1, end, needle);
}
#endif

#if defined(PLOVIK_AVX2)
// The 32 places from `p` whose first and last bytes are the needle's.
__attribute__((target("avx2"), always_inline)) inline __m256i placesAvx2(const char* p,
                                                                          std::size_t n,
                                                                          __m256i first,
                                                                          __m256i last) {
  const __m256i starts =
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), first);
  const __m256i ends =
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 1)), last);
  return _mm256_and_si256(starts, ends);
}

// Sixty-four places a round, in two halves whose masks are tested at once.
__attribute__((target("avx2"))) const char* findValueAvx2(const char* from, const char* end,
                                                           std::string_view needle) {
  const std::size_t n = needle.size();
  const __m256i first = _mm256_set1_epi8(needle[0]);
  const __m256i last = _mm256_set1_epi8(needle[n - 1]);
  const char* p = from + 1;
  for (; static_cast<std::size_t>(end - p) >= n + 64; p += 64) {
    const __m256i low = placesAvx2(p, n, first, last);
    const __m256i high = placesAvx2(p + 32, n, first, last);
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    unsigned long long mask = static_cast<unsigned>(_mm256_movemask_epi8(low)) |
                              static_cast<unsigned long long>(static_cast<unsigned>(
                                  _mm256_movemask_epi8(high)))
                                  << 32;
    for (; mask; mask &= mask - 1) {
      const char* at = p + __builtin_ctzll(mask);
      if (valueAt(at, needle)) return at;
    }
  }
  return findValueBytes(p - 1, end, needle);
}
#endif

using FindValue = const char* (*)(const char*, const char*, std::string_view);

// The widest search a caller allows (0: any), in bytes a round.
std::atomic<int> widthAllowed{0};

bool runsAvx2() {
#if defined(PLOVIK_AVX2)
  static const bool runs = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return runs;
#else
  return false;
#endif
}

// The widest search this processor runs, within what is allowed.
FindValue findValue() {
  const int allowed = widthAllowed.load(std::memory_order_relaxed);
#if defined(PLOVIK_AVX2)
  if ((allowed == 0 || allowed >= 32) && runsAvx2()) return findValueAvx2;
#endif
#if defined(__SSE2__)
  if (allowed == 0 || allowed >= 16) return findValueSse2;
#endif
  return findValueBytes;
}

// The start of the line after the one that holds `at`, or `end`.
const char* nextLine(const char* at, const char* end) {
  const void* feed = memchr(at, '\n', static_cast<std::size_t>(end - at));
  return feed ? static_cast<const char*>(feed) + 1 : end;
}

// The task line in [start, next), without its line feed; empty for a line
// of three characters or fewer, the line feed counted, which holds no task.
std::string_view taskLine(const char* start, const char* next) {
  const std::size_t counted = static_cast<std::size_t>(next - start);
  if (counted <= 3) return {};
  return std::string_view(start, counted - (next[-1] == '\n' ? 1 : 0));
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

// What one piece of a file holds that may be of the project: the facts of
// its plain lines of the project, in order, and the lines the parser must
// read to know, each after the number of those facts that come before it.
struct Piece {
  std::vector<StoredFacts> facts;
  std::vector<std::pair<std::size_t, std::string_view>> unread;
  std::exception_ptr failed;
};

// Fills `piece` from the lines of [from, end), which starts a line.
void linesHolding(const char* from, const char* end, std::string_view needle, Piece& piece) {
  const FindValue find = findValue();
  for (const char* p = from; p < end;) {
    const char* hit = find(p, end, needle);
    if (!hit) break;
    const void* feed = memrchr(from, '\n', static_cast<std::size_t>(hit - from));
    const char* start = feed ? static_cast<const char*>(feed) + 1 : from;
    p = nextLine(hit, end);
    const std::string_view line = taskLine(start, p);
    if (line.empty()) continue;
    StoredFacts facts;
    if (!plainFacts(line, facts))
      piece.unread.emplace_back(piece.facts.size(), line);
    else if (facts.project == needle)
      piece.facts.push_back(facts);
  }
}

// One search of a file's bytes, shared by the calling thread and its
// helpers.  A helper holds it until it has run, which on a busy machine may
// be after the search is over: it then finds no piece left, and touches
// neither the bytes nor the needle.
struct SharedSearch {
  SharedSearch(std::string_view bytes, std::string_view needle)
      : data(bytes.data()),
        end(bytes.data() + bytes.size()),
        needle(needle),
        pieces((bytes.size() + kPiece - 1) / kPiece) {}

  // Where piece k starts: at the first line that starts in it.
  const char* pieceStart(std::size_t k) const {
    if (k == 0) return data;
    if (k >= pieces.size()) return end;
    return nextLine(data + k * kPiece - 1, end);
  }

  // Searches pieces until none is left.
  void work() {
    for (std::size_t k; (k = next.fetch_add(1)) < pieces.size();) {
      try {
        linesHolding(pieceStart(k), pieceStart(k + 1), needle, pieces[k]);
      } catch (...) {
        pieces[k].failed = std::current_exception();
      }
      if (done.fetch_add(1) + 1 == pieces.size()) {
        std::lock_guard<std::mutex> hold(mutex);
        finished.notify_all();
      }
    }
  }

  const char* const data;
  const char* const end;
  const std::string_view needle;
  std::vector<Piece> pieces;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex mutex;
  std::condition_variable finished;
};

// The pieces of `bytes` searched for `needle`, in the order of the file.
std::vector<Piece> searched(std::string_view bytes, std::string_view needle) {
  auto search = std::make_shared<SharedSearch>(bytes, needle);
  const std::size_t helpers = std::min<std::size_t>(kThreads, bytes.size() / kPart);
  for (std::size_t i = 1; i < helpers; ++i) {
    try {
      std::thread([search] { search->work(); }).detach();
    } catch (const std::system_error&) {
      break;  // the threads there are do it all
    }
  }
  search->work();
  std::unique_lock<std::mutex> hold(search->mutex);
  search->finished.wait(hold, [&] { return search->done.load() == search->pieces.size(); });
  return std::move(search->pieces);
}

}  // namespace

// The bytes of the completed file of one directory, kept while facts point
// into them.  The locked file is mapped; the mapping stays whole after the
// unlock, as no writer of ours cuts the file short (appends only add, and a
// replacement is renamed over it).  Its pages are faulted in by the threads
// that search them, not ahead.  An unlocked file is read.
class CompletedSearch::Bytes {
 public:
  explicit Bytes(std::string name) : mName(std::move(name)) {}

  StoredText& text() { return mText; }
  std::string_view view() const { return mText.view(); }
  const std::string& name() const { return mName; }

 private:
  std::string mName;
  StoredText mText;
};

CompletedSearch::CompletedSearch(TDB& tdb) : mTdb(tdb) {}

int CompletedSearch::setSearchWidth(int bytes) { return widthAllowed.exchange(bytes); }

CompletedSearch::~CompletedSearch() = default;

void CompletedSearch::forget() {
  mFound.clear();
  mReadEvery = false;
  mSearches = 0;
  mBytes.clear();
  mParsed.clear();
}

const CompletedSearch::Bytes& CompletedSearch::bytesOf(std::size_t location) {
  if (mBytes.size() <= location) mBytes.resize(location + 1);
  if (!mBytes[location]) {
    const Location& where = mTdb.mLocations[location];
    auto bytes = std::make_unique<Bytes>(where.path + "/" + kCompletedName);
    if (!mTdb.mLock || where.completed < 0 ||
        !bytes->text().map(where.completed, bytes->name(), StoredText::kFaultAsRead))
      mTdb.readTaskText(where.completed, bytes->name(), bytes->text().copy());
    mBytes[location] = std::move(bytes);
  }
  return *mBytes[location];
}

namespace {

// The " in <file> at line <n>" of a message about `line` of these bytes.
auto whereIs(const std::string& name, std::string_view bytes, std::string_view line) {
  return [&name, bytes, line] {
    return " in " + name + " at line " +
           std::to_string(1 + std::count(bytes.data(), line.data(), '\n'));
  };
}

}  // namespace

template <class Take>
void CompletedSearch::forEachLine(Take take) {
  for (std::size_t location = 0; location < mTdb.mLocations.size(); ++location) {
    const Bytes& bytes = bytesOf(location);
    const std::string_view text = bytes.view();
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
      const char* start = p;
      p = nextLine(p, end);
      const std::string_view line = taskLine(start, p);
      if (!line.empty()) take(line, whereIs(bytes.name(), text, line));
    }
  }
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

void CompletedSearch::Found::take(std::vector<StoredFacts>&& run) {
  if (run.empty()) return;
  mSize += run.size();
  mRuns.push_back(std::move(run));
}

void CompletedSearch::Found::push_back(const StoredFacts& facts) {
  if (mRuns.empty()) mRuns.emplace_back();
  mRuns.back().push_back(facts);
  ++mSize;
}

const CompletedSearch::Found& CompletedSearch::withProject(std::string_view project) {
  static const Found none;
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
  Found facts;
  for (std::size_t location = 0; location < mTdb.mLocations.size(); ++location) {
    const Bytes& bytes = bytesOf(location);
    for (Piece& piece : searched(bytes.view(), project)) {
      if (piece.failed) std::rethrow_exception(piece.failed);
      if (piece.unread.empty()) {
        facts.take(std::move(piece.facts));
        continue;
      }
      // The lines that had to be parsed stand between the facts found.
      std::vector<StoredFacts> run;
      run.reserve(piece.facts.size() + piece.unread.size());
      auto taken = piece.facts.begin();
      for (const auto& [before, line] : piece.unread) {
        run.insert(run.end(), taken, piece.facts.begin() + before);
        taken = piece.facts.begin() + before;
        const StoredFacts read = factsOf(line, whereIs(bytes.name(), bytes.view(), line));
        if (read.project == project) run.push_back(read);
      }
      run.insert(run.end(), taken, piece.facts.end());
      facts.take(std::move(run));
    }
  }
  return mFound.emplace(std::string(project), std::move(facts)).first->second;
}

void CompletedSearch::readEveryLine() {
  // What was searched stays, and its facts with it: callers hold them.
  std::map<std::string, Found, std::less<>> more;
  forEachLine([&](std::string_view line, auto where) {
    const StoredFacts read = factsOf(line, where);
    if (read.project.empty() || mFound.count(read.project)) return;
    auto entry = more.find(read.project);
    if (entry == more.end())
      entry = more.emplace(std::string(read.project), Found()).first;
    entry->second.push_back(read);
  });
  mFound.merge(more);
  mReadEvery = true;
}
