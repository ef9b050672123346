#include "config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "Cmd.h"
#include "Color.h"
#include "Context.h"
#include "Directory.h"
#include "File.h"
#include "Table.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

// The words typed after the command word, as typed: the grammar would have
// read "120" as an ID, "status:pending" as an attribute and "+home" as a tag.
// The first "--" only shields words from the grammar and is no part of a
// value.
std::vector<std::string> wordsAfterCommand() {
  std::vector<std::string> words;
  bool seenCommand = false;
  bool terminated = false;
  for (const auto& word : context.args) {
    if (!seenCommand) {
      Cmd probe;
      if (probe.valid(word)) {
        probe.parse(word);
        seenCommand = probe.command == context.cmd.command;
      }
    } else if (!terminated && word == "--") {
      terminated = true;
    } else {
      words.push_back(word);
    }
  }
  return words;
}

bool isLineEnd(char c) { return c == '\r' || c == '\f' || c == '\n'; }

bool hasLineEnd(const std::string& text) {
  return text.find_first_of("\r\f\n") != std::string::npos;
}

// What config may write: an entry that reads back as the same name and value
// and leaves every other line of the rc file as it was.  A "#" starts a
// comment and "=" ends the name, so a name with either would be read as
// another name, or as a malformed line that stops every later start-up.
void checkStorable(const std::string& name, const std::string& value) {
  if (name.find_first_of("=#") != std::string::npos || hasLineEnd(name))
    throw "Cannot store the variable name '" + name +
        "': a name may not contain '=', '#' or a line break.";
  if (hasLineEnd(value))
    throw "Cannot store the value of '" + name + "': a value may not contain a line break.";
}

// Where the entry for `name` begins: "name=" at the start of the text or
// right behind a line end; npos when there is none.
std::string::size_type findEntry(const std::string& text, const std::string& name) {
  const std::string key = name + "=";
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
    if (at == 0 || isLineEnd(text[at - 1])) return at;
  return std::string::npos;
}

// Writes `text` to a new file beside `path` and renames it over `path`, so
// that a write that fails part way (a full disk, a file-size limit) leaves
// the old rc file whole.  The new file takes the old one's permissions and,
// where allowed, its owner; a link is followed, so that the file it points
// to is the one replaced and the link stays.
bool replaceFile(const std::string& path, const std::string& text) {
  std::string target = path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) target = resolved;

  struct stat old;
  const bool existed = stat(target.c_str(), &old) == 0;

  std::string name = target + ".XXXXXX";
  const int fd = mkstemp(&name[0]);
  if (fd < 0) return false;

  bool ok = fchmod(fd, existed ? (old.st_mode & 07777) : 0600) == 0;
  if (ok && existed && old.st_uid != geteuid()) {
    // Only root may give the file back to its owner; anyone else who may
    // replace it owns the new file.
    const int given = fchown(fd, old.st_uid, old.st_gid);
    (void)given;
  }
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      ok = false;
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && rename(name.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) unlink(name.c_str());
  return ok;
}

// The variables the program reads, matched as whole names.
const char* const kKnownNames[] = {
    "annotations", "blanklines", "bulk", "calendar.details", "calendar.details.report",
    "calendar.holidays", "calendar.legend", "color", "color.active", "color.due",
    "color.due.today", "color.blocked", "color.overdue", "color.pri.H", "color.pri.L",
    "color.pri.M", "color.pri.none", "color.recurring", "color.tagged", "color.footnote",
    "color.header", "color.debug", "color.alternate", "color.calendar.today",
    "color.calendar.due", "color.calendar.due.today", "color.calendar.overdue",
    "color.calendar.weekend", "color.calendar.holiday", "color.calendar.weeknumber",
    "color.summary.background", "color.summary.bar", "color.history.add",
    "color.history.done", "color.history.delete", "color.undo.before", "color.undo.after",
    "confirmation", "curses", "data.location", "dateformat", "dateformat.holiday",
    "dateformat.report", "dateformat.annotation", "debug", "default.command",
    "default.priority", "default.project", "defaultwidth", "due", "locale",
    "displayweeknumber", "export.ical.class", "echo.command", "fontunderline", "locking",
    "monthsperline", "nag", "next", "journal.time", "journal.time.start.annotation",
    "journal.time.stop.annotation", "project", "shadow.command", "shadow.file",
    "shadow.notify", "weekstart", "editor", "import.synonym.id", "import.synonym.uuid",
    "complete.all.projects", "complete.all.tags", "search.case.sensitive", "hooks",
    "active.indicator", "tag.indicator", "recurrence.indicator", "recurrence.limit",
    "list.all.projects", "list.all.tags", "undo.style", "verbose", "rule.precedence.color",
    "merge.autopush", "shell.prompt", "import.synonym.status", "import.synonym.tags",
    "import.synonym.entry", "import.synonym.start", "import.synonym.due",
    "import.synonym.recur", "import.synonym.end", "import.synonym.project",
    "import.synonym.priority", "import.synonym.fg", "import.synonym.bg",
    "import.synonym.description", "urgency.next.coefficient", "urgency.blocking.coefficient",
    "urgency.blocked.coefficient", "urgency.due.coefficient", "urgency.priority.coefficient",
    "urgency.waiting.coefficient", "urgency.active.coefficient",
    "urgency.project.coefficient", "urgency.tags.coefficient",
    "urgency.annotations.coefficient", "_forcecolor",
    // Read by the info report before `dateformat`.
    "reportdateformat",
};

// The families of settings whose members the user names.
const char* const kKnownPrefixes[] = {
    "color.keyword.", "color.project.", "color.tag.",           "holiday.",          "report.",
    "alias.",         "hook.",          "urgency.user.project.", "urgency.user.tag.",
};

