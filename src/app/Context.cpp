/*
 * Starts the process-wide context: takes in the command line, finds and loads the configuration,
 * and from it sets up colours, aliases, message texts and data directories. Later steps read what
 * loadCorrectConfigFile() put into `config`, so the order in initialize() matters. Configuration
 * words are taken out of `args` on the way, and the rest stay for the command parser. Alias lookup
 * and the message queues, which start-up already fills, are here too.
 */
#include "Context.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>

#include "Ambient.h"
#include "Att.h"
#include "File.h"
#include "Path.h"
#include "Timer.h"
#include "dependency.h"
#include "locations.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The attribute checks of the task model ask whether the line being parsed
// writes tasks; the answer lives up here, with the command vocabulary.
bool contextWritesTasks() { return context.cmd.isWriteCommand(); }

}  // namespace

// The lower layers are handed this object's own members, so they are connected once the members
// exist, and the destructor disconnects them before the members go.
Context::Context() {
  Filter::setWriteCommandTest(contextWritesTasks);
  provideAmbient(config, stringtable, debugMessages);
  setDependencyDatabase(&tdb);
}

Context::~Context() {
  setDependencyDatabase(nullptr);
  withdrawAmbient(config);
}

void Context::initialize(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i) {
    if (i == 0) {
      program = argv[0];
      // A program file named "cal" is the calendar.
      if (program == "cal" ||
          (program.size() >= 4 && program.compare(program.size() - 4, 4, "/cal") == 0))
        args.push_back("calendar");
    } else {
      args.push_back(argv[i]);
    }
  }

  initialize();
  hooks.initialize();
  hooks.trigger("post-start");
}

void Context::initialize() {
  Timer timer("Context::initialize");

  // Applies the overrides as well, so an alias given as rc.alias.x=y is in `config` before
  // loadAliases() copies it.
  loadCorrectConfigFile();
  loadAliases();

  // Escape sequences and terminal queries are for a terminal only.
  if (!isatty(fileno(stdout))) {
    // Set after loading, so it outranks the rc file and the overrides, and before the colour test
    // below reads `color`.
    config.set("curses", "off");
    if (!config.getBoolean("_forcecolor")) config.set("color", "off");
  }

  if (config.getBoolean("color")) initializeColors();

  const std::string location = Path::expand(config.get("data.location"));

  std::string locale = config.get("locale");
  locale = locale.substr(0, locale.find('.'));
  if (!locale.empty()) stringtable.load(location + "/strings." + locale);

  tdb.clear();
  for (const auto& directory : dataDirectories(location)) tdb.location(directory);
}

void Context::loadCorrectConfigFile() {
  const struct passwd* pw = getpwuid(getuid());
  if (!pw || !pw->pw_dir)
    throw stringtable.get(101, "Could not read home directory from the passwd file.");
  const std::string home = pw->pw_dir;

  std::string rc = home + "/.plovikrc";
  std::string data = home + "/.plovik";
  std::string rcDirectory = home;

  for (auto word = args.begin(); word != args.end() && *word != "--"; ++word) {
    if (startsWith(*word, "rc:")) {
      // The word is copied before erase() destroys it and invalidates the iterator, so the loop
      // must end here; only the first "rc:" word counts.
      file_override = *word;
      rc = word->substr(3);
      rcDirectory = directoryOf(rc);
      args.erase(word);
      header("Using alternate .plovikrc file " + rc);
      break;
    }
  }

  config.clear();
  config.load(rc, 1);

  const std::string configured = config.get("data.location");
  if (!configured.empty()) data = configured;

  for (auto word = args.begin(); word != args.end() && *word != "--"; ++word) {
    // Read ahead because the directories are created before applyOverrides() runs, which still
    // finds the word in `args` and stores it. "rc.data.location" has 16 characters, so index 16 is
    // the separator and the value starts at 17.
    if (word->size() > 16 && startsWith(*word, "rc.data.location") &&
        ((*word)[16] == ':' || (*word)[16] == '=')) {
      data = word->substr(17);
      header("Using alternate data.location " + data);
      break;
    }
  }

  if (!File(rc).exists()) {
    if (!confirm("A configuration file could not be found in " + rcDirectory + "\n\n" +
                 "Would you like a sample " + rc + " created, so plovik can proceed?"))
      throw std::string("Cannot proceed without rc file.");
    config.createDefaultRC(rc, data);
  }

  // Every directory of the location, not one directory named with commas.
  for (const auto& directory : dataDirectories(data))
    if (!directory.empty()) config.createDefaultData(directory);

  applyOverrides(args, args);
}

void Context::applyOverrides(const std::vector<std::string>& input,
                             std::vector<std::string>& output) {
  // A separate list, swapped in at the end, lets `input` and `output` be the same object.
  std::vector<std::string> kept;
  bool terminated = false;
  for (const auto& word : input) {
    if (terminated) {
      kept.push_back(word);
    } else if (word == "--") {
      terminated = true;
      kept.push_back(word);
    } else if (startsWith(word, "rc.")) {
      // In "rc.color=off" the separator is at 8: the name is the 5 characters from 3, the value
      // "off". Later separators belong to the value; position 3 means an empty name.
      const auto separator = word.find_first_of(":=", 3);
      if (separator == std::string::npos || separator == 3) {
        footnote("Problem with override: " + word);
        continue;
      }
      config.set(word.substr(3, separator - 3), word.substr(separator + 1));
      var_overrides += " " + word;
      footnote("Configuration override " + word.substr(3));
    } else {
      kept.push_back(word);
    }
  }
  output.swap(kept);
}

void Context::loadAliases() {
  aliases.clear();
  for (const auto& entry : config) {
    if (!startsWith(entry.first, "alias.")) continue;
    const std::string name = entry.first.substr(6);
    aliases[name] = entry.second;
    debug("Alias " + name + " -> " + entry.second);
  }
}

std::string Context::canonicalize(const std::string& word) const {
  std::vector<std::string> names;
  names.reserve(aliases.size());
  for (const auto& alias : aliases) names.push_back(alias.first);

  std::vector<std::string> matches;
  if (autoComplete(word, names, matches) != 1) return word;

  const std::string target = resolveAlias(matches[0]);
  // An unchanged name means the chain did not end, so the word goes back as typed, not expanded to
  // the alias name.
  return target == matches[0] ? word : target;
}

std::string Context::resolveAlias(const std::string& name) const {
  // Nine steps at most: a longer chain, or a cycle, resolves to nothing.
  std::string candidate = name;
  for (int step = 0; step < 9; ++step) {
    const auto alias = aliases.find(candidate);
    if (alias == aliases.end()) return candidate;
    candidate = alias->second;
  }
  // Nine replacements are done by now. A chain of nine links has reached its end; with ten, or a
  // cycle such as a to b to a, the candidate is still an alias and the original name is returned.
  return aliases.count(candidate) ? name : candidate;
}

// Needed between command lines, because start-up appends to `args` and `var_overrides` and would
// mix old words with new ones.
void Context::clear() {
  filter.clear();
  sequence.clear();
  subst.clear();
  task = Task();
  tdb.clear();
  program.clear();
  args.clear();
  file_override.clear();
  var_overrides.clear();
  cmd.command.clear();
  tagAdditions.clear();
  tagRemovals.clear();
  clearMessages();
  inShadow = false;
}

void Context::debug(const std::string& text) { debugMessages.push_back(text); }

void Context::header(const std::string& text) { headers.push_back(text); }

void Context::footnote(const std::string& text) { footnotes.push_back(text); }

void Context::clearMessages() {
  headers.clear();
  footnotes.clear();
  debugMessages.clear();
}
