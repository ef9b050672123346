// Stored task lines as texts and line lists.
#include "tasklines.h"

#include <cstring>

#include "Att.h"

std::string linesText(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

namespace {

// True when the stored line is the line of the task with this UUID: its own
// "uuid" attribute holds it, not (say) its "depends" or "parent".
bool isTaskLine(const std::string& line, const std::string& uuid) {
  const std::string key = "uuid:\"" + uuid + "\"";
  for (std::string::size_type at = line.find(key); at != std::string::npos;
       at = line.find(key, at + 1))
    if (at > 0 && (line[at - 1] == '[' || line[at - 1] == ' ')) return true;
  return false;
}

}  // namespace

int findTaskLine(const std::vector<std::string>& lines, const std::string& uuid) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (isTaskLine(lines[i], uuid)) return static_cast<int>(i);
  return -1;
}

bool closedStatus(Task::status s) { return s == Task::completed || s == Task::deleted; }

size_t lineCount(std::string_view text) {
  size_t count = 1;
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); (p = static_cast<const char*>(memchr(p, '\n', end - p))); ++p)
    ++count;
  return count;
}

bool composesAsStored(std::string_view line) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  const char* p = line.data() + 1;
  const char* const end = line.data() + line.size() - 1;
  std::string_view previous;
  std::string read, value;
  for (;;) {
    const char* const name = p;
    while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ||
                       (*p >= '0' && *p <= '9') || *p == '_' || *p == '-'))
      ++p;
    const std::string_view current(name, static_cast<size_t>(p - name));
    if (current.empty() || end - p < 2 || p[0] != ':' || p[1] != '"') return false;
    if (!previous.empty() && !(previous < current)) return false;
    previous = current;
    const char* const start = p + 2;
    const char* close = start;
    bool escapable = false;  // a byte the writer escapes or an escape begins with
    for (; close < end && *close != '"'; ++close)
      escapable |= *close == '&' || *close == '\t' || *close == '[' || *close == ']';
    if (close == end || close == start) return false;
    const std::string_view stored(start, static_cast<size_t>(close - start));
    if (escapable) {
      // Read as the parser reads it, written as the writer writes it.
      read.clear();
      Att::appendDecoded(read, stored.data(), stored.size());
      value.clear();
      Att::appendEncoded(value, read);
      if (value != stored) return false;
    }
    p = close + 1;
    if (p == end) return true;
    if (*p != ' ') return false;
    ++p;
  }
}
