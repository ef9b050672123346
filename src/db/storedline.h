// A stored task line read without the task parser: the values that the
// database needs of most lines (to number them, check uuids, count
// progress, nag, collect garbage and copy them into a rewrite), taken where
// they stand in the line.  The line forms: doc/data-files.md.
#ifndef PLOVIK_STOREDLINE_H
#define PLOVIK_STOREDLINE_H

#include <initializer_list>
#include <string_view>

// The values of one stored line, still encoded ("" where a name is absent).
struct LineFacts {
  std::string_view uuid;
  std::string_view status;
  std::string_view project;
  std::string_view due;
  std::string_view priority;
  std::string_view wait;
  std::string_view depends;
  bool hasDepends = false;
  // Whether composeF4 writes exactly this line for the task it holds.
  bool composed = false;
};

// Reads a line in the form this program writes: "[", tokens name:"value"
// joined by single blanks, "]", with names of letters, digits, "_" and "-"
// and values without a double quote or "]".  The task parser reads such a
// line without fail and to exactly these tokens (of a repeated name, the
// last).  False for any other line, which must then be parsed to know.
bool readPlainLine(std::string_view line, LineFacts& facts);

// Reads the task lines of a whole text (those that forEachTaskLine walks)
// as readPlainLine reads each, and gives each plain one with its line
// number and facts to take(context, ...) while take returns true.  False
// at the first task line that is not plain, when take has had every one
// before it, or when take returned false.  The lines are read as one
// stream where the processor can, else (and from any line that breaks the
// stream's rules on) one by one, as readPlainLinesOneByOne does.
using TakePlainLine = bool (*)(void* context, std::string_view line, int lineNumber,
                               const LineFacts& facts);
bool readPlainLines(std::string_view text, TakePlainLine take, void* context);
bool readPlainLinesOneByOne(std::string_view text, TakePlainLine take, void* context);
template <class Take>
bool readPlainLines(std::string_view text, Take& take) {
  return readPlainLines(
      text,
      [](void* context, std::string_view line, int lineNumber, const LineFacts& facts) {
        return (*static_cast<Take*>(context))(line, lineNumber, facts);
      },
      &take);
}

// Whether one of these values holds an "&": it may be an escape, which the
// parser would decode.
bool holdsEscape(std::initializer_list<std::string_view> values);

// Why a stored line that no task reader accepts is damaged: "holds a NUL
// byte", "ends in a carriage return", "cut short or garbled" (a bracketed
// line) or "holds a control character"; nullptr for a line of text of the
// shape of the oldest, unbracketed form, whose refusal names that form.
const char* lineDamage(std::string_view line);

#endif
