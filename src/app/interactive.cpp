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

int Context::getWidth() {
  int width = config.getInteger("defaultwidth");
  if (width <= 0) width = 80;

  if (!config.getBoolean("curses")) {
    debug("Context::getWidth: ncurses available but disabled.");
    return width;
  }

  const int terminalWidth = terminalSize(true);
  if (terminalWidth == 0) {
    debug("Context::getWidth: no usable terminal, width of " + std::to_string(width) +
          " characters");
    return width;
  }
  debug("Context::getWidth: ncurses determined width of " + std::to_string(terminalWidth) +
        " characters");
  return terminalWidth;
}

int Context::getHeight() {
  if (!config.getBoolean("curses")) {
    debug("Context::getHeight: ncurses available but disabled.");
    return kDefaultHeight;
  }

  const int terminalHeight = terminalSize(false);
  if (terminalHeight == 0) {
    debug("Context::getHeight: no usable terminal, height of " + std::to_string(kDefaultHeight) +
          " characters");
    return kDefaultHeight;
  }
  debug("Context::getHeight: ncurses determined height of " + std::to_string(terminalHeight) +
        " characters");
  return terminalHeight;
}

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
