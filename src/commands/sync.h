// The commands that work on the data files as a whole: undo reverts the last
// change of the undo log, push copies the data files to a remote copy of the
// database, and merge merges the undo log of another copy (a local file or
// an "ssh://" URI) into this one and may push the result back.
//
// The database operations and the transfer print their reports and
// questions to standard output themselves, so these commands leave the
// output text untouched and give no status; failures are thrown as message
// texts.
#ifndef PLOVIK_SYNC_H
#define PLOVIK_SYNC_H

#include <string>

void handleUndo();
// The target is the command line's description: an "ssh://" URI.
void handlePush(std::string& outs);
// The source is the command line's description; "undo.data" is appended to
// a source that does not name it.  The dispatcher runs gc first.
void handleMerge(std::string& outs);

#endif
