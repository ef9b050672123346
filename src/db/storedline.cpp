#include "storedline.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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
    p = close + 1;
    if (p == end) {
      facts.composed = composed;
      return true;
    }
    if (*p != ' ') return false;
    ++p;
  }
}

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
