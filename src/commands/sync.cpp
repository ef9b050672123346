#include "sync.h"

void handleUndo() {}
void handlePush(std::string&) {}
void handleMerge(std::string&) {}
