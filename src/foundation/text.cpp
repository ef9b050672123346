#include "text.h"

std::string trimLeft(const std::string& in, const std::string&) { return in; }
std::string trimRight(const std::string& in, const std::string&) { return in; }
std::string trim(const std::string& in, const std::string&) { return in; }
std::string unquoteText(const std::string& input) { return input; }
void extractLine(std::string& text, std::string& line, int) { line = text; text.clear(); }
void wrapText(std::vector<std::string>& lines, const std::string& text, int) { if (!text.empty()) lines.push_back(text); }
std::string commify(const std::string& data) { return data; }
std::string lowerCase(const std::string& input) { return input; }
std::string upperCase(const std::string& input) { return input; }
std::string ucFirst(const std::string& input) { return input; }
const std::string& optionalBlankLine() { static const std::string nl = "\n"; return nl; }
bool digitsOnly(const std::string&) { return true; }
bool noSpaces(const std::string&) { return true; }
bool noVerticalSpace(const std::string&) { return true; }
bool isPunctuation(char) { return false; }
bool compare(const std::string& left, const std::string& right, bool) { return left == right; }
std::string::size_type find(const std::string& text, const std::string& pattern, bool) { return text.find(pattern); }
std::string::size_type find(const std::string& text, const std::string& pattern, std::string::size_type begin, bool) { return text.find(pattern, begin); }
bool isWordStart(const std::string&, std::string::size_type) { return false; }
bool isWordEnd(const std::string&, std::string::size_type) { return false; }
int strippedLength(const std::string& input) { return static_cast<int>(input.size()); }
int characters(const std::string& str) { return static_cast<int>(str.size()); }
void split(std::vector<std::string>& results, const std::string&, char) { results.clear(); }
void split(std::vector<std::string>& results, const std::string&, const std::string&) { results.clear(); }
void split_minimal(std::vector<std::string>& results, const std::string&, char) { results.clear(); }
void split_minimal(std::vector<std::string>& results, const std::string&, const std::string&) { results.clear(); }
void join(std::string& result, const std::string&, const std::vector<std::string>&) { result.clear(); }
void join(std::string& result, const std::string&, const std::vector<int>&) { result.clear(); }
