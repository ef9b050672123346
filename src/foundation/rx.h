// POSIX extended regular expressions, newline-sensitive.  A pattern that does
// not compile, or a matcher failure, is thrown as the system's error text.
#ifndef PLOVIK_RX_H
#define PLOVIK_RX_H

#include <string>
#include <vector>

// A match anywhere in `in`.
bool regexMatch(const std::string& in, const std::string& pattern, bool caseSensitive = true);

// As above; appends the start and end (one past) offsets of groups 1 to n,
// -1 and -1 for a group that took no part.  The vectors are not cleared.
bool regexMatch(std::vector<int>& start, std::vector<int>& end, const std::string& in,
                const std::string& pattern, bool caseSensitive = true);

// As above; appends the text of groups 1 to n ("" for a group that took no part).
bool regexMatch(std::vector<std::string>& out, const std::string& in,
                const std::string& pattern, bool caseSensitive = true);

#endif
