// One attribute of a task: a name, a value and, for a filter term, a
// modifier.  Also the token of the one-line task form, name:"value", and the
// escapes that keep a value inside its quotes and brackets.
#ifndef PLOVIK_ATT_H
#define PLOVIK_ATT_H

#include <cstddef>
#include <string>
#include <vector>

class Nibbler;

class Att {
 public:
  // A name and a modifier, shared by the attributes of one stored name.
  struct Label {
    std::string name;
    std::string mod;
  };

  Att() = default;
  Att(const Att& other);
  Att(Att&& other) noexcept;
  Att& operator=(const Att& other);
  Att& operator=(Att&& other) noexcept;
  ~Att();
  Att(const std::string& name, const std::string& mod, const std::string& value);
  Att(const std::string& name, const std::string& value);
  Att(const std::string& name, const std::string& mod, int value);
  Att(const std::string& name, int value);
  // A name and a still encoded value as a stored line holds them.
  struct Stored {};
  Att(Stored, const char* name, size_t nameLength, const char* value, size_t valueLength);

  // Name, modifier and value equal byte for byte.
  bool operator==(const Att& other) const;
  bool operator!=(const Att& other) const { return !(*this == other); }

  // True for a command-line word shaped like an attribute: a non-empty name
  // before the first "." or ":", optional ".modifier" parts, then ":".
  static bool valid(const std::string& input);

  // Reads one token, name[.mod]:value, where the value may be double-quoted.
  // Throws a message text for a token it cannot read.
  void parse(const std::string& input);
  void parse(Nibbler& nibbler);

  // name:"encoded value", or "" when the name or the value is empty.  The
  // modifier is never written.
  std::string composeF4() const;

  const std::string& name() const;
  void name(const std::string& name);
  const std::string& value() const { return mValue; }
  void value(const std::string& value) { mValue = value; }
  const std::string& mod() const;
  // Throws "The name '<mod>' is not a valid modifier." unless `mod` is empty
  // or one of the modifier names.
  void mod(const std::string& mod);

  // The leading decimal integer of the value (0 when none; saturates).
  int value_int() const;
  void value_int(int value);

  // "date", "duration", "number", "priority" or "text", by attribute name.
  static std::string type(const std::string& name);
  // "negative" for hasnt, isnt, not, noword; "positive" for all else.
  static std::string modType(const std::string& mod);

  static bool validInternalName(const std::string& name);
  static bool validModifiableName(const std::string& name);
  static bool validMod(const std::string& mod);
  // Replaces `all` with the 11 internal names, then the 9 modifiable ones.
  static void allNames(std::vector<std::string>& all);

  // TAB, '"', '[' and ']' become &tab; &dquot; &open; &close;.  '&' itself is
  // not escaped: stored files depend on that.
  static std::string encode(const std::string& value);
  // Undoes encode, and also reads &quot; &squot; &comma; &colon;.
  static std::string decode(const std::string& value);
  // Appends encode(value) / decode(value) to `out`, without temporaries.
  static void appendEncoded(std::string& out, const std::string& value);
  static void appendDecoded(std::string& out, const char* data, size_t size);

  static std::string enquote(const std::string& value);
  static std::string dequote(const std::string& value);

  // The filter test and the command-line check of one name, modifier and
  // value.  They live with the filter terms, in Filter.cpp.
  bool match(const Att& other) const;
  static bool validNameValue(std::string& name, std::string& mod, std::string& value);
  static bool validNameValue(const std::string& name, const std::string& mod,
                             const std::string& value);
  // A date typed on the command line, read as due, until and wait are: a
  // duration counts from now, anything else is a date in `dateformat`; the
  // value becomes its epoch seconds.  Throws the date parser's message.
  static void normaliseDate(std::string& value);

 private:
  friend class Record;

  // The core of parse: reads one token of `data` from `pos` and returns the
  // position just behind it.  With `rawQuotes` a quoted value runs up to the
  // next double quote, backslashes included, as the stored line form wants
  // (encoded values never hold a raw quote); without it, the command-line
  // quoting applies: a backslash escapes a quote and is dropped elsewhere.
  size_t parseToken(const char* data, size_t size, size_t pos, bool rawQuotes);

  // Becomes Att(Stored(), ...) in place, keeping the room its value has.
  void assignStored(const char* name, size_t nameLength, const char* value, size_t valueLength);

  // Replaces the modifier without a check.
  void setMod(const std::string& mod);
  void clearMod();

  // The name and modifier (for a stored name without one, a shared label)
  // or null for neither.
  static const Label* nameOf(const std::string& name);

  // A task holds many attributes, each named by one of a few names and
  // hardly ever with a modifier, so name and modifier cost one pointer.
  const Label* mLabel = nullptr;
  std::string mValue;
};

#endif
