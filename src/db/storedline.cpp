#include "storedline.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// The bytes of a line as one table, since the scan asks about every byte of
// every line before every command that names or adds tasks: the characters
// of names, and the bytes where a value's scan stops (its closing quote, a
// "]" that makes the line not plain, and a tab, "[" or "&", which the
// writer never leaves in a value).
enum : unsigned char { kNameByte = 1, kValueStop = 2 };
struct ByteClasses {
  unsigned char table[256];
  ByteClasses() {
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      table[c] = static_cast<unsigned char>(
          (isNameChar(ch) ? kNameByte : 0) |
          (ch == '"' || ch == ']' || ch == '\t' || ch == '[' || ch == '&' ? kValueStop : 0));
    }
  }
  bool name(char c) const { return table[static_cast<unsigned char>(c)] & kNameByte; }
  bool stop(char c) const { return table[static_cast<unsigned char>(c)] & kValueStop; }
};
const ByteClasses kBytes;

// The first byte at or after `p` where a value's scan stops; `end` is the
// line's closing "]", a stop itself.  Sixteen bytes at a time where the
// processor can compare them so: the values make most of every line.
const char* nextStop(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i close = _mm_set1_epi8(']');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i open = _mm_set1_epi8('[');
  const __m128i amp = _mm_set1_epi8('&');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, close)),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, open)),
                     _mm_cmpeq_epi8(bytes, amp)));
    const int found = _mm_movemask_epi8(stops);
    if (found != 0) return p + __builtin_ctz(static_cast<unsigned>(found));
    p += 16;
  }
#endif
  while (!kBytes.stop(*p)) ++p;
  return p;
}

// The first byte at or after `p` that is not a name's; `end`, the line's
// closing "]", is none.  Sixteen bytes at a time as nextStop.
const char* nameEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i case_bit = _mm_set1_epi8(0x20);
  const __m128i beforeA = _mm_set1_epi8('a' - 1);
  const __m128i afterZ = _mm_set1_epi8('z' + 1);
  const __m128i before0 = _mm_set1_epi8('0' - 1);
  const __m128i after9 = _mm_set1_epi8('9' + 1);
  const __m128i underscore = _mm_set1_epi8('_');
  const __m128i dash = _mm_set1_epi8('-');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Bytes from 0x80 compare as negative: below every range here.
    const __m128i folded = _mm_or_si128(bytes, case_bit);
    const __m128i letter =
        _mm_and_si128(_mm_cmpgt_epi8(folded, beforeA), _mm_cmplt_epi8(folded, afterZ));
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(bytes, before0), _mm_cmplt_epi8(bytes, after9));
    const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(bytes, underscore), _mm_cmpeq_epi8(bytes, dash));
    const int names = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), sign));
    if (names != 0xffff) return p + __builtin_ctz(static_cast<unsigned>(~names & 0xffff));
    p += 16;
  }
#endif
  while (kBytes.name(*p)) ++p;
  return p;
}

// Whether the name `later` may follow `earlier` in a composed line.
bool rises(std::string_view earlier, std::string_view later) {
  // Names are short and mostly differ early: a byte loop, not a call.
  const std::size_t common = earlier.size() < later.size() ? earlier.size() : later.size();
  for (std::size_t i = 0; i < common; ++i)
    if (earlier[i] != later[i])
      return static_cast<unsigned char>(earlier[i]) < static_cast<unsigned char>(later[i]);
  return earlier.size() < later.size();
}

// A name's first eight bytes as a number, the first the lowest (zero past
// a shorter name's end), of a name that ends before `lineEnd`.
std::uint64_t nameKey(const char* name, std::size_t length, const char* lineEnd) {
  std::uint64_t key = 0;
  if (lineEnd - name >= 8)
    std::memcpy(&key, name, 8);
  else
    for (std::size_t i = 0; i < length; ++i)
      key |= std::uint64_t(static_cast<unsigned char>(name[i])) << 8 * i;
  return length < 8 ? key & ~(~std::uint64_t(0) << 8 * length) : key;
}

constexpr std::uint64_t keyOf(const char* name) {
  std::uint64_t key = 0;
  for (int i = 0; name[i]; ++i) key |= std::uint64_t(static_cast<unsigned char>(name[i])) << 8 * i;
  return key;
}

