// The terminal side of Context: the screen size that reports lay out to,
// and the placeholder full-screen mode.  Every ncurses call lives here.
//
// The size is read through setupterm, which fails softly: with TERM unset
// or unknown the configured width and 25 lines stand in, where initscr
// would end the program.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "Context.h"

// Last: term.h defines lower-case macros (lines, columns, ...) that would
// rewrite our own headers.
#include <ncurses.h>
#include <term.h>

namespace {

const int kDefaultHeight = 25;

// The terminal's columns or lines, or 0 when the terminal cannot be set up.
int terminalSize(bool wantColumns) {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return 0;
  // setupterm has asked the terminal for its size (the window size of
  // standard output, else the terminfo entry).
  const int size = wantColumns ? COLS : LINES;
  TERMINAL* terminal = cur_term;
  set_curterm(nullptr);
  del_curterm(terminal);
  return size > 0 ? size : 0;
}

}  // namespace

namespace {

// The size along one axis, with exactly one debug message saying where it
// came from.
int screenSize(Context& context, bool wantColumns, int fallback) {
  const std::string operation = wantColumns ? "Context::getWidth: " : "Context::getHeight: ";
  const std::string axis = wantColumns ? "width" : "height";

  if (!context.config.getBoolean("curses")) {
    context.debug(operation + "ncurses available but disabled.");
    return fallback;
  }

  const int size = terminalSize(wantColumns);
  if (size == 0) {
    context.debug(operation + "no usable terminal, " + axis + " of " + std::to_string(fallback) +
                  " characters");
    return fallback;
  }
  context.debug(operation + "ncurses determined " + axis + " of " + std::to_string(size) +
                " characters");
  return size;
}

}  // namespace

// A `defaultwidth` of 0 lays tables out without a width limit.
int Context::getWidth() { return screenSize(*this, true, config.getInteger("defaultwidth")); }

int Context::getHeight() { return screenSize(*this, false, kDefaultHeight); }

int Context::interactive() {
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) {
    debug("Context::interactive: no usable terminal");
    return 0;
  }

  int height = LINES;
  int width = COLS;
  nonl();
  cbreak();
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  init_pair(2, COLOR_WHITE, COLOR_RED);
  init_pair(3, COLOR_CYAN, COLOR_BLUE);

  const std::string title = "plovik 3.0.0";
  const std::string banner = " I n t e r a c t i v e   p l o v i k ";
  const std::string coming = "            Coming in version 3.0.0            ";
  const std::string quit = "Press 'q' to quit.";

  std::string command;
  while (command != "quit") {
    getmaxyx(stdscr, height, width);
    erase();

    attron(COLOR_PAIR(1));
    std::string line = title;
    if (static_cast<int>(line.size()) < width) line.append(width - line.size(), ' ');
    mvaddnstr(0, 0, line.c_str(), width);
    attroff(COLOR_PAIR(1));

    // On a screen narrower than the banner the centred lines start at the
    // left edge and are cut at the right one.
    attron(COLOR_PAIR(2));
    const int column = std::max(0, width / 2 - 24);
    mvaddnstr(height / 2, column, banner.c_str(), width - column);
    mvaddnstr(height / 2 + 1, column, coming.c_str(), width - column);
    attroff(COLOR_PAIR(2));

    attron(COLOR_PAIR(3));
    line = quit;
    if (static_cast<int>(line.size()) < width) line.insert(0, width - line.size(), ' ');
    mvaddnstr(height - 1, 0, line.c_str(), width);
    attroff(COLOR_PAIR(3));

    move(1, 0);
    refresh();

    const int key = getch();
    if (key == 'q' || key == ERR)  // ERR: the input has ended
      command = "quit";
    else if (key == '\r' || key == '\n' || key == 27)
      command = "";
  }

  endwin();
  delscreen(screen);
  return 0;
}
