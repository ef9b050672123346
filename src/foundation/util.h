// General utilities: questions on the terminal, abbreviation matching, task
// identifiers, a pause and a byte count for people.
#ifndef PLOVIK_UTIL_H
#define PLOVIK_UTIL_H

#include <cstddef>
#include <string>
#include <vector>

// Yes/no question on standard output; asks again until the answer is usable.
// End of input answers no.
bool confirm(const std::string& question);
// Yes/no/All: 1 for Yes, 2 for All, 0 for no (and at end of input).
int confirm3(const std::string& question);
// Yes/no/All/quit: 1 for Yes, 2 for All, 3 for quit, 0 for no (and at end of input).
int confirm4(const std::string& question);

// Pauses for `f` seconds (not negative); a signal may end it early.
void delay(float f);

// "994 B", "1.0 KiB", "2.5 GiB": powers of 1,000, one decimal.
std::string formatBytes(std::size_t bytes);

// The entries of `list` that `partial` abbreviates, in list order; an entry
// equal to `partial` wins alone.  Case-sensitive; "" matches nothing.
// Returns the number of matches.
int autoComplete(const std::string& partial, const std::vector<std::string>& list,
                 std::vector<std::string>& matches);

// Resolves `candidate` against `options` in place: the one match, or "" for
// none.  Throws "Ambiguous <type> '<candidate>' - could be either of ..." for
// two or more.
void guess(const std::string& type, const std::vector<std::string>& options,
           std::string& candidate);

// A new random identifier: 36 characters, lower-case hex in groups of
// 8-4-4-4-12, every one of the 32 digits drawn from the random source.
// Throws "Could not draw a random identifier: <reason>." when the source
// gives nothing.
std::string uuid();

// The random source of uuid(): fills `count` bytes, or returns false with
// errno set.  The kernel's (getrandom) unless replaced; a test that needs
// fixed identifiers puts its own in place and restores the one returned.
using RandomBytes = bool (*)(unsigned char* bytes, std::size_t count);
RandomBytes setRandomBytes(RandomBytes source);

#endif