// The names of the facts by a hash of their keys, (key * kSpread) >> 61,
// which puts each in a bucket of its own; kOther takes every other name.
constexpr std::uint64_t kSpread = 0x612e7696a6cecc1b;
enum : unsigned {
  kStatus = 0, kUuid = 1, kProject = 2, kOther = 3, kPriority = 4, kWait = 5, kDepends = 6, kDue = 7
};
struct FactName {
  std::uint64_t key;
};
constexpr FactName kFactNames[8] = {{keyOf("status")},   {keyOf("uuid")}, {keyOf("project")},
                                    {0},                  {keyOf("priority")}, {keyOf("wait")},
                                    {keyOf("depends")},   {keyOf("due")}};

// The bucket of the value of the name with this key and length.  A key
// is the whole of a name shorter than eight bytes (no name holds a NUL).
unsigned factBucket(std::uint64_t key, std::size_t length) {
  const unsigned bucket = static_cast<unsigned>((key * kSpread) >> 61);
  return kFactNames[bucket].key == key && length <= 8 ? bucket : kOther;
}

// The fact that the value of a name in this bucket is, or nullptr.
std::string_view* factOf(LineFacts& facts, unsigned bucket) {
  switch (bucket) {
    case kStatus: return &facts.status;
    case kUuid: return &facts.uuid;
    case kProject: return &facts.project;
    case kPriority: return &facts.priority;
    case kWait: return &facts.wait;
    case kDepends: return &facts.depends;
    case kDue: return &facts.due;
    default: return nullptr;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define PLOVIK_LINE_BLOCKS 1
#define PLOVIK_BLOCKS_TARGET __attribute__((target("avx2,bmi,bmi2,pclmul")))
#define PLOVIK_BLOCKS_INLINE PLOVIK_BLOCKS_TARGET inline __attribute__((always_inline))

PLOVIK_BLOCKS_INLINE std::uint64_t bits(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

PLOVIK_BLOCKS_INLINE std::uint64_t equal(__m256i low, __m256i high, char c) {
  const __m256i wanted = _mm256_set1_epi8(c);
  return bits(_mm256_cmpeq_epi8(low, wanted), _mm256_cmpeq_epi8(high, wanted));
}

// Whether each byte is none of a name's, by the byte's two halves: each bit
// of the tables is one block of such bytes (digits; A-O and a-o; P-Z and
// p-z; "_"; "-"), set in the entries of the high and of the low halves that
// the block has.
PLOVIK_BLOCKS_INLINE __m256i notName(__m256i v) {
  const __m256i byHigh = _mm256_setr_epi8(0, 0, 0x10, 0x01, 0x02, 0x0c, 0x02, 0x04, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0x10, 0x01, 0x02, 0x0c, 0x02, 0x04, 0, 0,
                                          0, 0, 0, 0, 0, 0);
  const __m256i byLow = _mm256_setr_epi8(0x05, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
                                         0x07, 0x06, 0x02, 0x02, 0x12, 0x02, 0x0a, 0x05, 0x07,
                                         0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x06,
                                         0x02, 0x02, 0x12, 0x02, 0x0a);
  const __m256i nibble = _mm256_set1_epi8(0x0f);
  const __m256i high4 = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
  const __m256i low4 = _mm256_and_si256(v, nibble);
  const __m256i both =
      _mm256_and_si256(_mm256_shuffle_epi8(byHigh, high4), _mm256_shuffle_epi8(byLow, low4));
  return _mm256_cmpeq_epi8(both, _mm256_setzero_si256());
}

// Bit i set where an odd number of the bits 0..i of `quotes` are.
PLOVIK_BLOCKS_INLINE std::uint64_t prefixOdd(std::uint64_t quotes) {
  const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(quotes)),
                                               _mm_set1_epi8(static_cast<char>(0xff)), 0);
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}

bool blocksSupported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("pclmul");
}
const bool kBlocks = blocksSupported();
#endif

}  // namespace

