// Implementation details: these run for every cell of every report, so they
// classify bytes with their own ASCII tables rather than the <cctype> calls
// (which consult the locale), and every loop walks its text once.
#include "text.h"

#include <algorithm>

#include "Ambient.h"

namespace {

bool asciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool asciiPunct(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

bool asciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

bool isWordByte(char c) { return !asciiSpace(static_cast<unsigned char>(c)) && !isPunctuation(c); }

bool isBoundaryByte(char c) { return asciiSpace(static_cast<unsigned char>(c)) || isPunctuation(c); }

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// True when text[start, end) holds at most `limit` UTF-8 characters and no
// line feed.  Stops as soon as the answer is known, so that wrapping a long
// text does not recount its whole rest for every line.
bool fitsOnOneLine(const std::string& text, std::string::size_type start, int limit) {
  int count = 0;
  for (std::string::size_type i = start; i < text.size(); ++i) {
    if (text[i] == '\n') return false;
    if (!isContinuationByte(text[i]) && ++count > limit) return false;
  }
  return true;
}

template <class Delimiter>
void splitText(std::vector<std::string>& results, const std::string& input,
               const Delimiter& delimiter, std::string::size_type delimiterLength,
               bool keepEmpty) {
  results.clear();
  if (input.empty()) return;

  std::string::size_type start = 0;
  if (delimiterLength > 0) {
    std::string::size_type i;
    while ((i = input.find(delimiter, start)) != std::string::npos) {
      if (keepEmpty || i > start) results.push_back(input.substr(start, i - start));
      start = i + delimiterLength;
    }
  }
  results.push_back(input.substr(start));
}

}  // namespace

std::string trimLeft(const std::string& in, const std::string& t) {
  const std::string::size_type first = in.find_first_not_of(t);
  return first == std::string::npos ? std::string() : in.substr(first);
}

std::string trimRight(const std::string& in, const std::string& t) {
  const std::string::size_type last = in.find_last_not_of(t);
  return last == std::string::npos ? std::string() : in.substr(0, last + 1);
}

std::string trim(const std::string& in, const std::string& t) {
  const std::string::size_type first = in.find_first_not_of(t);
  if (first == std::string::npos) return std::string();
  const std::string::size_type last = in.find_last_not_of(t);
  return in.substr(first, last - first + 1);
}

std::string unquoteText(const std::string& input) {
  if (input.size() >= 2 && (input[0] == '"' || input[0] == '\'') &&
      input[input.size() - 1] == input[0])
    return input.substr(1, input.size() - 2);
  return input;
}

void extractLine(const std::string& text, std::string::size_type& start, std::string& line,
                   int length) {
  if (length < 1) length = 1;
  const std::string::size_type width = static_cast<std::string::size_type>(length);
  const std::string::size_type rest = text.size() - start;

  // Only a line feed before position `length` ends the line early; one further
  // on, or none in a text that does not fit, leaves the break search below.
  const std::string::size_type window = std::min(width, rest);
  const char* found = window ? std::char_traits<char>::find(text.data() + start, window, '\n')
                             : nullptr;
  if (found) {
    const std::string::size_type p =
        found - (text.data() + start);
    line.assign(text, start, p);
    start += p + 1;
    return;
  }

  if (fitsOnOneLine(text, start, length)) {
    line.assign(text, start, rest);
    start = text.size();
    return;
  }

  // The text is longer than `length` bytes here, so position `length` exists.
  for (std::string::size_type i = width; i >= 1; --i) {
    const char c = text[start + i];
    if (c == ' ' || c == '\n') {
      line.assign(text, start, i);
      start += i + 1;
      return;
    }
  }

  if (width > 1) {
    line.assign(text, start, width - 1);
    line += '-';
    start += width - 1;
  } else {
    line.assign(text, start, 1);
    start += 1;
  }
}

void extractLine(std::string& text, std::string& line, int length) {
  std::string::size_type start = 0;
  extractLine(text, start, line, length);
  text.erase(0, start);
}

void wrapText(std::vector<std::string>& lines, const std::string& text, int width) {
  std::string::size_type start = 0;
  std::string line;
  while (start < text.size()) {
    extractLine(text, start, line, width);
    lines.push_back(line);
  }
}

std::string commify(const std::string& data) {
  const std::string::size_type dot = data.rfind('.');
  std::string::size_type tailStart;
  if (dot != std::string::npos) {
    tailStart = dot;
  } else {
    tailStart = 0;
    for (std::string::size_type i = data.size(); i > 0; --i) {
      if (asciiDigit(static_cast<unsigned char>(data[i - 1]))) {
        tailStart = i;
        break;
      }
    }
  }

  // Built right to left, then turned around once.
  std::string reversed;
  reversed.reserve(tailStart + tailStart / 3 + 1);
  int counter = 0;
  for (std::string::size_type i = tailStart; i > 0; --i) {
    const char c = data[i - 1];
    reversed += c;
    if (!asciiDigit(static_cast<unsigned char>(c))) continue;
    if (++counter == 3 && i >= 2 && asciiDigit(static_cast<unsigned char>(data[i - 2]))) {
      reversed += ',';
      counter = 0;
    }
  }
  std::reverse(reversed.begin(), reversed.end());
  return reversed + data.substr(tailStart);
}

std::string lowerCase(const std::string& input) {
  std::string out(input);
  for (char& c : out) c = asciiLower(c);
  return out;
}

std::string upperCase(const std::string& input) {
  std::string out(input);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

std::string ucFirst(const std::string& input) {
  std::string out(input);
  if (!out.empty()) out[0] = asciiUpper(out[0]);
  return out;
}

const std::string& optionalBlankLine() {
  static const std::string blank = "\n";
  static const std::string none;
  return settings().getBoolean("blanklines") ? blank : none;
}

bool digitsOnly(const std::string& input) {
  for (char c : input)
    if (!asciiDigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool noSpaces(const std::string& input) {
  for (char c : input)
    if (asciiSpace(static_cast<unsigned char>(c))) return false;
  return true;
}

bool noVerticalSpace(const std::string& input) {
  return input.find_first_of("\n\r\f") == std::string::npos;
}

bool isPunctuation(char c) {
  return c != '#' && c != '$' && c != '@' && asciiPunct(static_cast<unsigned char>(c));
}

bool compare(const std::string& left, const std::string& right, bool sensitive) {
  if (left.size() != right.size()) return false;
  if (sensitive) return left == right;
  for (std::string::size_type i = 0; i < left.size(); ++i)
    if (asciiLower(left[i]) != asciiLower(right[i])) return false;
  return true;
}

std::string::size_type find(const std::string& text, const std::string& pattern, bool sensitive) {
  return find(text, pattern, 0, sensitive);
}

std::string::size_type find(const std::string& text, const std::string& pattern,
                            std::string::size_type begin, bool sensitive) {
  if (begin > text.size()) return std::string::npos;
  if (sensitive) return text.find(pattern, begin);
  if (pattern.size() > text.size()) return std::string::npos;

  const std::string::size_type last = text.size() - pattern.size();
  for (std::string::size_type start = begin; start <= last; ++start) {
    std::string::size_type i = 0;
    while (i < pattern.size() && asciiLower(text[start + i]) == asciiLower(pattern[i])) ++i;
    if (i == pattern.size()) return start;
  }
  return std::string::npos;
}

bool isWordStart(const std::string& input, std::string::size_type pos) {
  if (pos >= input.size()) return false;
  return isWordByte(input[pos]) && (pos == 0 || isBoundaryByte(input[pos - 1]));
}

bool isWordEnd(const std::string& input, std::string::size_type pos) {
  if (pos >= input.size()) return false;
  if (!isWordByte(input[pos])) return false;
  return pos == input.size() - 1 || isBoundaryByte(input[pos + 1]);
}

int strippedLength(const std::string& input) {
  int count = 0;
  bool inEscape = false;
  for (char c : input) {
    if (inEscape) {
      if (c == 'm') inEscape = false;
    } else if (c == 27) {
      inEscape = true;
    } else {
      ++count;
    }
  }
  return count;
}

int characters(const std::string& str) {
  int count = 0;
  for (char c : str)
    if (!isContinuationByte(c)) ++count;
  return count;
}

void split(std::vector<std::string>& results, const std::string& input, char delimiter) {
  splitText(results, input, delimiter, 1, true);
}

// An empty delimiter separates nothing: the input is one piece.
void split(std::vector<std::string>& results, const std::string& input,
           const std::string& delimiter) {
  splitText(results, input, delimiter, delimiter.size(), true);
}

void split_minimal(std::vector<std::string>& results, const std::string& input, char delimiter) {
  splitText(results, input, delimiter, 1, false);
}

void split_minimal(std::vector<std::string>& results, const std::string& input,
                   const std::string& delimiter) {
  splitText(results, input, delimiter, delimiter.size(), false);
}

void join(std::string& result, const std::string& separator,
          const std::vector<std::string>& items) {
  result.clear();
  if (items.empty()) return;
  std::string::size_type total = separator.size() * (items.size() - 1);
  for (const auto& item : items) total += item.size();
  result.reserve(total);
  for (std::vector<std::string>::size_type i = 0; i < items.size(); ++i) {
    if (i) result += separator;
    result += items[i];
  }
}

void join(std::string& result, const std::string& separator, const std::vector<int>& items) {
  result.clear();
  for (std::vector<int>::size_type i = 0; i < items.size(); ++i) {
    if (i) result += separator;
    result += std::to_string(items[i]);
  }
}
