// The edit command and its file.
//
// The file shows one task, a field per line behind a label padded to 21
// characters; lines that begin with "#" are comments or read-only values.
// Reading it back finds each label at the start of the first line that
// begins with it, and the order of the steps below matters: later steps see
// what earlier ones changed (a due date typed in the same edit lets a
// recurrence through).
#include "edit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "Att.h"
#include "Context.h"
#include "DatabaseLock.h"
#include "Date.h"
#include "Directory.h"
#include "Duration.h"
#include "File.h"
#include "Filter.h"
#include "Task.h"
#include "recur.h"
#include "text.h"
#include "util.h"
#include "values.h"

extern Context context;

namespace {

const char* const kHeader[] = {
    "# The 'plovik edit <id>' command allows you to modify all aspects of a task",
    "# using a text editor.  What is shown below is a representation of the",
    "# task in all it's detail.  Modify what you wish, and if you save and",
    "# quit your editor, plovik will read this file and try to make sense",
    "# of what changed, and apply those changes.  If you quit your editor",
    "# without saving or making any modifications, plovik will do nothing.",
    "#",
    "# Lines that begin with # represent data you cannot change, like ID.",
    "# If you get too 'creative' with your editing, plovik will dump you",
    "# back into the editor to try again.",
    "#",
    "# Should you find yourself in an endless Groundhog Day loop, editing and",
    "# editing the same file, just quit the editor without making any changes.",
    "# Plovik will notice this and stop the editing.",
    "#",
    "# Name               Editable details",
    "# -----------------  ----------------------------------------------------",
};

const int kLabelWidth = 21;
const char kAnnotationLabel[] = "  Annotation:";
const char kAnnotationKey[] = "Annotation:";
const char kSeparator[] = " -- ";
const char kAnnotationPrefix[] = "annotation_";
const char kBlanks[] = " \t";

void field(std::ostream& out, const std::string& label, const std::string& value) {
  out << std::left << std::setw(kLabelWidth) << label << value << "\n";
}

std::string annotationDate(const Att& annotation, const std::string& format) {
  const std::string epoch = annotation.name().substr(sizeof(kAnnotationPrefix) - 1);
  return Date(storedEpoch(epoch)).toString(format);
}

// An annotation's line as the file shows it, behind its label.
std::string annotationText(const Att& annotation, const std::string& format) {
  return annotationDate(annotation, format) + kSeparator + annotation.value();
}

// Just behind the first `label` at or after the line start `from` that opens
// a line (blanks and tabs before it aside); npos when there is none.  A
// label inside a description or an annotation is text, not a field, and a
// line that begins with "#" is a comment.
std::string::size_type labelEnd(const std::string& text, const std::string& label,
                                std::string::size_type from) {
  while (from < text.size()) {
    const auto first = text.find_first_not_of(kBlanks, from);
    if (first == std::string::npos) break;
    if (text.compare(first, label.size(), label) == 0) return first + label.size();
    const auto eol = text.find('\n', first);
    if (eol == std::string::npos) break;
    from = eol + 1;
  }
  return std::string::npos;
}

void notice(const char* text) { std::cout << text << "\n"; }

bool sameDay(const std::string& left, const std::string& right) {
  return Date(storedEpoch(left)).sameDay(Date(storedEpoch(right)));
}

// A text field that may be emptied: set, or removed, with its notices.
void applyText(Task& task, const std::string& text, const char* label, const char* name,
               const char* modified, const char* removed) {
  const std::string value = findValue(text, label);
  if (value == task.get(name)) return;
  if (value.empty()) {
    notice(removed);
    task.remove(name);
  } else {
    notice(modified);
    task.set(name, value);
  }
}

// A date that may be set, moved to another day or removed; a new time on the
// same day is no change.
void applyDate(Task& task, const std::string& text, const char* label, const char* name,
               const char* modified, const char* removed) {
  const std::string value = findDate(text, label);
  const std::string old = task.get(name);
  if (!value.empty()) {
    if (old.empty() || !sameDay(old, value)) {
      notice(modified);
      task.set(name, value);
    }
  } else if (!old.empty()) {
    notice(removed);
    task.remove(name);
  }
}

void applyPriority(Task& task, const std::string& text) {
  const std::string value = findValue(text, "Priority:");
  if (value == task.get("priority")) return;
  if (value.empty()) {
    notice("Priority deleted.");
    task.remove("priority");
  } else if (Att::validNameValue("priority", "", value)) {
    notice("Priority modified.");
    task.set("priority", value);
  }
}

void applyTags(Task& task, const std::string& text) {
  std::vector<std::string> tags;
  split(tags, findValue(text, "Tags:"), ' ');
  task.addTags(tags);
}

void applyDescription(Task& task, const std::string& text) {
  const std::string value = findValue(text, "Description: ");
  if (value == task.get("description")) return;
  if (value.empty()) throw std::string("Cannot remove description.");
  notice("Description modified.");
  task.set("description", value);
}

void applyCreated(Task& task, const std::string& text) {
  const std::string value = findDate(text, "Created:");
  if (value.empty()) throw std::string("Cannot remove creation date.");
  if (!sameDay(task.get("entry"), value)) {
    notice("Creation date modified.");
    task.set("entry", value);
  }
}

void applyEnded(Task& task, const std::string& text) {
  const std::string value = findDate(text, "Ended:");
  const std::string old = task.get("end");
  if (!value.empty()) {
    if (!old.empty()) {
      if (!sameDay(old, value)) {
        notice("Done date modified.");
        task.set("end", value);
      }
    } else if (task.getStatus() != Task::deleted) {
      throw std::string("Cannot set a done date on a pending task.");
    }
  } else if (!old.empty()) {
    notice("Done date removed.");
    task.setStatus(Task::pending);
    task.remove("end");
  }
}

void applyDue(Task& task, const std::string& text) {
  const std::string value = findDate(text, "Due:");
  const std::string old = task.get("due");
  if (!value.empty()) {
    if (old.empty() || !sameDay(old, value)) {
      notice("Due date modified.");
      task.set("due", value);
    }
  } else if (!old.empty()) {
    if (task.getStatus() == Task::recurring || task.has("parent")) {
      notice("Cannot remove a due date from a recurring task.");
    } else {
      notice("Due date removed.");
      task.remove("due");
    }
  }
}

void applyRecur(Task& task, const std::string& text) {
  const std::string value = findValue(text, "Recur:");
  if (value == task.get("recur")) return;
  if (value.empty()) {
    notice("Recurrence removed.");
    task.setStatus(Task::pending);
    for (const char* name : {"recur", "until", "mask", "imask"}) task.remove(name);
    return;
  }
  if (!Duration::valid(value)) throw std::string("Not a valid recurrence duration.");
  notice("Recurrence modified.");
  if (task.get("due").empty()) throw std::string("A recurring task must have a due date.");
  task.set("recur", value);
  task.setStatus(Task::recurring);
}

// One annotation line of the edited text: its trimmed content and, where
// that content is the unchanged line of an annotation the task had, that
// annotation.
struct AnnotationLine {
  std::string content;
  const Att* kept = nullptr;
};

std::vector<AnnotationLine> annotationLines(const std::string& text) {
  std::vector<AnnotationLine> lines;
  std::string::size_type position = 0;
  for (;;) {
    const auto start = labelEnd(text, kAnnotationKey, position);
    if (start == std::string::npos) break;
    const auto eol = text.find('\n', start);
    if (eol == std::string::npos) break;
    position = eol + 1;
    AnnotationLine line;
    line.content = trim(text.substr(start, eol - start), kBlanks);
    // The template line, left as written, ends in " --" once trimmed.
    if (line.content.find(kSeparator) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// The annotations are rebuilt from their lines.  A line left as it was shown
// keeps its annotation, time of day included, which the shown date alone
// (often without a time) could not give back.  A new or changed line takes
// the time its date reads as plus its place in the list, moved on to the
// next free second where that one is taken.
void applyAnnotations(Task& task, const std::string& text) {
  const std::string format = context.config.get("dateformat.annotation");
  std::vector<Att> before;
  task.getAnnotations(before);

  std::vector<AnnotationLine> lines = annotationLines(text);
  std::vector<bool> used(before.size(), false);
  std::set<std::string> taken;
  for (auto& line : lines)
    for (std::size_t i = 0; i < before.size(); ++i)
      if (!used[i] && trim(annotationText(before[i], format), kBlanks) == line.content) {
        used[i] = true;
        line.kept = &before[i];
        taken.insert(before[i].name());
        break;
      }

  std::vector<Att> after;
  for (const auto& line : lines) {
    if (line.kept) {
      after.push_back(*line.kept);
      continue;
    }
    const auto separator = line.content.find(kSeparator);
    time_t epoch = Date(line.content.substr(0, separator), format).toEpoch() +
                   static_cast<time_t>(after.size());
    std::string name;
    do name = kAnnotationPrefix + std::to_string(epoch++);
    while (!taken.insert(name).second);
    after.emplace_back(name,
                       trim(line.content.substr(separator + sizeof(kSeparator) - 1), kBlanks));
  }
  task.setAnnotations(after);
}

// ---------------------------------------------------------------------------
// The file on disk.

// Creates the file afresh (never through a link or a file already there)
// for the owner alone, and checks that every byte reached it.
// `name` is in the working directory `dir`, which the message names.
void writeEditFile(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string failure = "Could not write '" + dir + "/" + name + "'.";
  if (unlink(name.c_str()) != 0 && errno != ENOENT) throw failure;
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw failure;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool closed = close(fd) == 0;
  if (written < text.size() || !closed) throw failure;
}

// Removes the edit file when the editing ends, however it ends.
class RemoveOnExit {
 public:
  explicit RemoveOnExit(const std::string& name) : mName(name) {}
  ~RemoveOnExit() { unlink(mName.c_str()); }
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;

 private:
  std::string mName;
};

std::string editor() {
  std::string chosen = context.config.get("editor");
  for (const char* variable : {"VISUAL", "EDITOR"})
    if (chosen.empty()) {
      const char* value = getenv(variable);
      if (value) chosen = value;
    }
  return chosen.empty() ? "vi" : chosen;
}

// Double quotes in which the shell expands nothing: its four special
// characters there are escaped.
std::string shellQuoted(const std::string& word) {
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

// ---------------------------------------------------------------------------

std::string formatDate(Task& task, const std::string& name) {
  const std::string value = task.get(name);
  if (value.empty()) return "";
  return Date(storedEpoch(value)).toString(context.config.get("dateformat"));
}

std::string findValue(const std::string& text, const std::string& label) {
  const auto start = labelEnd(text, label, 0);
  if (start == std::string::npos) return "";
  const auto eol = text.find('\n', start);
  if (eol == std::string::npos) return "";
  return trim(text.substr(start, eol - start), kBlanks);
}

std::string findDate(const std::string& text, const std::string& label) {
  const std::string value = findValue(text, label);
  if (value.empty()) return "";
  return Date(value, context.config.get("dateformat")).toEpochString();
}

std::string formatTask(Task task) {
  std::ostringstream out;
  for (const char* line : kHeader) out << line << "\n";

  field(out, "# ID:", std::to_string(task.id));
  field(out, "# UUID:", task.get("uuid"));
  field(out, "# Status:", ucFirst(Task::statusToText(task.getStatus())));
  field(out, "# Mask:", task.get("mask"));
  field(out, "# iMask:", task.get("imask"));
  field(out, "  Project:", task.get("project"));
  field(out, "  Priority:", task.get("priority"));

  out << "# Separate the tags with spaces, like this: tag1 tag2\n";
  std::vector<std::string> tags;
  task.getTags(tags);
  std::string joined;
  join(joined, " ", tags);
  field(out, "  Tags:", joined);

  out << "# The description field is allowed to wrap and use multiple lines.  Plovik\n"
         "# will combine them.\n";
  field(out, "  Description:", task.get("description"));
  field(out, "  Created:", formatDate(task, "entry"));
  field(out, "  Started:", formatDate(task, "start"));
  field(out, "  Ended:", formatDate(task, "end"));
  field(out, "  Due:", formatDate(task, "due"));
  field(out, "  Until:", formatDate(task, "until"));
  field(out, "  Recur:", task.get("recur"));
  field(out, "  Wait until:", formatDate(task, "wait"));
  field(out, "  Parent:", task.get("parent"));
  field(out, "  Foreground color:", task.get("fg"));
  field(out, "  Background color:", task.get("bg"));

  out << "# Annotations look like this: <date> -- <text> and there can be any number of them\n"
         "# ' -- ' is the separator between the date and text field. It should not be removed\n";
  const std::string format = context.config.get("dateformat.annotation");
  std::vector<Att> annotations;
  task.getAnnotations(annotations);
  for (const auto& annotation : annotations)
    field(out, kAnnotationLabel, annotationText(annotation, format));
  field(out, kAnnotationLabel, Date().toString(format) + kSeparator);

  out << "# End\n";
  return out.str();
}

void parseTask(Task& task, const std::string& text) {
  applyText(task, text, "Project:", "project", "Project modified.", "Project deleted.");
  applyPriority(task, text);
  applyTags(task, text);
  applyDescription(task, text);
  applyCreated(task, text);
  applyDate(task, text, "Started:", "start", "Start date modified.", "Start date removed.");
  applyEnded(task, text);
  applyDue(task, text);
  applyDate(task, text, "Until:", "until", "Until date modified.", "Until date removed.");
  applyRecur(task, text);
  applyDate(task, text, "Wait until:", "wait", "Wait date modified.", "Wait date removed.");
  applyText(task, text, "Parent:", "parent", "Parent UUID modified.", "Parent UUID removed.");
  applyText(task, text, "Foreground color:", "fg", "Foreground color modified.",
            "Foreground color removed.");
  applyText(task, text, "Background color:", "bg", "Background color modified.",
            "Background color removed.");
  applyAnnotations(task, text);
}

void editFile(Task& task) {
  const Directory location(context.config.get("data.location"));
  if (!location.writable()) throw std::string("Your data.location directory is not writable.");

  const std::string name =
      "plovik." + std::to_string(getpid()) + "." + std::to_string(task.id) + ".plovik";
  std::string shown = formatTask(task);

  // The file goes in by its bare name, so the editor's command line never
  // holds the directory's path, whatever characters that has.
  if (chdir(location.data.c_str()) != 0)
    throw std::string("Could not change to '" + location.data + "'.");
  RemoveOnExit removal(name);
  writeEditFile(location.data, name, shown);

  const std::string command = editor() + " " + shellQuoted(name);
  const Task original = task;
  for (;;) {
    std::cout << "Launching '" << command << "' now...\n" << std::flush;
    std::fflush(stdout);
    // plovik ignores SIGXFSZ for its own writes; the editor is started with
    // the usual action, as from a shell.  Nothing is written meanwhile.
    void (*ownAction)(int) = std::signal(SIGXFSZ, SIG_DFL);
    const int result = std::system(command.c_str());
    std::signal(SIGXFSZ, ownAction);
    std::cout << (result == -1 ? "No editing performed." : "Editing complete.") << "\n";

    std::string text;
    File::read(name, text);
    if (text == shown) {
      std::cout << "No edits were detected.\n";
      break;
    }

    std::cout << "Edits were detected.\n";
    // Every pass reads the whole file afresh onto the task as it was, and
    // only a text read back whole replaces it.
    Task edited = original;
    try {
      parseTask(edited, text);
      task = edited;
      break;
    } catch (const std::string& message) {
      std::cout << "Error: " << message << "\n";
      shown = text;
      writeEditFile(location.data, name, shown);
      if (!confirm("Plovik couldn't handle your edits.  Would you like to try again?")) break;
    }
  }
}

int handleEdit(std::string& outs) {
  if (!context.hooks.trigger("pre-edit-command")) return 0;

  {
    DatabaseLock lock;
    handleRecurrence();

    std::vector<Task> tasks;
    Filter all;
    context.tdb.loadPending(tasks, all);
    Filter::applySequence(tasks, context.sequence);

    // A task named twice ("1-3,2") is edited twice; the second pass starts
    // from what the first one left, which its update would otherwise undo.
    std::map<std::string, Task> edited;
    for (auto& task : tasks) {
      auto earlier = edited.find(task.get("uuid"));
      if (earlier != edited.end()) task = earlier->second;
      editFile(task);
      context.tdb.update(task);
      edited[task.get("uuid")] = task;
    }
    lock.commit();
  }

  outs = "";
  context.hooks.trigger("post-edit-command");
  return 0;
}
