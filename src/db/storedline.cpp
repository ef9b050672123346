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

bool is(const char* name, std::size_t length, const char* wanted, std::size_t wantedLength) {
  return length == wantedLength && std::memcmp(name, wanted, wantedLength) == 0;
}

// Takes the value of the token `name` where the database wants it.
void takeValue(const char* name, std::size_t nameLength, std::string_view text, LineFacts& facts) {
  switch (nameLength) {
    case 3:
      if (is(name, nameLength, "due", 3)) facts.due = text;
      break;
    case 4:
      if (is(name, nameLength, "uuid", 4))
        facts.uuid = text;
      else if (is(name, nameLength, "wait", 4))
        facts.wait = text;
      break;
    case 6:
      if (is(name, nameLength, "status", 6)) facts.status = text;
      break;
    case 7:
      if (is(name, nameLength, "depends", 7)) {
        facts.depends = text;
        facts.hasDepends = true;
      } else if (is(name, nameLength, "project", 7)) {
        facts.project = text;
      }
      break;
    case 8:
      if (is(name, nameLength, "priority", 8)) facts.priority = text;
      break;
    default:
      break;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define PLOVIK_LINE_BLOCKS 1
#define PLOVIK_BLOCKS_TARGET __attribute__((target("avx2,bmi,bmi2,pclmul")))
#define PLOVIK_BLOCKS_INLINE PLOVIK_BLOCKS_TARGET inline __attribute__((always_inline))

// The classes of 64 bytes as bit masks, bit i for byte i.
struct BlockClasses {
  std::uint64_t quote, close, colon, blank, escaped, name;
};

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

// Whether each byte is a tab, "[" or "&": the one of them with the byte's
// low half, where its high bit is clear (0x80 stands for none).
PLOVIK_BLOCKS_INLINE __m256i escaped(__m256i v) {
  const char n = static_cast<char>(0x80);
  const __m256i byLow = _mm256_setr_epi8(n, n, n, n, n, n, '&', n, n, '\t', n, '[', n, n, n, n, n,
                                         n, n, n, n, n, '&', n, n, '\t', n, '[', n, n, n, n);
  return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(byLow, v), v);
}

PLOVIK_BLOCKS_INLINE BlockClasses classify(const char* p) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  BlockClasses c;
  c.quote = equal(low, high, '"');
  c.colon = equal(low, high, ':');
  c.blank = equal(low, high, ' ');
  c.name = ~bits(notName(low), notName(high));
  // A "]" or an escaped byte is rare: its masks only where there is one.
  const __m256i close = _mm256_set1_epi8(']');
  const __m256i lowOdd = _mm256_or_si256(_mm256_cmpeq_epi8(low, close), escaped(low));
  const __m256i highOdd = _mm256_or_si256(_mm256_cmpeq_epi8(high, close), escaped(high));
  if (_mm256_testz_si256(_mm256_or_si256(lowOdd, highOdd), _mm256_or_si256(lowOdd, highOdd))) {
    c.close = 0;
    c.escaped = 0;
  } else {
    c.close = equal(low, high, ']');
    c.escaped = bits(escaped(low), escaped(high));
  }
  return c;
}

// Bit i set where an odd number of the bits 0..i of `quotes` are.
PLOVIK_BLOCKS_INLINE std::uint64_t prefixOdd(std::uint64_t quotes) {
  const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(quotes)),
                                               _mm_set1_epi8(static_cast<char>(0xff)), 0);
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}

// A name's first eight bytes as a number, the first the lowest (zero past
// a shorter name's end), of a name that ends before `lineEnd`.
inline std::uint64_t nameKey(const char* name, std::size_t length, const char* lineEnd) {
  std::uint64_t key = 0;
  if (lineEnd - name >= 8)
    std::memcpy(&key, name, 8);
  else
    for (std::size_t i = 0; i < length; ++i)
      key |= std::uint64_t(static_cast<unsigned char>(name[i])) << 8 * i;
  return length < 8 ? key & ((std::uint64_t(1) << 8 * length) - 1) : key;
}

constexpr std::uint64_t keyOf(const char* name) {
  std::uint64_t key = 0;
  for (int i = 0; name[i]; ++i) key |= std::uint64_t(static_cast<unsigned char>(name[i])) << 8 * i;
  return key;
}

