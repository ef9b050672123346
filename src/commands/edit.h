// The edit command: one task at a time in the user's editor, through a text
// file that shows every field behind a fixed label and is read back when
// the editor ends.
#ifndef PLOVIK_EDIT_H
#define PLOVIK_EDIT_H

#include <string>

class Task;

// Edits each task of the command line's IDs in turn and stores them all with
// one commit.  Everything it says goes to standard output at once; `outs`
// becomes empty.  Returns 0.
int handleEdit(std::string& outs);

// The whole editing of one task: writes its file into the data directory
// (which becomes the working directory for the rest of the run), runs the
// editor, reads the file back and offers another pass when the edits are
// refused.  `task` changes only when an edited text was read back whole; the
// file is removed on every way out.  Throws when the data directory cannot
// be written or the file cannot be written.
void editFile(Task& task);

// The edit file's text for a task (dates by `dateformat`, annotations by
// `dateformat.annotation`, with a template line for a new one).
std::string formatTask(Task task);

// Applies an edited text to `task` field by field, printing a notice for
// each change; throws the message of the first refused change, after which
// the fields before it stay changed (callers hand in a copy).
void parseTask(Task& task, const std::string& text);

// The stored epoch seconds of attribute `name` written with `dateformat`;
// "" when the attribute is absent or empty.
std::string formatDate(Task& task, const std::string& name);

// The rest of the first line of `text` that begins with `label` (after
// blanks and tabs), trimmed of blanks and tabs; "" when no line begins with
// it or no line end follows.
std::string findValue(const std::string& text, const std::string& label);

// findValue read as a date by `dateformat` (epoch seconds and relative
// words too), as decimal epoch seconds; "" for an empty value.  An
// unreadable date throws the date reader's message.
std::string findDate(const std::string& text, const std::string& label);

#endif
