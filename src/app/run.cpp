// The run loop of Context: one parsed and dispatched command line, its
// failures turned into messages and a status, the messages and the output
// printed; and the shadow file, rewritten after commands that change tasks.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "Context.h"
#include "Path.h"
#include "locations.h"
#include "rules.h"
#include "text.h"

// The colour rules belong to the reports; these two are their only callers
// here.
void Context::initializeColors() { initializeColorRules(); }

std::string Context::colorMessage(MessageKind kind, const std::string& text) {
  switch (kind) {
    case MessageKind::debug:
      return colorizeDebug(text);
    case MessageKind::header:
      return colorizeHeader(text);
    case MessageKind::footnote:
      break;
  }
  return colorizeFootnote(text);
}

int Context::run() {
  int status = 0;
  std::string output;
  try {
    parse();
    status = dispatch(output);
  } catch (const std::string& error) {
    footnote(error);
    status = 2;
  } catch (...) {
    footnote(stringtable.get(100, "Unknown error."));
    status = 3;
  }

  auto print = [this](MessageKind kind, const std::vector<std::string>& messages) {
    for (const auto& message : messages) {
      if (colorOn())
        std::cout << colorMessage(kind, message) << "\n";
      else
        std::cout << message << "\n";
    }
  };

  hooks.trigger("pre-debug");
  if (config.getBoolean("debug")) print(MessageKind::debug, debugMessages);
  hooks.trigger("post-debug");

  hooks.trigger("pre-header");
  if (config.getBoolean("verbose")) print(MessageKind::header, headers);
  hooks.trigger("post-header");

  hooks.trigger("pre-output");
  std::cout << output;
  hooks.trigger("post-output");

  hooks.trigger("pre-footnote");
  if (config.getBoolean("verbose")) print(MessageKind::footnote, footnotes);
  hooks.trigger("post-footnote");

  std::cout << std::flush;
  hooks.trigger("pre-exit");
  return status;
}

namespace {

// What the shadow run replaces and must give back, also when it fails.
struct ShadowScope {
  explicit ShadowScope(Context& c)
      : context(c),
        curses(c.config.get("curses")),
        color(c.config.get("color")),
        headers(c.headers),
        footnotes(c.footnotes),
        debugMessages(c.debugMessages) {}

  // The user sees the messages of the command typed, with the shadow run's
  // diagnostics after its own.
  ~ShadowScope() {
    context.config.set("curses", curses);
    context.config.set("color", color);
    debugMessages.insert(debugMessages.end(), context.debugMessages.begin(),
                         context.debugMessages.end());
    context.headers.swap(headers);
    context.footnotes.swap(footnotes);
    context.debugMessages.swap(debugMessages);
    context.inShadow = false;
  }

  Context& context;
  std::string curses;
  std::string color;
  std::vector<std::string> headers;
  std::vector<std::string> footnotes;
  std::vector<std::string> debugMessages;
};

// The shadow file holds the task list: one that does not exist yet is made
// readable by the user alone, whatever the umask.  An existing one keeps the
// mode its owner gave it.
bool writeShadowFile(const std::string& file, const std::string& output) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < output.size();) {
    const ssize_t wrote = write(fd, output.data() + done, output.size() - done);
    if (wrote > 0)
      done += static_cast<std::size_t>(wrote);
    else if (wrote < 0 && errno == EINTR)
      continue;
    else
      ok = false;
  }
  if (close(fd) != 0) ok = false;
  return ok;
}

}  // namespace

void Context::checkShadowFile() {
  const std::string file = Path::expand(config.get("shadow.file"));
  if (file.empty()) return;

  // Compared as files, not as names: "~/x/../x/pending.data" or a link is
  // still the pending file.
  static const struct {
    const char* name;
    const char* what;
  } kDataFiles[] = {
      {"pending.data", "pending tasks"},
      {"completed.data", "completed tasks"},
      {"undo.data", "undo log"},
  };
  for (const auto& directory : dataDirectories(Path::expand(config.get("data.location"))))
    for (const auto& data : kDataFiles)
      if (sameFile(file, Path::expand(directory) + "/" + data.name))
        throw std::string("Configuration variable 'shadow.file' is set to overwrite your ") +
            data.what + ".  Please change it.";
}

void Context::shadow() {
  const std::string file = Path::expand(config.get("shadow.file"));
  if (file.empty()) return;
  checkShadowFile();
  inShadow = true;

  std::string command = config.get("shadow.command");
  if (command.empty()) command = config.get("default.command");

  // The shadow run reads the configuration of the command that triggered
  // it: the same "rc:" word and overrides.
  std::vector<std::string> words;
  split(words, command, ' ');
  if (!file_override.empty()) words.push_back(file_override);
  std::vector<std::string> overrides;
  split(overrides, var_overrides, ' ');
  for (const auto& word : overrides)
    if (!word.empty()) words.push_back(word);

  ShadowScope scope(*this);
  clear();
  inShadow = true;
  args = words;

  initialize();
  config.set("curses", "off");
  config.set("color", "off");

  parse();
  std::string output;
  dispatch(output);

  if (!writeShadowFile(file, output)) throw "Could not write file '" + file + "'";

  if (config.getBoolean("shadow.notify"))
    scope.footnotes.push_back("[Shadow file '" + file + "' updated.]");
}
