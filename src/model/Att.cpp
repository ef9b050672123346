#include "Att.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "Nibbler.h"

namespace {

const char* const kInternalNames[] = {
    "entry", "start", "end", "parent", "uuid", "mask",
    "imask", "limit", "status", "description", "tags",
};

const char* const kModifiableNames[] = {
    "project", "priority", "fg", "bg", "due", "recur", "until", "wait", "depends",
};

const char* const kModifierNames[] = {
    "before", "under", "below", "after", "over", "above", "none",
    "any", "is", "equals", "isnt", "not", "has", "contains",
    "hasnt", "startswith", "left", "endswith", "right", "word", "noword",
};

// Names that many attributes share, as strings made once: an attribute
// points at its entry instead of holding a copy.  A task holds a few dozen
// bytes of names in every attribute otherwise, and a report holds every
// task.
class SharedTexts {
 public:
  template <size_t N>
  explicit SharedTexts(const char* const (&words)[N]) : mCount(N), mTexts(new std::string[N]) {
    for (size_t i = 0; i < N; ++i) {
      mTexts[i] = words[i];
      if (mTexts[i].size() < kLengths) mByLength[mTexts[i].size()].push_back(mTexts + i);
    }
  }
  const std::string* find(const char* text, size_t length) const {
    if (length >= kLengths) return nullptr;
    // Names are short: a loop beats a call of memcmp.
    for (const std::string* candidate : mByLength[length]) {
      const char* word = candidate->data();
      size_t i = 0;
      while (i < length && word[i] == text[i]) ++i;
      if (i == length) return candidate;
    }
    return nullptr;
  }
  bool holds(const std::string* text) const {
    std::less<const std::string*> before;
    return !before(text, mTexts) && before(text, mTexts + mCount);
  }

 private:
  // Every shared text is shorter; a lookup tries only those of its length.
  static constexpr size_t kLengths = 16;
  size_t mCount;
  std::string* mTexts;  // never freed: attributes point at it to the end
  std::vector<const std::string*> mByLength[kLengths];
};

const SharedTexts& sharedModifiers() {
  static const SharedTexts* const texts = new SharedTexts(kModifierNames);
  return *texts;
}

// The stored names, the most frequent first.
const char* const kStoredNames[] = {
    "description", "entry", "status", "uuid", "project", "priority", "due",
    "tags", "start", "end", "wait", "depends", "recur", "until",
    "mask", "imask", "parent", "fg", "bg", "limit",
};

const SharedTexts& sharedNames() {
  static const SharedTexts* const texts = new SharedTexts(kStoredNames);
  return *texts;
}

// A text of `table`, or one of its own for a text outside it; null for "".
const std::string* sharedOrOwn(const SharedTexts& table, const char* text, size_t length) {
  if (length == 0) return nullptr;
  const std::string* shared = table.find(text, length);
  return shared ? shared : new std::string(text, length);
}

void release(const SharedTexts& table, const std::string*& text) {
  if (text && !table.holds(text)) delete text;
  text = nullptr;
}

const std::string* copyOf(const SharedTexts& table, const std::string* text) {
  return text && !table.holds(text) ? new std::string(*text) : text;
}

// The empty name and modifier, made on first use: attributes are made
// while statics are still being set up.
const std::string& none() {
  static const std::string empty;
  return empty;
}

template <size_t N>
bool inTable(const char* const (&table)[N], const std::string& name) {
  for (const char* entry : table)
    if (name == entry) return true;
  return false;
}

// Escape words in the order decode replaces them; the first four are the
// ones encode writes.
struct Escape {
  const char* word;
  size_t length;
  char plain;
};
const Escape kEscapes[] = {
    {"&tab;", 5, '\t'},   {"&dquot;", 7, '"'}, {"&quot;", 6, '"'},  {"&open;", 6, '['},
    {"&close;", 7, ']'},  {"&squot;", 7, '\''}, {"&comma;", 7, ','}, {"&colon;", 7, ':'},
};

// The leading decimal integer of `text` (an optional sign, then digits),
// clamped to the range of `T` instead of overflowing.
template <typename T>
T leadingInteger(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (negative && !std::numeric_limits<T>::is_signed) return T(0);
  // The magnitude may reach max + 1 for a negative value of a signed type.
  const unsigned long long limit =
      static_cast<unsigned long long>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
  unsigned long long magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    unsigned digit = static_cast<unsigned>(text[i] - '0');
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  if (negative)
    return magnitude == 0 ? T(0) : static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
  return static_cast<T>(magnitude);
}

}  // namespace

