// The version command: name, version and platform, copyright, licence and
// where the documentation is.
#ifndef PLOVIK_VERSION_H
#define PLOVIK_VERSION_H

#include <string>

// Replaces `outs` with the version text; returns 0.
int handleVersion(std::string& outs);

#endif
