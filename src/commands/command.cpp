#include "command.h"

// Placeholder bodies until the context holds the database and the parsed
// command line.
int handleAdd(std::string&) { return 0; }
int handleLog(std::string&) { return 0; }
int handleStart(std::string&) { return 0; }
int handleStop(std::string&) { return 0; }
int handleDelete(std::string&) { return 0; }
int handleDone(std::string&) { return 0; }
int handleModify(std::string&) { return 0; }
int handleAnnotate(std::string&) { return 0; }
int handleDenotate(std::string&) { return 0; }
int handleAppend(std::string&) { return 0; }
int handlePrepend(std::string&) { return 0; }
int handleDuplicate(std::string&) { return 0; }
