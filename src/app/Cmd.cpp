/*
 * Turns a typed word into a command by matching it, lower-cased, against a list of names that
 * load() gathers on the first lookup. parse() leaves its result in `command`, which the tests for
 * read-only and write commands then read. The names come from the global context's message table,
 * settings and aliases, so these must be loaded before the first lookup; later changes do not
 * reach a list already built.
 */
#include "Cmd.h"

#include <algorithm>

#include "Context.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

// Never replaced by a strings file.
const char* const kFixedNames[] = {
    "_projects",       "_tags",          "_commands",        "_ids",           "_config",
    "_version",        "_urgency",       "export.csv",       "export.ical",    "export.yaml",
    "history.monthly", "history.annual", "ghistory.monthly", "ghistory.annual",
};

struct Word {
  int number;
  const char* english;
};

// The message-table command words, in vocabulary order.
const Word kWords[] = {
    {201, "add"},     {202, "append"},   {203, "annotate"}, {211, "denotate"}, {204, "calendar"},
    {205, "colors"},  {230, "config"},   {231, "show"},     {207, "delete"},   {208, "done"},
    {209, "duplicate"}, {210, "edit"},   {212, "help"},     {215, "import"},   {216, "info"},
    {226, "log"},     {217, "prepend"},  {219, "projects"}, {229, "shell"},    {220, "start"},
    {221, "stats"},   {222, "stop"},     {223, "summary"},  {224, "tags"},     {225, "timesheet"},
    {227, "undo"},    {228, "version"},  {232, "merge"},    {233, "push"},
};

// This table and kWriteWords split the 29 entries of kWords into 14 and 15, with none in both. A
// word added to kWords needs a place in one of them, under the same number, or neither table
// recognises it.
const Word kReadOnlyWords[] = {
    {204, "calendar"}, {205, "colors"}, {230, "config"},  {231, "show"},
    {212, "help"},     {216, "info"},   {219, "projects"}, {233, "push"},
    {229, "shell"},    {221, "stats"},  {223, "summary"}, {224, "tags"},
    {225, "timesheet"}, {228, "version"},
};

const Word kWriteWords[] = {
    {232, "merge"},  {201, "add"},       {202, "append"}, {203, "annotate"}, {211, "denotate"},
    {207, "delete"}, {208, "done"},      {209, "duplicate"}, {210, "edit"},  {215, "import"},
    {226, "log"},    {217, "prepend"},   {220, "start"},  {222, "stop"},     {227, "undo"},
};

template <size_t N>
bool isOneOf(const std::string& command, const Word (&words)[N]) {
  for (const auto& word : words)
    if (command == context.stringtable.get(word.number, word.english)) return true;
  return false;
}

}  // namespace

Cmd::Cmd() = default;

Cmd::Cmd(const std::string& input) { parse(input); }

Cmd::~Cmd() = default;

bool Cmd::valid(const std::string& input) {
  load();
  std::vector<std::string> matches;
  return autoComplete(lowerCase(input), commands, matches) == 1;
}

bool Cmd::validCustom(const std::string& input) {
  load();
  std::vector<std::string> matches;
  if (autoComplete(lowerCase(input), commands, matches) != 1) return false;

  // The entry itself, or the report its alias names exactly.
  const std::string target = context.resolveAlias(matches[0]);
  return autoComplete(target, customReports, matches) == 1;
}

void Cmd::parse(const std::string& input) {
  load();
  std::vector<std::string> matches;
  autoComplete(lowerCase(input), commands, matches);

  if (matches.size() == 1) {
    // Exactly the selected entry: "done" stays "done" beside an alias
    // "donex", which a prefix lookup would wrongly take.
    command = context.resolveAlias(matches[0]);
  } else if (matches.empty()) {
    command = "";
  } else {
    // Sorted for the message only: "d" lists delete before denotate, although kWords has them the
    // other way round. The throw leaves `command` untouched.
    std::sort(matches.begin(), matches.end());
    std::string list;
    join(list, ", ", matches);
    throw "Ambiguous command '" + input + "' - could be either of " + list;
  }
}

void Cmd::allCommands(std::vector<std::string>& all) const {
  all.clear();
  for (const auto& entry : commands)
    if (entry.compare(0, 1, "_") != 0) all.push_back(entry);
}

void Cmd::allCustomReports(std::vector<std::string>& all) const { all = customReports; }

bool Cmd::isReadOnlyCommand() {
  for (const char* name : kFixedNames)
    if (command == name) return true;
  // Custom reports are tried last, so a built-in name is settled without loading the vocabulary,
  // which can throw.
  return isOneOf(command, kReadOnlyWords) || validCustom(command);
}

bool Cmd::isWriteCommand() { return isOneOf(command, kWriteWords); }

std::string Cmd::englishWord(const std::string& command) {
  for (const auto& word : kWords)
    if (command == context.stringtable.get(word.number, word.english)) return word.english;
  return command;
}

void Cmd::load() {
  // Any entry counts as a built list, so a load cut short by the conflict below is not repeated
  // and throws once per object.
  if (!commands.empty()) return;

  commands.assign(std::begin(kFixedNames), std::end(kFixedNames));
  for (const auto& word : kWords)
    commands.push_back(context.stringtable.get(word.number, word.english));

  for (const auto& entry : context.config) {
    const std::string& key = entry.first;
    if (key.compare(0, 7, "report.") != 0) continue;
    // The search starts past "report.", so "report.list.columns" gives position 11 and the name is
    // the 4 characters from 7, "list". "report.columns" is skipped, its ".columns" being at 6.
    const auto columns = key.find(".columns", 7);
    if (columns == std::string::npos) continue;

    const std::string name = key.substr(7, columns - 7);
    // Reports added earlier in this loop count too, so two keys that yield one name conflict.
    if (std::find(commands.begin(), commands.end(), name) != commands.end())
      throw "Custom report '" + name + "' conflicts with built-in plovik command.";
    customReports.push_back(name);
    commands.push_back(name);
  }

  // Aliases go in unchecked: alias.add=log puts a second "add" in the list, which still selects as
  // one entry and resolves to log.
  for (const auto& alias : context.aliases) commands.push_back(alias.first);
}
