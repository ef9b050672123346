#include "info.h"

int handleInfo(std::string&) { return 0; }