// The names of the facts by a hash of their keys, (key * kSpread) >> 61,
// which puts each in a bucket of its own; bucket 3 takes every other name.
constexpr std::uint64_t kSpread = 0x612e7696a6cecc1b;
enum { kOther = 3 };
struct FactName {
  std::uint64_t key;
  std::size_t length;
};
constexpr FactName kFactNames[8] = {
    {keyOf("status"), 6},  {keyOf("uuid"), 4}, {keyOf("project"), 7}, {0, 0},
    {keyOf("priority"), 8}, {keyOf("wait"), 4}, {keyOf("depends"), 7}, {keyOf("due"), 3}};

// The bucket of the value of the name with this key and length.
inline unsigned factBucket(std::uint64_t key, std::size_t length) {
  const unsigned bucket = static_cast<unsigned>((key * kSpread) >> 61);
  const bool fact = kFactNames[bucket].key == key && kFactNames[bucket].length == length;
  return fact ? bucket : unsigned(kOther);
}

bool blocksSupported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("pclmul");
}
const bool kBlocks = blocksSupported();
#endif

}  // namespace

bool readPlainLineByTokens(std::string_view line, LineFacts& facts) {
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
    takeValue(name, nameLength, text, facts);
    p = close + 1;
    if (p == end) {
      facts.composed = composed;
      return true;
    }
    if (*p != ' ') return false;
    ++p;
  }
}

bool readPlainLine(std::string_view line, LineFacts& facts) {
#if PLOVIK_LINE_BLOCKS
  if (kBlocks) return readPlainLineByBlocks(line, facts);
#endif
  return readPlainLineByTokens(line, facts);
}

bool blockReaderRuns() {
#if PLOVIK_LINE_BLOCKS
  return kBlocks;
#else
  return false;
#endif
}

#if !PLOVIK_LINE_BLOCKS
bool readPlainLineByBlocks(std::string_view line, LineFacts& facts) {
  return readPlainLineByTokens(line, facts);
}
#else
// Appends to `to` the place `at` + i of each bit i of `mask`, four at a
// time: the places past the last are written but not counted.
PLOVIK_BLOCKS_INLINE std::uint32_t* appendPlaces(std::uint64_t mask, std::uint32_t at,
                                                  std::uint32_t* to) {
  const int count = __builtin_popcountll(mask);
  std::uint32_t* const end = to + count;
  while (to < end) {
    for (int i = 0; i < 4; ++i) {
      to[i] = at + static_cast<std::uint32_t>(__builtin_ctzll(mask | std::uint64_t(1) << 63));
      mask = _blsr_u64(mask);
    }
    to += 4;
  }
  return end;
}

