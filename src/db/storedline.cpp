#include "storedline.h"

#include <cstddef>

namespace {

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// The characters of attribute names, as one table: the scan of every line
// before every report asks for each of them.
struct NameChars {
  bool table[256];
  NameChars() {
    for (int c = 0; c < 256; ++c) table[c] = isNameChar(static_cast<char>(c));
  }
  bool operator()(char c) const { return table[static_cast<unsigned char>(c)]; }
};
const NameChars kNameChar;

}  // namespace

bool readPlainLine(std::string_view line, LineFacts& facts) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
  const std::string_view inner = line.substr(1, line.size() - 2);
  if (inner.find(']') != std::string_view::npos) return false;
  // The writer escapes a tab and a "[", and an "&" may be an escape; it
  // writes the names in rising order, each once, and no empty value.
  bool composed = inner.find('\t') == std::string_view::npos &&
                  inner.find('[') == std::string_view::npos &&
                  inner.find('&') == std::string_view::npos;
  std::string_view previous;
  size_t pos = 0;
  for (;;) {
    const size_t nameStart = pos;
    while (pos < inner.size() && kNameChar(inner[pos])) ++pos;
    if (pos == nameStart || pos + 1 >= inner.size() || inner[pos] != ':' || inner[pos + 1] != '"')
      return false;
    const std::string_view name = inner.substr(nameStart, pos - nameStart);
    const size_t valueStart = pos + 2;
    const size_t close = inner.find('"', valueStart);
    if (close == std::string_view::npos) return false;
    const std::string_view value = inner.substr(valueStart, close - valueStart);
    if (composed && (value.empty() || (!previous.empty() && !(previous < name)))) composed = false;
    previous = name;
    using namespace std::string_view_literals;
    switch (name.size()) {
      case 3:
        if (name == "due"sv) facts.due = value;
        break;
      case 4:
        if (name == "uuid"sv)
          facts.uuid = value;
        else if (name == "wait"sv)
          facts.wait = value;
        break;
      case 6:
        if (name == "status"sv) facts.status = value;
        break;
      case 7:
        if (name == "depends"sv) {
          facts.depends = value;
          facts.hasDepends = true;
        } else if (name == "project"sv) {
          facts.project = value;
        }
        break;
      case 8:
        if (name == "priority"sv) facts.priority = value;
        break;
      default:
        break;
    }
    pos = close + 1;
    if (pos == inner.size()) {
      facts.composed = composed;
      return true;
    }
    if (inner[pos] != ' ') return false;
    ++pos;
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
