#include "version.h"

int handleVersion(std::string&) { return 0; }
