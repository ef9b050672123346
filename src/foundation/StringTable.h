// Numbered message texts, each asked for with its built-in English text.
//
// The table stays empty unless a strings file is loaded: one entry a line, a
// number, a blank and the text, "#" starting a comment.
#ifndef PLOVIK_STRINGTABLE_H
#define PLOVIK_STRINGTABLE_H

#include <cstdint>
#include <map>
#include <string>

class StringTable : public std::map<int32_t, std::string> {
 public:
  StringTable();
  ~StringTable();
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // Empties the table, then reads `file`; throws "Could not read string
  // file '...'" when it cannot be opened.
  void load(const std::string& file);
  // The stored text for `id`, else `alternate`; never adds an entry.
  std::string get(int id, const std::string& alternate) const;
};

#endif
