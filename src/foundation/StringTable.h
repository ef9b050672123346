// Numbered message texts, each asked for with its built-in English text.
#ifndef PLOVIK_STRINGTABLE_H
#define PLOVIK_STRINGTABLE_H

#include <cstdint>
#include <map>
#include <string>

class StringTable : public std::map<int32_t, std::string> {
 public:
  StringTable() = default;
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  std::string get(int id, const std::string& alternate) const;
};

#endif
