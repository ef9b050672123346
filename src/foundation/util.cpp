#include "util.h"

bool confirm(const std::string&) { return false; }
int confirm3(const std::string&) { return 0; }
int confirm4(const std::string&) { return 0; }
void delay(float) {}
std::string formatBytes(std::size_t) { return ""; }
int autoComplete(const std::string&, const std::vector<std::string>&, std::vector<std::string>& matches) { matches.clear(); return 0; }
void guess(const std::string&, const std::vector<std::string>&, std::string& candidate) { candidate.clear(); }
std::string uuid() { return "00000000-0000-0000-0000-000000000000"; }
