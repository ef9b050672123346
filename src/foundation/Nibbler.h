// A cursor over its own copy of one text, for hand-written parsers.  Every get
// and skip operation either consumes a recognised piece and answers true, or
// answers false and leaves the cursor and the result untouched.  Positions
// count bytes.
#ifndef PLOVIK_NIBBLER_H
#define PLOVIK_NIBBLER_H

#include <cstddef>
#include <string>

class Nibbler {
 public:
  Nibbler();
  Nibbler(const char* input);         // NOLINT: implicit on purpose, as for text
  Nibbler(const std::string& input);  // NOLINT
  Nibbler(const Nibbler& other);
  Nibbler& operator=(const Nibbler& other);
  ~Nibbler();

  // The getUntil family stops ON the delimiter (or at the end) and answers
  // true also for an empty piece.
  bool getUntil(char c, std::string& result);
  bool getUntil(const std::string& terminator, std::string& result);
  bool getUntilOneOf(const std::string& chars, std::string& result);
  bool getUntilWS(std::string& result);
  bool getUntilEOL(std::string& result);
  bool getUntilEOS(std::string& result);
  // Text quoted by `c` at the cursor; `unescape` drops the backslash of an
  // escaped quote, `quote` keeps the outer quotes.  Without a closing quote it
  // answers false with the cursor unmoved and `result` holding what it read.
  bool getQuoted(char c, std::string& result, bool unescape = true, bool quote = false);
  // Optional sign and decimal digits; a lone sign yields 0.  False for
  // values outside the 32-bit range.
  bool getInt(int& result);
  bool getUnsignedInt(int& result);
  bool getLiteral(const std::string& literal);
  // Up to where the pattern's first group matches, or the whole rest.
  bool getUntilRx(const std::string& regex, std::string& result);
  // The pattern's first group, when the match begins at the cursor.
  bool getRx(const std::string& regex, std::string& result);

  bool skip(char c);
  bool skipN(int quantity = 1);
  bool skipAll(char c);
  bool skipAllOneOf(const std::string& chars);
  bool skipWS();
  bool skipRx(const std::string& regex);

  // The byte at the cursor, or '\0' when depleted.
  char next() const;
  // The next `quantity` bytes, or "" when fewer remain.
  std::string next(int quantity) const;

  void save();
  void restore();
  bool depleted() const;

  // "Nibbler ‹rest›", for debugging.
  std::string dump() const;

 private:
  // Delivers the bytes from the cursor to `end` (npos: the end of the text)
  // and moves there; false when depleted.
  bool takeTo(std::size_t end, std::string& result);
  // Group 1 of `pattern` matched against the rest: its offsets from the
  // cursor, or false.
  bool matchGroup(const std::string& pattern, int& start, int& end) const;

  std::string mInput;
  std::size_t mLength;
  std::size_t mCursor;
  std::size_t mSaved;
};

#endif