bool isRecognized(const std::string& name) {
  for (const char* known : kKnownNames)
    if (name == known) return true;
  for (const char* prefix : kKnownPrefixes)
    if (name.compare(0, std::char_traits<char>::length(prefix), prefix) == 0) return true;
  return false;
}

const char kUnrecognizedColor[] = "bold white on red";

// A value check of show: the line naming the value when it is none of the
// allowed ones.
std::string checkValue(const std::string& name, std::initializer_list<const char*> allowed) {
  const std::string value = context.config.get(name);
  for (const char* word : allowed)
    if (value == word) return "";
  return "Configuration error: " + name + " contains an unrecognized value '" + value + "'.\n";
}

}  // namespace

int handleConfig(std::string& outs) {
  if (!context.hooks.trigger("pre-config-command")) return 0;

  const std::vector<std::string> words = wordsAfterCommand();
  if (words.empty() || words[0].empty())
    throw std::string("Specify the name of a config variable to modify.");
  const std::string& name = words[0];
  std::string value;
  for (size_t i = 1; i < words.size(); ++i) value += (i > 1 ? " " : "") + words[i];
  checkStorable(name, value);

  const std::string rc = context.config.original_file.data;
  std::string text;
  File::read(rc, text);

  const auto entry = findEntry(text, name);
  const auto eol =
      entry == std::string::npos ? std::string::npos : text.find_first_of("\r\f\n", entry);

  bool changed = false;
  if (words.size() == 1) {
    if (entry == std::string::npos) throw "No entry named '" + name + "' found.";
    if (eol == std::string::npos) throw "Cannot find EOL after entry '" + name + "'.";
    if (confirm("Are you sure you want to remove '" + name + "'?")) {
      text.erase(entry, eol - entry + 1);
      changed = true;
    }
  } else if (entry == std::string::npos) {
    if (confirm("Are you sure you want to add '" + name + "' with a value of '" + value + "'?")) {
      text += "\n" + name + "=" + value + "\n";
      changed = true;
    }
  } else {
    if (eol == std::string::npos) throw "Cannot find EOL after entry '" + name + "'.";
    if (confirm("Are you sure you want to change the value of '" + name + "' from '" +
                context.config.get(name) + "' to '" + value + "'?")) {
      text.replace(entry, eol - entry, name + "=" + value);
      changed = true;
    }
  }

  std::string out = "No changes made.\n";
  if (changed) {
    if (!replaceFile(rc, text)) throw "Could not write '" + rc + "'.";
    out = "Config file " + rc + " modified.\n";
  }

  outs = out;
  context.hooks.trigger("post-config-command");
  return 0;
}

int handleShow(std::string& outs) {
  if (!context.hooks.trigger("pre-config-command")) return 0;

  std::vector<std::string> pieces;
  split(pieces, context.task.get("description"), ' ');
  if (pieces.size() > 1) throw std::string("The show command takes zero or one option.");

  std::vector<std::string> all;
  context.config.all(all);
  std::vector<std::string> unrecognized;
  for (const auto& key : all)
    if (!isRecognized(key)) unrecognized.push_back(key);

  const bool color = context.colorOn();
  Table table;
  table.setTableWidth(context.getWidth());
  table.setDateFormat(context.config.get("dateformat"));
  table.addColumn("Config variable");
  table.addColumn("Value");
  if (color) {
    table.setColumnUnderline(0);
    table.setColumnUnderline(1);
  } else {
    table.setTableDashedUnderline();
  }
  table.setColumnWidth(0, Table::minimum);
  table.setColumnWidth(1, Table::flexible);
  table.setColumnJustification(0, Table::left);
  table.setColumnJustification(1, Table::left);
  table.sortOn(0, Table::ascendingCharacter);

  std::string word = pieces.empty() ? "" : pieces[0];
  if (word == "all") word = "";
  const Color highlight = color ? Color(kUnrecognizedColor) : Color();
  for (const auto& key : all) {
    if (key.find(word) == std::string::npos) continue;
    const int row = table.addRow();
    table.addCell(row, 0, key);
    table.addCell(row, 1, context.config.get(key));
    if (color && !isRecognized(key)) table.setRowColor(row, highlight);
  }

  std::string out = "\n" + table.render();
  if (table.rowCount() == 0) out += "No matching configuration variables.\n";
  out += "\n";

  if (!unrecognized.empty()) {
    out += "Your .plovikrc file contains these unrecognized variables:\n";
    for (const auto& key : unrecognized) out += "  " + key + "\n";
    if (color)
      out += "\n  These are highlighted in " + highlight.colorize("color") + " above.\n";
    else
      out += "\n";
  }

  out += context.config.checkForDeprecatedColor();
  out += context.config.checkForDeprecatedColumns();

  out += checkValue("annotations", {"full", "sparse", "none"});
  out += checkValue("calendar.details", {"full", "sparse", "none"});
  out += checkValue("calendar.holidays", {"full", "sparse", "none"});
  out += checkValue("default.priority", {"H", "M", "L", ""});

  int status = 0;
  if (!all.empty()) {
    const Directory location(context.config.get("data.location"));
    if (location.data.empty())
      out += "Configuration error: data.location not specified in .plovikrc file.\n";
    if (!location.exists())
      out += "Configuration error: data.location contains a directory name that doesn't "
             "exist, or is unreadable.\n";
  } else {
    out += "Configuration error: .plovikrc contains no entries.\n";
    status = 1;
  }

  outs = out;
  context.hooks.trigger("post-config-command");
  return status;
}
