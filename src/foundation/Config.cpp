#include "Config.h"

#include <cstdlib>
#include <strings.h>

std::string Config::get(const std::string& key) { return (*this)[key]; }

bool Config::getBoolean(const std::string& key) {
  auto it = find(key);
  if (it == end()) return false;
  for (const char* t : {"t", "true", "1", "+", "y", "yes", "on", "enable", "enabled"})
    if (strcasecmp(it->second.c_str(), t) == 0) return true;
  return false;
}

int Config::getInteger(const std::string& key) {
  auto it = find(key);
  return it == end() ? 0 : static_cast<int>(strtol(it->second.c_str(), nullptr, 10));
}

void Config::set(const std::string& key, const std::string& value) { (*this)[key] = value; }
