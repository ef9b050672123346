// The interactive shell: one process that prompts, reads a command line
// from standard input and runs it as a fresh invocation would, with the
// "rc:" word and the overrides the shell itself was started with, until a
// form of "quit" or the end of the input.
#ifndef PLOVIK_SHELL_H
#define PLOVIK_SHELL_H

#include <string>
#include <vector>

// Each line starts from a cleared context and a configuration read again;
// its output and failures are printed line by line and its status dropped.
void handleShell();

// True for "q", "qu", "qui" and "quit" in any case: the line as read, with
// no blank before or after.
bool isQuit(const std::string& line);

// The words of one shell line: the line without its leading and trailing
// blanks, split at single blanks, with the `permanent` words at the end or
// before the first "--".
std::vector<std::string> shellWords(const std::string& line,
                                    const std::vector<std::string>& permanent);

#endif
