// The one process-wide hub.  Every subsystem reads settings through
// `context.config`, message texts through `context.stringtable`, reaches
// the database through `context.tdb` and the hook registry through
// `context.hooks`, and posts notes for the user into the three message
// queues, which the run loop prints around the command's output.  The
// layers below the application reach the settings, the message texts and
// the debug queue through Ambient.h, which the context provides.
//
// One command line: initialize(argc, argv) once (or clear() and
// initialize() for every further line of the same process), then run().
#ifndef PLOVIK_CONTEXT_H
#define PLOVIK_CONTEXT_H

#include <map>
#include <string>
#include <vector>

#include "Cmd.h"
#include "Config.h"
#include "Filter.h"
#include "Hooks.h"
#include "Keymap.h"
#include "Sequence.h"
#include "StringTable.h"
#include "Subst.h"
#include "TDB.h"
#include "Task.h"

class Att;

class Context {
 public:
  // Builds every member empty; reads no file and no setting.
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Start-up from the command line: the program name, the words, then
  // initialize(), the hook settings and "post-start".  Failures reach the
  // caller.
  void initialize(int argc, const char* const* argv);
  // Loads the configuration for the current `args` (defaults, rc file,
  // overrides), the aliases, the colour rules, the message table, and
  // registers the data directories with the emptied database.
  void initialize();

  // Parses `args`, dispatches the command, prints the messages and the
  // output to standard output, and returns the status: the command's, 2
  // after a failure thrown as a text, 3 after any other failure.
  int run();
  // Runs the command of the parsed line, appending its output to `out`;
  // returns its status.  Refreshes the shadow file after a write command.
  int dispatch(std::string& out);
  // Writes the output of `shadow.command` (or `default.command`) to
  // `shadow.file`, when that is set; a file it creates is the user's alone.
  void shadow();
  // Throws when `shadow.file` names a data file.  Dispatch asks before a
  // write command runs, so that a refused shadow file stores nothing.
  void checkShadowFile();

  // The command-line grammar: sorts the words into the command, the task
  // (attributes, tags, description), the ID sequence, the substitution and
  // the filter.  Tag words also fill tagAdditions and tagRemovals.
  void parse(std::vector<std::string>& parseArgs, Cmd& parseCmd, Task& parseTask,
             Sequence& parseSequence, Subst& parseSubst, Filter& parseFilter);
  void parse();
  // Adds the filter terms that one command-line attribute stands for.
  void autoFilter(const Att& attribute, Filter& filter);
  // Adds the terms of the +tag and -tag words.
  void autoFilter(Filter& filter);
  // Throws "The '<command>' command does not allow further modification of
  // a task." when the line carries attributes, description words, a
  // substitution or tag words.
  void disallowModification() const;

  // Finds and loads the rc file ("rc:" word or ~/.plovikrc, offering to
  // create a sample), creates the data directory, applies the overrides.
  void loadCorrectConfigFile();
  // Copies `input` to `output` (they may be the same list), applying and
  // leaving out the words "rc.<name>:<value>" and "rc.<name>=<value>"
  // before the first "--".
  void applyOverrides(const std::vector<std::string>& input, std::vector<std::string>& output);
  void loadAliases();
  // The text a word stands for: the one alias name it abbreviates, followed
  // through the alias map; otherwise the word itself.
  std::string canonicalize(const std::string& word) const;
  // The target of the alias named exactly `name`, followed through the
  // alias map; `name` itself when it is no alias or the chain does not end
  // within nine steps.
  std::string resolveAlias(const std::string& name) const;

  // Resets the per-command state; configuration, aliases, hooks, the
  // message table and the command vocabulary stay.
  void clear();

  void debug(const std::string& text);
  void header(const std::string& text);
  void footnote(const std::string& text);
  void clearMessages();

  // Whether output is coloured: `color` on, or `_forcecolor` on for output
  // that is no terminal.
  bool colorOn() {
    return config.getBoolean("color") || config.getBoolean("_forcecolor");
  }
  // Whether table headers are underlined: coloured output with
  // `fontunderline` on (else they get a dashed line).
  bool underlineOn() { return colorOn() && config.getBoolean("fontunderline"); }

  // The output width in characters and the terminal height in lines, from
  // the terminal when `curses` is on, else `defaultwidth` and 25.
  int getWidth();
  int getHeight();
  // A placeholder full-screen mode; returns 0.
  int interactive();

  Config config;
  Filter filter;
  Keymap keymap;
  Sequence sequence;
  Subst subst;
  Task task;
  TDB tdb;
  StringTable stringtable;
  std::string program;
  // The words after the program name; after start-up without the "rc:"
  // word and the override words.
  std::vector<std::string> args;
  // The whole "rc:" word, or "".
  std::string file_override;
  // Every accepted override word, each preceded by one blank.
  std::string var_overrides;
  Cmd cmd;
  std::map<std::string, std::string> aliases;
  std::vector<std::string> tagAdditions;
  std::vector<std::string> tagRemovals;
  Hooks hooks;
  std::vector<std::string> headers;
  std::vector<std::string> footnotes;
  std::vector<std::string> debugMessages;
  // True while the shadow file is being produced.
  bool inShadow = false;

 private:
  // The colour rules of the reports: built by initialize() when `color` is
  // on, and applied by run() to the three kinds of message.
  void initializeColors();
  enum class MessageKind { debug, header, footnote };
  std::string colorMessage(MessageKind kind, const std::string& text);
};

#endif