Att::Att(const Att& other)
    : mName(copyOf(sharedNames(), other.mName)),
      mValue(other.mValue),
      mMod(copyOf(sharedModifiers(), other.mMod)) {}

Att::Att(Att&& other) noexcept
    : mName(other.mName), mValue(std::move(other.mValue)), mMod(other.mMod) {
  other.mName = nullptr;
  other.mMod = nullptr;
}

Att& Att::operator=(const Att& other) {
  if (this != &other) {
    release(sharedNames(), mName);
    mName = copyOf(sharedNames(), other.mName);
    mValue = other.mValue;
    clearMod();
    mMod = copyOf(sharedModifiers(), other.mMod);
  }
  return *this;
}

Att& Att::operator=(Att&& other) noexcept {
  if (this != &other) {
    release(sharedNames(), mName);
    mName = other.mName;
    other.mName = nullptr;
    mValue = std::move(other.mValue);
    clearMod();
    mMod = other.mMod;
    other.mMod = nullptr;
  }
  return *this;
}

Att::~Att() {
  release(sharedNames(), mName);
  clearMod();
}

Att::Att(const std::string& name, const std::string& mod, const std::string& value)
    : mName(nameOf(name)), mValue(value) {
  setMod(mod);
}

Att::Att(const std::string& name, const std::string& value)
    : mName(nameOf(name)), mValue(value) {}

Att::Att(const std::string& name, const std::string& mod, int value)
    : mName(nameOf(name)), mValue(std::to_string(value)) {
  setMod(mod);
}

Att::Att(const std::string& name, int value)
    : mName(nameOf(name)), mValue(std::to_string(value)) {}

namespace {

// Most values hold no escape and are taken as they are.
std::string storedValue(const char* value, size_t length) {
  if (!memchr(value, '&', length)) return std::string(value, length);
  std::string decoded;
  decoded.reserve(length);
  Att::appendDecoded(decoded, value, length);
  return decoded;
}

}  // namespace

Att::Att(Stored, const char* name, size_t nameLength, const char* value, size_t valueLength)
    : mName(sharedOrOwn(sharedNames(), name, nameLength)),
      mValue(storedValue(value, valueLength)) {}

const std::string* Att::nameOf(const std::string& name) {
  return sharedOrOwn(sharedNames(), name.data(), name.size());
}

const std::string& Att::name() const { return mName ? *mName : none(); }

void Att::name(const std::string& name) {
  if (mName && *mName == name) return;
  release(sharedNames(), mName);
  mName = nameOf(name);
}

const std::string& Att::mod() const { return mMod ? *mMod : none(); }

void Att::clearMod() {
  release(sharedModifiers(), mMod);
}

void Att::setMod(const std::string& mod) {
  if (mMod && *mMod == mod) return;
  clearMod();
  if (mod.empty()) return;
  mMod = sharedOrOwn(sharedModifiers(), mod.data(), mod.size());
}

bool Att::operator==(const Att& other) const {
  return name() == other.name() && mod() == other.mod() && mValue == other.mValue;
}

bool Att::valid(const std::string& input) {
  size_t colon = input.find(':');
  if (colon == std::string::npos) return false;
  size_t nameEnd = input.find_first_of(".:");
  return nameEnd > 0;
}

void Att::mod(const std::string& mod) {
  if (!mod.empty() && !validMod(mod))
    throw std::string("The name '" + mod + "' is not a valid modifier.");
  setMod(mod);
}

int Att::value_int() const { return leadingInteger<int>(mValue); }

void Att::value_int(int value) { mValue = std::to_string(value); }

std::string Att::type(const std::string& name) {
  if (name == "due" || name == "wait" || name == "until" || name == "start" ||
      name == "entry" || name == "end")
    return "date";
  if (name == "recur") return "duration";
  if (name == "limit") return "number";
  if (name == "priority") return "priority";
  return "text";
}

std::string Att::modType(const std::string& mod) {
  if (mod == "hasnt" || mod == "isnt" || mod == "not" || mod == "noword") return "negative";
  return "positive";
}

bool Att::validInternalName(const std::string& name) { return inTable(kInternalNames, name); }

bool Att::validModifiableName(const std::string& name) {
  return inTable(kModifiableNames, name);
}

bool Att::validMod(const std::string& mod) { return inTable(kModifierNames, mod); }

void Att::allNames(std::vector<std::string>& all) {
  all.clear();
  all.insert(all.end(), std::begin(kInternalNames), std::end(kInternalNames));
  all.insert(all.end(), std::begin(kModifiableNames), std::end(kModifiableNames));
}

