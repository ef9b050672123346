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

// The stored names, the most frequent first.
const char* const kStoredNames[] = {
    "description", "entry", "status", "uuid", "project", "priority", "due",
    "tags", "start", "end", "wait", "depends", "recur", "until",
    "mask", "imask", "parent", "fg", "bg", "limit",
};

// The labels of the stored names without a modifier, made once: an
// attribute points at its entry instead of holding a copy.  A task would
// otherwise hold a few dozen bytes of name and modifier in every
// attribute, and a report holds every task.
class SharedLabels {
 public:
  SharedLabels() {
    for (size_t i = 0; i < kCount; ++i) {
      mLabels[i].name = kStoredNames[i];
      const size_t length = mLabels[i].name.size();
      if (length < kLengths) mByLength[length].push_back(mLabels + i);
    }
  }
  const Att::Label* find(const char* text, size_t length) const {
    if (length >= kLengths) return nullptr;
    // Names are short: a loop beats a call of memcmp.
    for (const Att::Label* candidate : mByLength[length]) {
      const char* word = candidate->name.data();
      size_t i = 0;
      while (i < length && word[i] == text[i]) ++i;
      if (i == length) return candidate;
    }
    return nullptr;
  }
  bool holds(const Att::Label* label) const {
    std::less<const Att::Label*> before;
    return !before(label, mLabels) && before(label, mLabels + kCount);
  }

 private:
  static constexpr size_t kCount = sizeof kStoredNames / sizeof kStoredNames[0];
  // Every stored name is shorter; a lookup tries only those of its length.
  static constexpr size_t kLengths = 16;
  Att::Label mLabels[kCount];
  std::vector<const Att::Label*> mByLength[kLengths];
};

const SharedLabels& sharedLabels() {
  // Never freed: attributes point at it to the end.
  static const SharedLabels* const labels = new SharedLabels;
  return *labels;
}

// The label of a name and a modifier: a shared one where there is one, one
// of its own otherwise; null for neither.
const Att::Label* labelOf(const char* name, size_t length, const std::string& mod) {
  if (mod.empty()) {
    if (length == 0) return nullptr;
    if (const Att::Label* shared = sharedLabels().find(name, length)) return shared;
  }
  return new Att::Label{std::string(name, length), mod};
}

void release(const Att::Label*& label) {
  if (label && !sharedLabels().holds(label)) delete label;
  label = nullptr;
}

const Att::Label* copyOf(const Att::Label* label) {
  return label && !sharedLabels().holds(label) ? new Att::Label(*label) : label;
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

Att::Att(const Att& other) : mLabel(copyOf(other.mLabel)), mValue(other.mValue) {}

Att::Att(Att&& other) noexcept : mLabel(other.mLabel), mValue(std::move(other.mValue)) {
  other.mLabel = nullptr;
}

Att& Att::operator=(const Att& other) {
  if (this != &other) {
    release(mLabel);
    mLabel = copyOf(other.mLabel);
    mValue = other.mValue;
  }
  return *this;
}

Att& Att::operator=(Att&& other) noexcept {
  if (this != &other) {
    release(mLabel);
    mLabel = other.mLabel;
    other.mLabel = nullptr;
    mValue = std::move(other.mValue);
  }
  return *this;
}

Att::~Att() { release(mLabel); }

Att::Att(const std::string& name, const std::string& mod, const std::string& value)
    : mLabel(nameOf(name)), mValue(value) {
  setMod(mod);
}

Att::Att(const std::string& name, const std::string& value)
    : mLabel(nameOf(name)), mValue(value) {}

Att::Att(const std::string& name, const std::string& mod, int value)
    : mLabel(nameOf(name)), mValue(std::to_string(value)) {
  setMod(mod);
}

Att::Att(const std::string& name, int value)
    : mLabel(nameOf(name)), mValue(std::to_string(value)) {}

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
    : mLabel(labelOf(name, nameLength, none())), mValue(storedValue(value, valueLength)) {}

void Att::assignStored(const char* name, size_t nameLength, const char* value,
                       size_t valueLength) {
  // The label is kept where it already names this, so that an annotation's
  // label of its own is not made again.
  if (!mLabel || !mLabel->mod.empty() ||
      std::string_view(mLabel->name) != std::string_view(name, nameLength)) {
    const Label* label = labelOf(name, nameLength, none());
    release(mLabel);
    mLabel = label;
  }
  if (memchr(value, '&', valueLength)) {
    mValue.clear();
    appendDecoded(mValue, value, valueLength);
  } else {
    mValue.assign(value, valueLength);
  }
}

const Att::Label* Att::nameOf(const std::string& name) {
  return labelOf(name.data(), name.size(), none());
}

const std::string& Att::name() const { return mLabel ? mLabel->name : none(); }

void Att::name(const std::string& name) {
  if (name == this->name()) return;
  const Label* label = labelOf(name.data(), name.size(), mod());
  release(mLabel);
  mLabel = label;
}

const std::string& Att::mod() const { return mLabel ? mLabel->mod : none(); }

void Att::clearMod() { setMod(none()); }

void Att::setMod(const std::string& mod) {
  if (mod == this->mod()) return;
  const Label* label = labelOf(name().data(), name().size(), mod);
  release(mLabel);
  mLabel = label;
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
  const std::string& name = this->name();
  if (name.empty() || mValue.empty()) return "";
  std::string out;
  out.reserve(name.size() + mValue.size() + 3);
  out += name;
  out += ":\"";
  appendEncoded(out, mValue);
  out += '"';
  return out;
}

size_t Att::parseToken(const char* data, size_t size, size_t pos, bool rawQuotes) {
  release(mLabel);
  mValue.clear();

  if (pos >= size) throw std::string("Missing : after attribute name.");
  size_t i = pos;
  while (i < size && data[i] != '.' && data[i] != ':') ++i;
  if (i == pos) throw std::string("Missing attribute name");
  mLabel = labelOf(data + pos, i - pos, none());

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
