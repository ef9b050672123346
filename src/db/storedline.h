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

// The two readers behind readPlainLine, which runs the faster one that the
// processor can: one token after the other, and 64 bytes at a time (AVX2).
// Both answer alike for every line.  blockReaderRuns() tells whether the
// second runs here; where it cannot, it is the first.
bool readPlainLineByTokens(std::string_view line, LineFacts& facts);
bool readPlainLineByBlocks(std::string_view line, LineFacts& facts);
bool blockReaderRuns();

// Whether one of these values holds an "&": it may be an escape, which the
// parser would decode.
bool holdsEscape(std::initializer_list<std::string_view> values);

// Why a stored line that no task reader accepts is damaged: "holds a NUL
// byte", "ends in a carriage return", "cut short or garbled" (a bracketed
// line) or "holds a control character"; nullptr for a line of text of the
// shape of the oldest, unbracketed form, whose refusal names that form.
const char* lineDamage(std::string_view line);

#endif