void Att::appendEncoded(std::string& out, const std::string& value) {
  size_t start = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char* escape;
    switch (value[i]) {
      case '\t': escape = "&tab;"; break;
      case '"': escape = "&dquot;"; break;
      case '[': escape = "&open;"; break;
      case ']': escape = "&close;"; break;
      default: continue;
    }
    out.append(value, start, i - start);
    out.append(escape);
    start = i + 1;
  }
  out.append(value, start, std::string::npos);
}

// One pass replaces every escape word: no word can overlap another, because
// each begins with '&' and holds only letters before its ';', and no plain
// character that one yields can start or complete another.
void Att::appendDecoded(std::string& out, const char* data, size_t size) {
  const char* end = data + size;
  const char* p = data;
  while (p < end) {
    const char* amp = static_cast<const char*>(memchr(p, '&', end - p));
    if (!amp) break;
    out.append(p, amp);
    p = amp;
    const Escape* hit = nullptr;
    for (const Escape& e : kEscapes)
      if (static_cast<size_t>(end - p) >= e.length && memcmp(p, e.word, e.length) == 0) {
        hit = &e;
        break;
      }
    if (hit) {
      out.push_back(hit->plain);
      p += hit->length;
    } else {
      out.push_back('&');
      ++p;
    }
  }
  out.append(p, end);
}

std::string Att::encode(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  appendEncoded(out, value);
  return out;
}

std::string Att::decode(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  appendDecoded(out, value.data(), value.size());
  return out;
}

std::string Att::enquote(const std::string& value) { return "\"" + value + "\""; }

std::string Att::dequote(const std::string& value) {
  std::string out = value;
  out.erase(std::remove(out.begin(), out.end(), '"'), out.end());
  return out;
}

std::string Att::composeF4() const {
  if (!mName || mValue.empty()) return "";
  std::string out;
  out.reserve(mName->size() + mValue.size() + 3);
  out += *mName;
  out += ":\"";
  appendEncoded(out, mValue);
  out += '"';
  return out;
}

size_t Att::parseToken(const char* data, size_t size, size_t pos, bool rawQuotes) {
  release(sharedNames(), mName);
  mValue.clear();
  clearMod();

  if (pos >= size) throw std::string("Missing : after attribute name.");
  size_t i = pos;
  while (i < size && data[i] != '.' && data[i] != ':') ++i;
  if (i == pos) throw std::string("Missing attribute name");
  mName = sharedOrOwn(sharedNames(), data + pos, i - pos);

  if (i < size && data[i] == '.') {
    ++i;
    if (i >= size) throw std::string("Missing . or : after modifier.");
    size_t modStart = i;
    while (i < size && data[i] != ':') ++i;
    std::string modifier(data + modStart, i - modStart);
    if (!validMod(modifier))
      throw std::string("The name '" + modifier + "' is not a valid modifier.");
    setMod(modifier);
  }

  if (i >= size || data[i] != ':') throw std::string("Missing : after attribute name.");
  ++i;
  if (i >= size) return i;

  if (data[i] == '"') {
    if (rawQuotes) {
      const char* close = static_cast<const char*>(memchr(data + i + 1, '"', size - i - 1));
      if (close) {
        size_t closeAt = close - data;
        appendDecoded(mValue, data + i + 1, closeAt - i - 1);
        return closeAt + 1;
      }
    } else {
      // Command-line quoting: a backslash is dropped, and a quote behind one
      // belongs to the value.
      std::string quoted;
      bool previousBackslash = false;
      for (size_t j = i + 1; j < size; ++j) {
        char c = data[j];
        if (c == '"' && !previousBackslash) {
          appendDecoded(mValue, quoted.data(), quoted.size());
          return j + 1;
        }
        if (c != '\\') quoted.push_back(c);
        previousBackslash = c == '\\';
      }
    }
    // No closing quote: the value is read like an unquoted one.
  }

  const char* blank = static_cast<const char*>(memchr(data + i, ' ', size - i));
  size_t valueEnd = blank ? static_cast<size_t>(blank - data) : size;
  appendDecoded(mValue, data + i, valueEnd - i);
  return valueEnd;
}

void Att::parse(const std::string& input) { parseToken(input.data(), input.size(), 0, false); }

// Reads from a copy, so the caller's saved position stays as it was, then
// moves the caller's cursor past the token.
void Att::parse(Nibbler& nibbler) {
  Nibbler copy(nibbler);
  std::string rest;
  if (!copy.getUntilEOS(rest)) throw std::string("Missing : after attribute name.");
  size_t used = parseToken(rest.data(), rest.size(), 0, false);
  nibbler.skipN(static_cast<int>(used));
}
