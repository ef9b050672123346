// Stored task lines as texts and line lists: walking the task lines of a
// file's text, and finding the line of one task.
#ifndef PLOVIK_TASKLINES_H
#define PLOVIK_TASKLINES_H

#include <string>
#include <string_view>
#include <vector>

#include "Task.h"

// Calls `take(line, lineNumber)` for every line of `text` that holds a task,
// until it returns false; returns false when it stopped early.  Line
// numbers count every line; lines of three characters or fewer, the line
// feed counted, are no tasks.
template <class Take>
bool forEachTaskLine(std::string_view text, Take take) {
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    size_t end = eol == std::string_view::npos ? text.size() : eol;
    size_t length = end - pos + (eol == std::string_view::npos ? 0 : 1);
    ++lineNumber;
    if (length > 3 && !take(text.substr(pos, end - pos), lineNumber))
      return false;
    pos = end + 1;
  }
  return true;
}

// An upper bound of the task lines of `text`, for reserving room: its line
// feeds and one.
size_t lineCount(std::string_view text);

// Whether composeF4 writes exactly `line` (without its line feed) for the
// task the line holds: tokens name:"value" with plain names in strictly
// rising order, single blanks between them, no empty value, and each value
// written again as it stands once read (its escapes those the writer
// writes).  False for anything it cannot tell so cheaply.
bool composesAsStored(std::string_view line);

// Lines (as File::read gives them, without line feeds) as one text.
std::string linesText(const std::vector<std::string>& lines);

// The index of the stored line of the task with this UUID, or -1.
int findTaskLine(const std::vector<std::string>& lines, const std::string& uuid);

bool closedStatus(Task::status s);

#endif
