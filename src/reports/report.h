// The built-in reports: free functions that append their text to `outs`
// and return the command's status.
#ifndef PLOVIK_REPORT_H
#define PLOVIK_REPORT_H

#include <string>

// The usage table, one row per command form and custom report, laid out to
// the terminal's width, with the pointer to the documentation.  Returns 0.
int shortUsage(std::string& outs);
// The help command: the short usage and the long help text.  Returns 0.
int longUsage(std::string& outs);

#endif