bool readPlainLine(std::string_view line, LineFacts& facts) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
  // One pass over the bytes.  The closing "]" is neither a name's byte nor
  // passed over by a value's scan, so both scans stop at it by themselves.
  const char* p = line.data() + 1;
  const char* const end = line.data() + line.size() - 1;
  // The writer writes the names in rising order, each once, and no empty
  // value; a tab, "[" or "&" it escapes.
  bool composed = true;
  const char* previous = nullptr;
  std::size_t previousLength = 0;
  for (;;) {
    const char* const name = p;
    p = nameEnd(p, end);
    const std::size_t nameLength = static_cast<std::size_t>(p - name);
    if (nameLength == 0 || end - p < 2 || p[0] != ':' || p[1] != '"') return false;
    const char* const value = p + 2;
    const char* close = value;
    for (;;) {
      close = nextStop(close, end);
      if (*close == '"') break;
      // A "]" inside, or the end before the closing quote.
      if (*close == ']') return false;
      composed = false;
      ++close;
    }
    const std::string_view text(value, static_cast<std::size_t>(close - value));
    if (composed && (text.empty() || (previous && !rises(std::string_view(previous, previousLength),
                                                         std::string_view(name, nameLength)))))
      composed = false;
    previous = name;
    previousLength = nameLength;
    const unsigned bucket = factBucket(nameKey(name, nameLength, end + 1), nameLength);
    if (std::string_view* fact = factOf(facts, bucket)) *fact = text;
    if (bucket == kDepends) facts.hasDepends = true;
    p = close + 1;
    if (p == end) {
      facts.composed = composed;
      return true;
    }
    if (*p != ' ') return false;
    ++p;
  }
}

namespace {

// The task lines of `text` from `at`, the first of them numbered
// `lineNumber` + 1, one by one as forEachTaskLine walks them.
bool readLinesFrom(std::string_view text, std::size_t at, int lineNumber, TakePlainLine take,
                   void* context) {
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    const bool fed = end != std::string_view::npos;
    if (!fed) end = text.size();
    ++lineNumber;
    if (end - at + fed > 3) {
      const std::string_view line = text.substr(at, end - at);
      LineFacts facts;
      if (!readPlainLine(line, facts) || !take(context, line, lineNumber, facts)) return false;
    }
    at = end + 1;
  }
  return true;
}

}  // namespace

bool readPlainLinesOneByOne(std::string_view text, TakePlainLine take, void* context) {
  return readLinesFrom(text, 0, 0, take, context);
}

#if !PLOVIK_LINE_BLOCKS
bool readPlainLines(std::string_view text, TakePlainLine take, void* context) {
  return readLinesFrom(text, 0, 0, take, context);
}
#else
namespace {

// The classes of 64 bytes of a whole text.
struct TextClasses {
  std::uint64_t quote, colon, blank, name, feed, close, open, escaped;
};

PLOVIK_BLOCKS_INLINE TextClasses classifyText(const char* p) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  TextClasses c;
  c.quote = equal(low, high, '"');
  c.colon = equal(low, high, ':');
  c.blank = equal(low, high, ' ');
  c.name = ~bits(notName(low), notName(high));
  c.feed = equal(low, high, '\n');
  c.close = equal(low, high, ']');
  c.open = equal(low, high, '[');
  // Of the escaped bytes, "[" is in every line: a tab or "&" is rare.
  const __m256i tab = _mm256_set1_epi8('\t');
  const __m256i amp = _mm256_set1_epi8('&');
  const __m256i odd = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpeq_epi8(low, tab), _mm256_cmpeq_epi8(low, amp)),
      _mm256_or_si256(_mm256_cmpeq_epi8(high, tab), _mm256_cmpeq_epi8(high, amp)));
  c.escaped = c.open;
  if (!_mm256_testz_si256(odd, odd)) c.escaped |= equal(low, high, '\t') | equal(low, high, '&');
  return c;
}

}  // namespace

