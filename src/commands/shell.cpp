#include "shell.h"

#include <algorithm>
#include <iostream>

#include "Color.h"
#include "Context.h"
#include "auto.h"
#include "text.h"

extern Context context;

namespace {

// The "rc:" word and the accepted overrides of the shell's own command line,
// as whole words: a path or a value with blanks in it stays one word, and
// no empty word comes between them and the line.  The overrides are kept as
// one text of words each preceded by a blank, and each begins "rc.".
std::vector<std::string> permanentOverrides() {
  std::vector<std::string> words;
  if (!context.file_override.empty()) words.push_back(context.file_override);

  const std::string& text = context.var_overrides;
  const std::string separator = " rc.";
  for (auto start = text.find(separator); start != std::string::npos;) {
    const auto next = text.find(separator, start + 1);
    words.push_back(text.substr(start + 1, next == std::string::npos ? next : next - start - 1));
    start = next;
  }
  return words;
}

void printBanner() {
  const bool color =
      context.colorOn();
  const Color bold = color ? Color(Color::nocolor, Color::nocolor, false, true, false) : Color();
  std::cout << bold.colorize(PACKAGE_STRING) << " shell\n\n"
            << "Enter any plovik command (such as 'list'), or hit 'Enter'.\n"
            << "There is no need to include the 'plovik' command itself.\n"
            << "Enter 'quit' to end the session.\n\n";
}

void prompt() {
  std::string text = context.config.get("shell.prompt");
  if (context.hooks.trigger("pre-shell-prompt")) {
    context.hooks.trigger("format-prompt", "prompt", text);
    std::cout << text << " " << std::flush;
  }
  context.hooks.trigger("post-shell-prompt");
}

// One line as a command line of its own; its status is dropped.
void runLine(const std::vector<std::string>& words) {
  try {
    context.clear();
    context.args = words;
    context.initialize();
    context.run();
  } catch (const std::string& error) {
    std::cout << error << "\n";
  } catch (...) {
    std::cout << std::flush;
    std::cerr << context.stringtable.get(100, "Unknown error.") << "\n";
  }
}

}  // namespace

bool isQuit(const std::string& line) {
  static const std::string quit = "quit";
  return !line.empty() && line.size() <= quit.size() &&
         lowerCase(line) == quit.substr(0, line.size());
}

std::vector<std::string> shellWords(const std::string& line,
                                    const std::vector<std::string>& permanent) {
  std::vector<std::string> words;
  split(words, trim(line, " "), ' ');
  // Before a "--", behind which an "rc:" word or an override would be a
  // description word: the line would read another rc file and database.
  const auto terminator = std::find(words.begin(), words.end(), "--");
  words.insert(terminator, permanent.begin(), permanent.end());
  return words;
}

void handleShell() {
  if (!context.hooks.trigger("pre-shell-command")) return;

  printBanner();
  const std::vector<std::string> permanent = permanentOverrides();

  for (;;) {
    prompt();
    std::string line;
    std::getline(std::cin, line);
    const bool ended = std::cin.eof() || std::cin.fail();
    if (isQuit(line)) break;

    runLine(shellWords(line, permanent));
    if (ended) break;
  }

  // The run loop that dispatched the shell has nothing more to print.
  context.clearMessages();
  context.hooks.trigger("post-shell-command");
}
