// The command-line grammar of Context: the words of one line sorted into
// command, task, IDs, tags, substitution, attributes and description, and
// the filter terms that the attributes and tags of a read-only command
// stand for.
#include <iostream>

#include "Att.h"
#include "Context.h"
#include "Timer.h"
#include "text.h"

namespace {

bool isTagWord(const std::string& word, char sign) {
  return word.size() >= 2 && word[0] == sign && word.find(' ') == std::string::npos;
}

// The word after these commands names a path or an address ("/backup/data/",
// "ssh://host/dir/", "/home/me/tasks.txt"), which the other rules would read
// as a substitution, a tag or an attribute.
bool takesPath(const std::string& command) {
  const std::string word = Cmd::englishWord(command);
  return word == "merge" || word == "push" || word == "import";
}

}  // namespace

void Context::parse(std::vector<std::string>& parseArgs, Cmd& parseCmd, Task& parseTask,
                    Sequence& parseSequence, Subst& parseSubst, Filter& parseFilter) {
  Timer timer("Context::parse");

  tagAdditions.clear();
  tagRemovals.clear();
  std::string descCandidate;
  bool terminated = false;
  bool foundSequence = false;
  bool foundSomethingAfterSequence = false;
  bool foundNonSequence = false;
  bool pathNext = false;
  auto describe = [&descCandidate](const std::string& word) {
    if (!descCandidate.empty()) descCandidate += " ";
    descCandidate += word;
  };

  for (const auto& word : parseArgs) {
    if (terminated) {
      debug("parse post-termination description '" + word + "'");
      if (foundSequence) foundSomethingAfterSequence = true;
      describe(word);
      continue;
    }

    if (word == "--") {
      debug("parse terminator '" + word + "'");
      terminated = true;
      continue;
    }

    if (pathNext) {
      pathNext = false;
      debug("parse path '" + word + "'");
      if (foundSequence) foundSomethingAfterSequence = true;
      foundNonSequence = true;
      describe(word);
      continue;
    }

    // After "add" (in any language) numbers are description.
    if (Cmd::englishWord(parseCmd.command) != "add" && !foundSomethingAfterSequence &&
        Sequence::valid(word)) {
      debug("parse sequence '" + word + "'");
      parseSequence.parse(word);
      foundSequence = true;
      continue;
    }

    // Every other word is something after the IDs.
    if (foundSequence) foundSomethingAfterSequence = true;
    foundNonSequence = true;

    if (isTagWord(word, '+') || isTagWord(word, '-')) {
      const bool addition = word[0] == '+';
      debug(std::string(addition ? "parse tag addition '" : "parse tag removal '") + word + "'");
      if (word.find(',') != std::string::npos)
        throw stringtable.get(115, "Tags are not permitted to contain commas.");
      const std::string tag = word.substr(1);
      if (addition) {
        tagAdditions.push_back(tag);
        parseTask.addTag(tag);
      } else {
        tagRemovals.push_back(tag);
      }
      continue;
    }

    if (Subst::valid(word)) {
      debug("parse subst '" + word + "'");
      parseSubst.parse(word);
      continue;
    }

    if (Att::valid(word)) {
      debug("parse attribute '" + word + "'");
      Att attribute;
      attribute.parse(word);
      std::string name = attribute.name();
      std::string mod = attribute.mod();
      std::string value = attribute.value();
      if (Att::validNameValue(name, mod, value)) {
        const Att checked(name, mod, value);
        parseTask[mod.empty() ? name : name + "." + mod] = checked;
        autoFilter(checked, parseFilter);
        continue;
      }
      // Not one of ours: a description word after all.
    } else if (parseCmd.command.empty() && parseCmd.valid(word)) {
      debug("parse cmd '" + word + "'");
      parseCmd.parse(word);
      pathNext = takesPath(parseCmd.command);
      continue;
    }

    describe(word);
  }

  if (!descCandidate.empty() && noVerticalSpace(descCandidate)) {
    debug("parse description '" + descCandidate + "'");
    parseTask.set("description", descCandidate);
    foundNonSequence = true;

    if (parseCmd.isReadOnlyCommand()) {
      std::vector<std::string> words;
      split(words, descCandidate, ' ');
      for (const auto& piece : words) {
        autoFilter(Att("description", "contains", piece), parseFilter);
      }
    }
  }

  // A lone ambiguous abbreviation among the description words reaches the
  // user through the vocabulary's message.
  if (parseSequence.empty() && parseCmd.command.empty()) parseCmd.parse(descCandidate);

  if (parseCmd.isReadOnlyCommand()) autoFilter(parseFilter);

  if (!parseCmd.command.empty()) return;

  if (parseArgs.empty()) {
    const std::string defaultCommand = config.get("default.command");
    if (defaultCommand.empty())
      throw stringtable.get(116, "You must specify a command, or a task ID to modify.");

    // The "rc:" and override words come along, so that the default command
    // reads the same configuration.
    const std::string line = defaultCommand + " " + file_override + " " + var_overrides;
    args.clear();
    split(args, line, ' ');
    header("[plovik " + trim(line) + "]");
    file_override.clear();
    var_overrides.clear();
    footnotes.clear();

    initialize();
    parse();
    return;
  }

  if (!foundNonSequence && (parseTask.id != 0 || !parseSequence.empty())) {
    std::cout << "No command - assuming 'info'." << std::endl;
    parseCmd.command = "info";
  }
}

void Context::parse() { parse(args, cmd, task, sequence, subst, filter); }

void Context::autoFilter(const Att& attribute, Filter& filter) {
  const std::string& name = attribute.name();
  const std::string& mod = attribute.mod();
  const std::string& value = attribute.value();

  if (name == "description" && mod.empty()) {
    std::vector<std::string> words;
    split(words, value, ' ');
    for (const auto& word : words) {
      filter.push_back(Att("description", "has", word));
      debug("auto filter: description.has:" + word);
    }
  } else if (name == "project" && mod.empty()) {
    if (!value.empty()) {
      filter.push_back(Att("project", "startswith", value));
      debug("auto filter: project.startswith:" + value);
    } else {
      filter.push_back(Att("project", "is", ""));
      debug("auto filter: project.is:");
    }
  } else if (name == "limit" || name == "uuid" || name == "tags") {
    // Not task properties to filter on.
  } else {
    filter.push_back(attribute);
    debug("auto filter: " + name + (mod.empty() ? ":" : "." + mod + ":") + value);
  }
}

void Context::autoFilter(Filter& filter) {
  for (const auto& tag : tagAdditions) {
    filter.push_back(Att("tags", "word", tag));
    debug("auto filter: +" + tag);
  }
  for (const auto& tag : tagRemovals) {
    filter.push_back(Att("tags", "noword", tag));
    debug("auto filter: -" + tag);
  }
}

void Context::disallowModification() const {
  if (!task.empty() || !subst.mFrom.empty() || !tagAdditions.empty() || !tagRemovals.empty())
    throw "The '" + cmd.command + "' command does not allow further modification of a task.";
}