PLOVIK_BLOCKS_TARGET bool readPlainLines(std::string_view text, TakePlainLine take,
                                         void* context) {
  if (!kBlocks) return readLinesFrom(text, 0, 0, take, context);
  // The text's lines as one stream of 64-byte blocks, each byte's classes
  // as bit masks, bit i for byte i.  The values are the bytes after an odd
  // quote up to the even one after it (a carry-less prefix of the quotes).
  // Outside them a line of this form holds a "[" where it starts, names,
  // colons, blanks, and a "]" before its line feed, and nothing else; each
  // colon precedes the quote that opens a value and follows a name's byte;
  // a blank or the "]" follows each quote that closes a value, and the blank
  // or "]" follows one (so that a name follows a blank: nothing else may).
  // The masks are shifted against each other, with the last bit of the
  // block before.  A line is given to `take` once the block of its line
  // feed is checked.  At the first block that breaks the rules (a line of
  // another form, too short, or spoilt) the lines from the first one not
  // yet given are read one by one, which tells.
  const char* const data = text.data();
  const std::size_t size = text.size();
  int lineNumber = 0;
  std::size_t lineAt = 0;  // where the first line not yet given starts
  // Carried from the block before: whether it ended in a value, and its last
  // colon, blank, name byte, feed, "]" and closing quote; the text starts as
  // a line does.
  std::uint64_t inside = 0;
  std::uint64_t colonBefore = 0, nameBefore = 0, feedBefore = 1, closeBefore = 0, endBefore = 0;
  // The token being read: where its name starts, the colon after it, and
  // the last escaped byte in a value.
  std::size_t nameAt = 1, colonAt = 0, escapedAt = 0;  // no value starts at 0
  // The line being read.
  bool composed = true;
  std::uint64_t earlier = 0;  // the key of the name before, as `later` below
  std::size_t previousAt = 0, previousLength = 0;
  const char* valueAt[8];
  std::size_t valueLength[8];
  unsigned taken = 0;
  // A line whose feed is in the next block, given once that is checked.
  bool held = false;
  LineFacts heldFacts;
  std::size_t heldEnd = 0;

  auto give = [&](std::size_t end, const LineFacts& facts) {
    ++lineNumber;
    const bool more = take(context, text.substr(lineAt, end - lineAt), lineNumber, facts);
    lineAt = end + 1;
    return more;
  };
  for (std::size_t at = 0; at < size; at += 64) {
    const std::size_t left = size - at;
    std::uint64_t valid = ~std::uint64_t(0);
    TextClasses c;
    if (left >= 64) {
      c = classifyText(data + at);
    } else {
      valid = (std::uint64_t(1) << left) - 1;
      unsigned shift = 0;
      alignas(32) char copy[64];
      const char* from = data + size - 64;
      if (size < 64) {
        std::memcpy(copy, data, size);
        std::memset(copy + size, 0, sizeof copy - size);
        from = copy;
      } else {
        shift = static_cast<unsigned>(64 - left);
      }
      c = classifyText(from);
      for (std::uint64_t* mask :
           {&c.quote, &c.colon, &c.blank, &c.name, &c.feed, &c.close, &c.open, &c.escaped})
        *mask = (*mask >> shift) & valid;
    }
    const std::uint64_t in = (prefixOdd(c.quote) ^ inside) & valid;
    const std::uint64_t opening = c.quote & in;
    const std::uint64_t closing = c.quote & ~in;
    const std::uint64_t outside = ~in & ~c.quote & valid;
    const std::uint64_t colon = outside & c.colon;
    const std::uint64_t blank = outside & c.blank;
    const std::uint64_t name = outside & c.name;
    const std::uint64_t feed = outside & c.feed;
    const std::uint64_t close = outside & c.close;
    const std::uint64_t starts = ((feed << 1) | feedBefore) & valid;
    const std::uint64_t afterEnd = ((closing << 1) | endBefore) & valid;
    const std::uint64_t wrong =
        (in & (c.feed | c.close)) |
        (outside & ~(c.name | c.colon | c.blank | c.feed | c.close | c.open)) |
        ((outside & c.open) ^ starts) | ((((close << 1) | closeBefore) & valid) ^ feed) |
        ((opening ^ ((colon << 1) | colonBefore)) & valid) |
        (colon & ~((name << 1) | nameBefore)) | (blank & ~afterEnd) | (afterEnd & ~(blank | close)) |
        (close & ~afterEnd);
    if (wrong) return readLinesFrom(text, lineAt, lineNumber, take, context);
    if (held) {
      held = false;
      if (!give(heldEnd, heldFacts)) return false;
    }
    const std::uint64_t escaped = c.escaped & in & ~c.quote;
    for (std::uint64_t ends = closing; ends; ends &= ends - 1) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(ends));
      const std::size_t here = at + bit;
      const std::uint64_t colonsBefore = _bzhi_u64(colon, bit);
      if (colonsBefore) colonAt = at + 63 - static_cast<unsigned>(__builtin_clzll(colonsBefore));
      const std::uint64_t escapesBefore = _bzhi_u64(escaped, bit);
      if (escapesBefore) escapedAt = at + 63 - static_cast<unsigned>(__builtin_clzll(escapesBefore));
      const char* const nameStart = data + nameAt;
      const std::size_t nameLength = colonAt - nameAt;
      const std::size_t valueStart = colonAt + 2;
      const std::string_view value(data + valueStart, here - valueStart);
      const std::uint64_t key = nameKey(nameStart, nameLength, data + size);
      // The key in the bytes' order, as names compare.
      const std::uint64_t later = __builtin_bswap64(key);
      bool rising = later > earlier;
      if (later == earlier && nameLength >= 8 && previousLength >= 8)
        rising = rises(std::string_view(data + previousAt, previousLength),
                       std::string_view(nameStart, nameLength));
      composed &= rising & !value.empty() & (escapedAt < valueStart);
      earlier = later;
      previousAt = nameAt;
      previousLength = nameLength;
      const unsigned bucket = factBucket(key, nameLength);
      valueAt[bucket] = value.data();
      valueLength[bucket] = value.size();
      taken |= 1u << bucket;
      nameAt = here + 2;
      if (here + 1 < size && data[here + 1] == ']') {
        // The line's last token.
        auto fact = [&](unsigned bucket) {
          return taken >> bucket & 1 ? std::string_view(valueAt[bucket], valueLength[bucket])
                                     : std::string_view();
        };
        LineFacts facts;
        facts.uuid = fact(kUuid);
        facts.status = fact(kStatus);
        facts.project = fact(kProject);
        facts.due = fact(kDue);
        facts.priority = fact(kPriority);
        facts.wait = fact(kWait);
        facts.depends = fact(kDepends);
        facts.hasDepends = taken >> kDepends & 1;
        facts.composed = composed;
        composed = true;
        earlier = 0;
        previousLength = 0;
        taken = 0;
        nameAt = here + 4;
        if (here + 2 < at + 64 || here + 2 >= size) {
          if (!give(here + 2, facts)) return false;
        } else {
          held = true;
          heldFacts = facts;
          heldEnd = here + 2;
        }
      }
    }
    const std::uint64_t lastBit = left >= 64 ? 63 : left - 1;
    inside = 0 - (in >> lastBit & 1);
    if (colon) colonAt = at + 63 - static_cast<unsigned>(__builtin_clzll(colon));
    if (escaped) escapedAt = at + 63 - static_cast<unsigned>(__builtin_clzll(escaped));
    colonBefore = colon >> 63;
    nameBefore = name >> 63;
    feedBefore = feed >> 63;
    closeBefore = close >> 63;
    endBefore = closing >> 63;
  }
  if (held && !give(heldEnd, heldFacts)) return false;
  // A last line without its "]" or cut short is left: one by one, it tells.
  return readLinesFrom(text, lineAt, lineNumber, take, context);
}
#endif

bool holdsEscape(std::initializer_list<std::string_view> values) {
  for (std::string_view value : values)
    if (value.find('&') != std::string_view::npos) return true;
  return false;
}

const char* lineDamage(std::string_view line) {
  // No line this program writes holds a NUL byte or ends in a carriage
  // return, and every line of the current form opens with "[": one that
  // fails is a current line spoilt, not one of another form.  The older
  // forms are lines of text.
  if (line.find('\0') != std::string_view::npos) return "holds a NUL byte";
  if (!line.empty() && line.back() == '\r') return "ends in a carriage return";
  if (!line.empty() && line.front() == '[') return "cut short or garbled";
  for (char c : line) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7f) return "holds a control character";
  }
  return nullptr;
}
