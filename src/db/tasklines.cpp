// Stored task lines as texts and line lists.
#include "tasklines.h"

#include <cstring>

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
