#include "completion.h"

int handleTags(std::string&) { return 0; }
int handleProjects(std::string&) { return 0; }
int handleCompletionTags(std::string&) { return 0; }
int handleCompletionProjects(std::string&) { return 0; }
int handleCompletionIDs(std::string&) { return 0; }
int handleCompletionCommands(std::string&) { return 0; }
int handleCompletionConfig(std::string&) { return 0; }
int handleCompletionVersion(std::string&) { return 0; }
int handleUrgency(std::string&) { return 0; }
