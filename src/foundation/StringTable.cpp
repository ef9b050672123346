#include "StringTable.h"

std::string StringTable::get(int id, const std::string& alternate) const {
  auto it = find(id);
  return it == end() ? alternate : it->second;
}
