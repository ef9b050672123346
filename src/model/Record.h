// The attributes of one task, ordered by name, and the one-line form that
// every task line of the data files and the undo log has ("format 4"):
//   [name:"value" name:"value" ...]
#ifndef PLOVIK_RECORD_H
#define PLOVIK_RECORD_H

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Att.h"

class Record : public std::map<std::string, Att> {
 public:
  Record() = default;
  explicit Record(const std::string& input);
  Record(const Record&) = default;
  Record(Record&&) = default;
  Record& operator=(const Record&) = default;
  Record& operator=(Record&&) = default;
  virtual ~Record();

  // The line with its newline.  Attributes with an empty value are left out.
  std::string composeF4() const;
  // Appends the same line to `out`, so that a whole file can be built in one
  // buffer.
  void composeF4(std::string& out) const;

  // Replaces the contents with the attributes of one line (without its
  // newline).  Throws message 111 for a line that is not bracketed as a
  // record, 109 for "[]", and the token reader's texts for a bad token; the
  // record then holds what was read before the failure.
  void parse(std::string_view line);
  // The same, and `*composed` tells whether composeF4 writes exactly this
  // line (with a line feed) for the record read.
  void parse(std::string_view line, bool* composed);

  bool has(const std::string& name) const;
  // The value, or "" when absent.
  std::string get(const std::string& name) const;
  // The same without a copy: the record's own text, or an empty one.
  const std::string& value(const std::string& name) const;
  // The leading decimal integer of the value; 0 when absent or not a number.
  int get_int(const std::string& name) const;
  unsigned long get_ulong(const std::string& name) const;
  // Stores Att(name, value), replacing any attribute of that name whole.
  void set(const std::string& name, const std::string& value);
  void set(const std::string& name, int value);
  void remove(const std::string& name);
  std::vector<Att> all() const;
};

#endif