PLOVIK_BLOCKS_TARGET bool readPlainLineByBlocks(std::string_view line, LineFacts& facts) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
  // The bytes between the brackets, 64 at a time.  Outside the values (the
  // bytes after an odd quote up to the even one after it) a line of this
  // form holds names, each colon precedes the quote that opens a value and
  // follows a name's byte, and a blank follows each quote that closes a
  // value but the last, which is the line's last byte (so that a name
  // follows the blank: nothing else may).  The masks compare each block
  // with the last bit of the one before.
  const char* const body = line.data() + 1;
  const std::size_t size = line.size() - 2;
  if (body[size - 1] != '"') return false;
  // The places of the colons and of the closing quotes, the kth of each the
  // kth token's.  A line of more tokens than they hold, or too long for
  // their numbers, is read one token after the other.
  constexpr std::size_t kTokens = 64;
  std::uint32_t colons[kTokens + 4];
  std::uint32_t ends[kTokens + 4];
  if (size > UINT32_MAX - 64) return readPlainLineByTokens(line, facts);
  std::uint32_t* colonEnd = colons;
  std::uint32_t* endEnd = ends;
  std::uint64_t inside = 0;  // all set when the block before ended in a value
  std::uint64_t colonBefore = 0, nameBefore = 0, closeBefore = 0;
  bool composed = true;
  for (std::size_t at = 0; at < size; at += 64) {
    const std::size_t left = size - at;
    std::uint64_t valid = ~std::uint64_t(0);
    BlockClasses c;
    if (left >= 64) {
      c = classify(body + at);
    } else {
      valid = (std::uint64_t(1) << left) - 1;
      unsigned shift = 0;
      alignas(32) char copy[64];
      const char* from = body + size - 64;
      if (size < 64) {
        // Too short to read 64 bytes of the line: a copy, the rest zero.
        std::memcpy(copy, body, size);
        std::memset(copy + size, 0, sizeof copy - size);
        from = copy;
      } else {
        // The last 64 bytes, less those of the block before.
        shift = static_cast<unsigned>(64 - left);
      }
      c = classify(from);
      for (std::uint64_t* mask : {&c.quote, &c.close, &c.colon, &c.blank, &c.escaped, &c.name})
        *mask = (*mask >> shift) & valid;
    }
    const std::uint64_t in = (prefixOdd(c.quote) ^ inside) & valid;
    const std::uint64_t open = c.quote & in;
    const std::uint64_t closing = c.quote & ~in;
    const std::uint64_t outside = ~in & ~c.quote & valid;
    const std::uint64_t colon = outside & c.colon;
    const std::uint64_t blank = outside & c.blank;
    const std::uint64_t name = outside & c.name;
    const std::uint64_t wrong =
        c.close | (outside & ~(c.name | c.colon | c.blank)) |
        ((open ^ ((colon << 1) | colonBefore)) & valid) | (colon & ~((name << 1) | nameBefore)) |
        ((blank ^ ((closing << 1) | closeBefore)) & valid);
    if (wrong) return false;
    if (in & ~c.quote & c.escaped) composed = false;
    if (endEnd - ends > static_cast<std::ptrdiff_t>(kTokens - 16))
      return readPlainLineByTokens(line, facts);
    colonEnd = appendPlaces(colon, static_cast<std::uint32_t>(at), colonEnd);
    endEnd = appendPlaces(closing, static_cast<std::uint32_t>(at), endEnd);
    // Of the last block, its last byte's.
    inside = 0 - (in >> (left >= 64 ? 63 : left - 1) & 1);
    colonBefore = colon >> 63;
    nameBefore = name >> 63;
    closeBefore = closing >> 63;
  }
  // The last quote must close a value.
  if (inside) return false;

  // The last value of each fact's name, by bucket, and the buckets taken
  // (those not taken are left unset).
  const char* valueAt[8];
  std::size_t valueLength[8];
  unsigned taken = 0;
  const char* const lineEnd = line.data() + line.size();
  std::uint64_t previousKey = 0;
  std::size_t nameAt = 0;
  const std::size_t tokens = static_cast<std::size_t>(endEnd - ends);
  for (std::size_t k = 0; k < tokens; ++k) {
    const char* const nameStart = body + nameAt;
    const std::size_t nameLength = colons[k] - nameAt;
    const std::size_t valueStart = colons[k] + 2;
    const std::string_view text(body + valueStart, ends[k] - valueStart);
    const std::uint64_t key = nameKey(nameStart, nameLength, lineEnd);
    // Names compare as their keys, byte by byte, unless the keys are the
    // same and might not be the whole names.  The first name's key is
    // above the 0 that stands before it.
    const std::uint64_t earlier = __builtin_bswap64(previousKey);
    const std::uint64_t later = __builtin_bswap64(key);
    bool rising = later > earlier;
    if (later == earlier && nameLength >= 8 && k > 0) {
      const std::size_t previousAt = k > 1 ? ends[k - 2] + 2 : 0;
      rising = rises(std::string_view(body + previousAt, colons[k - 1] - previousAt),
                     std::string_view(nameStart, nameLength));
    }
    composed &= rising & !text.empty();
    previousKey = key;
    const unsigned bucket = factBucket(key, nameLength);
    valueAt[bucket] = text.data();
    valueLength[bucket] = text.size();
    taken |= 1u << bucket;
    nameAt = ends[k] + 2;
  }
  auto value = [&](unsigned bucket) {
    return taken >> bucket & 1 ? std::string_view(valueAt[bucket], valueLength[bucket])
                               : std::string_view();
  };
  facts.status = value(0);
  facts.uuid = value(1);
  facts.project = value(2);
  facts.priority = value(4);
  facts.wait = value(5);
  facts.depends = value(6);
  facts.hasDepends = taken >> 6 & 1;
  facts.due = value(7);
  facts.composed = composed;
  return true;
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
