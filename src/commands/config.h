// The configuration commands: `config` adds, changes or removes one entry of
// the user's rc file after a question, and `show` lists the configuration in
// effect with the variables the program does not know and the values it
// cannot use.
//
// config edits the text of the rc file that start-up loaded and writes it
// back whole; included files, the built-in defaults and the configuration in
// memory stay as they are, so a change takes effect at the next start.
#ifndef PLOVIK_CONFIG_COMMAND_H
#define PLOVIK_CONFIG_COMMAND_H

#include <string>

// The name and the value are the words typed after the command word: the
// name alone removes its entry, the name and further words (an empty word
// included) add or change it.  Replaces `outs` with the one-line report and
// returns 0; a failed write of the rc file is thrown as
// "Could not write '<rc file>'.".
int handleConfig(std::string& outs);

// Lists every key, or those containing the one word typed after the command
// ("all" meaning every key).  Returns 0, or 1 when the configuration holds
// no entry at all.
int handleShow(std::string& outs);

#endif
