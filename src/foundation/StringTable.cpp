/*
 * Fills a number-to-text map from a file, one line at a time, and answers lookups with the
 * caller's own text when a number has no entry.
 */
#include "StringTable.h"

#include <cstdlib>
#include <vector>

#include "File.h"
#include "text.h"

StringTable::StringTable() = default;

StringTable::~StringTable() = default;

void StringTable::load(const std::string& file) {
  clear();

  std::vector<std::string> lines;
  if (!File::read(file, lines)) throw std::string("Could not read string file '" + file + "'");

  for (const auto& raw : lines) {
    // Without a "#", find gives npos and substr keeps the whole line.
    std::string line = trim(raw.substr(0, raw.find('#')), " \t");
    // The line is already trimmed, so this blank ends the number and is no indent.
    auto blank = line.find(' ');
    if (blank == std::string::npos) continue;

    // strtol reads the leading number; a word without digits is entry 0.
    auto id = static_cast<int32_t>(strtol(trim(line.substr(0, blank), " \t").c_str(), nullptr, 10));
    (*this)[id] = trim(line.substr(blank + 1), " \t");
  }
}

std::string StringTable::get(int id, const std::string& alternate) const {
  auto it = find(id);
  return it == end() ? alternate : it->second;
}
