// The colors command: what the terminal makes of the program's colours.
// A legend of the colour settings in use, a chart of the 16 basic colours,
// the effects and the 256-colour palette, or the usage examples followed by
// a sample of the colour the user typed.
#ifndef PLOVIK_COLORS_H
#define PLOVIK_COLORS_H

#include <string>

// The mode comes from the description: one containing "legend" shows the
// legend, none the chart, any other is parsed as a colour such as "bold red on white"
// (a word the parser does not know is thrown as its message).  Replaces
// `outs` and returns 0, or 1 with a notice when colour is off.
int handleColor(std::string& outs);

#endif
