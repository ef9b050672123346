// Byte-wise text helpers used for every cell of every report: trimming, case,
// splitting and joining, case-flagged search, word boundaries, display width,
// line wrapping and digit grouping.  All classification is plain ASCII; no
// helper consults or changes a locale.
#ifndef PLOVIK_TEXT_H
#define PLOVIK_TEXT_H

#include <string>
#include <vector>

// Trimming: drop the leading and/or trailing run of bytes that occur in `t`.
std::string trimLeft(const std::string& in, const std::string& t = " ");
std::string trimRight(const std::string& in, const std::string& t = " ");
std::string trim(const std::string& in, const std::string& t = " ");

// The text inside a matching pair of outer double or single quotes, or the
// input unchanged.
std::string unquoteText(const std::string& input);

// Cuts the next display line of at most `length` columns off the front of
// `text`.  Breaks at a line feed or the last blank that fits; a word longer
// than the line is cut with a trailing "-".  Widths below 1 act as 1.
void extractLine(std::string& text, std::string& line, int length);

// The same cut of the line that starts at `start` in `text`, which stays
// whole; `start` moves past what the line consumed.  Wrapping a long text this
// way walks it once, where cutting off the front would move its rest for
// every line.
void extractLine(const std::string& text, std::string::size_type& start, std::string& line,
                 int length);

// Appends the display lines of `text` at `width` to `lines` (not cleared).
void wrapText(std::vector<std::string>& lines, const std::string& text, int width);

// `data` with "," between groups of three digits left of the last ".".
std::string commify(const std::string& data);

std::string lowerCase(const std::string& input);
std::string upperCase(const std::string& input);
std::string ucFirst(const std::string& input);

// "\n" when the setting `blanklines` is true, else "".
const std::string& optionalBlankLine();

bool digitsOnly(const std::string& input);
bool noSpaces(const std::string& input);
// No line feed, carriage return or form feed (tabs are allowed).
bool noVerticalSpace(const std::string& input);

// ASCII punctuation, except "#", "$" and "@", which belong to words.
bool isPunctuation(char c);

// Equality, byte for byte or ignoring ASCII case.
bool compare(const std::string& left, const std::string& right, bool sensitive = true);

// Position of `pattern` in `text` (from `begin`), or std::string::npos.
std::string::size_type find(const std::string& text, const std::string& pattern,
                            bool sensitive = true);
std::string::size_type find(const std::string& text, const std::string& pattern,
                            std::string::size_type begin, bool sensitive);

// Word boundaries at byte position `pos`; false for a position past the end.
bool isWordStart(const std::string& input, std::string::size_type pos);
bool isWordEnd(const std::string& input, std::string::size_type pos);

// Bytes outside terminal escape sequences (ESC up to and including "m").
int strippedLength(const std::string& input);
// UTF-8 characters: the bytes that are not continuation bytes.
int characters(const std::string& str);

// Splits at every delimiter, keeping empty pieces; "" gives no piece.
void split(std::vector<std::string>& results, const std::string& input, char delimiter);
void split(std::vector<std::string>& results, const std::string& input,
           const std::string& delimiter);
// As split, but drops empty pieces except an empty last one.
void split_minimal(std::vector<std::string>& results, const std::string& input, char delimiter);
void split_minimal(std::vector<std::string>& results, const std::string& input,
                   const std::string& delimiter);

// `result` becomes the items with `separator` between neighbours.
void join(std::string& result, const std::string& separator,
          const std::vector<std::string>& items);
void join(std::string& result, const std::string& separator, const std::vector<int>& items);

#endif
