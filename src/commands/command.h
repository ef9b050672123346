// The commands that add, log and change tasks.  Each takes the output text,
// replaces it once at its end (a failure midway leaves it as it was), and
// returns the command's status; input that it refuses is thrown as a
// message text, with nothing stored and the data files released.
#ifndef PLOVIK_COMMAND_H
#define PLOVIK_COMMAND_H

#include <string>

int handleAdd(std::string& outs);
int handleLog(std::string& outs);

// 1 when some selected task was already started / not started.
int handleStart(std::string& outs);
int handleStop(std::string& outs);
// 1 when some deletion was declined.
int handleDelete(std::string& outs);
// 1 when at least one selected task was processed, completed or not.
int handleDone(std::string& outs);

// Task IDs with further words and no command word.
int handleModify(std::string& outs);

int handleAnnotate(std::string& outs);
int handleDenotate(std::string& outs);
int handleAppend(std::string& outs);
int handlePrepend(std::string& outs);
int handleDuplicate(std::string& outs);

#endif
