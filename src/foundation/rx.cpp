#include "rx.h"

bool regexMatch(const std::string&, const std::string&, bool) { return false; }
bool regexMatch(std::vector<int>&, std::vector<int>&, const std::string&, const std::string&, bool) { return false; }
bool regexMatch(std::vector<std::string>&, const std::string&, const std::string&, bool) { return false; }
