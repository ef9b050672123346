// The command of one command line and the vocabulary it is chosen from.
//
// The vocabulary is built on first use: fourteen fixed names, the
// twenty-nine command words of the message table (entries 201-233, English
// by default), the custom reports of the configuration (every key
// report.<name>.columns) and the alias names.  A typed word selects the one
// entry it abbreviates, case folded; an alias then stands for its target.
#ifndef PLOVIK_CMD_H
#define PLOVIK_CMD_H

#include <string>
#include <vector>

class Cmd {
 public:
  Cmd();
  // Then parse(input).
  explicit Cmd(const std::string& input);
  ~Cmd();
  Cmd(const Cmd&) = delete;
  Cmd& operator=(const Cmd&) = delete;

  // True when the lower-cased input abbreviates exactly one entry.
  bool valid(const std::string& input);
  // True when the input selects exactly one entry that is, or is an alias
  // of, a custom report.
  bool validCustom(const std::string& input);
  // `command` becomes the selected entry with aliases resolved, or "" when
  // nothing matches.  Throws "Ambiguous command '<input>' - could be either
  // of ..." when several entries match, leaving `command` as it was.
  void parse(const std::string& input);

  // Every entry not beginning with "_", in vocabulary order.  Neither loads
  // the vocabulary: before the first valid/validCustom/parse they give
  // nothing.
  void allCommands(std::vector<std::string>& all) const;
  void allCustomReports(std::vector<std::string>& all) const;

  // Read-only commands turn description words into filters; write commands
  // refresh the shadow file.  "" is neither.
  bool isReadOnlyCommand();
  bool isWriteCommand();

  // The English word of a command word that a strings file replaced, so
  // that dispatch finds its function; any other text as it is.
  static std::string englishWord(const std::string& command);

  std::string command;

 private:
  // Builds the vocabulary once.  Throws "Custom report '<name>' conflicts
  // with built-in plovik command." for a report named like an entry already
  // there, keeping the entries appended before it.
  void load();

  std::vector<std::string> commands;
  std::vector<std::string> customReports;
};

#endif
