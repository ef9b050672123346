// The readers of what the program itself writes or understands: the three
// layouts of its CSV export, its YAML export and lines of `add` arguments;
// and the import defaults and the add-argument parse that the readers of
// foreign files use too.
#include <algorithm>
#include <ctime>
#include <unordered_set>

#include "Att.h"
#include "Context.h"
#include "ImportBatch.h"
#include "Nibbler.h"
#include "Task.h"
#include "delta.h"
#include "importreaders.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

// ---------------------------------------------------------------------------
// The CSV export layouts.

const char* const kFields13[] = {"uuid",  "status",  "tags",     "entry", "start",
                                 "due",   "recur",   "end",      "project", "priority",
                                 "fg",    "bg",      "description"};
const char* const kFields12[] = {"uuid",    "status",   "tags", "entry", "start", "due",
                                 "end",     "project",  "priority", "fg", "bg",
                                 "description"};

struct ExportLayout {
  const char* skipped;
  const char* const* fields;
  size_t count;
  // Only the current layout knows the waiting status.
  bool waiting;
};

const ExportLayout kOlder = {"'id',", kFields12, 12, false};
const ExportLayout kRecent = {"'id',", kFields13, 13, false};
const ExportLayout kCurrent = {"'uuid',", kFields13, 13, true};

struct StatusText {
  const char* text;
  Task::status status;
};

const StatusText kStatusTexts[] = {
    {"'pending'", Task::pending},     {"'recurring'", Task::recurring},
    {"'deleted'", Task::deleted},     {"'completed'", Task::completed},
    {"'waiting'", Task::waiting},
};

// A quoted value may hold commas, which the split at every comma cut it
// at: each pass joins one comma back into every such value.
const int kRejoinPasses = 10;

bool bringToLayout(std::vector<std::string>& fields, size_t count) {
  for (int pass = 0; fields.size() > count; ++pass) {
    if (pass == kRejoinPasses) return false;
    std::vector<std::string> joined;
    joined.reserve(fields.size());
    for (auto& field : fields) {
      if (!field.empty() && field[0] != '\'' && field.back() == '\'') {
        if (joined.empty()) return false;
        joined.back() += ',';
        joined.back() += field;
      } else {
        joined.push_back(std::move(field));
      }
    }
    fields.swap(joined);
  }
  return fields.size() == count;
}

// The text between the first and the last character, when there is any.
bool inner(const std::string& field, std::string& value) {
  if (field.size() <= 2) return false;
  value = field.substr(1, field.size() - 2);
  return true;
}

void setField(Task& task, const std::string& name, const std::string& field, bool waiting) {
  std::string value;
  if (name == "uuid") {
    if (field.empty()) throw std::string("The uuid field is empty.");
    // A field of one character leaves no uuid, and TDB::add gives a new one.
    task.set("uuid", field.substr(1, 36));
  } else if (name == "status") {
    for (const auto& entry : kStatusTexts)
      if (field == entry.text && (waiting || entry.status != Task::waiting))
        task.setStatus(entry.status);
  } else if (name == "tags") {
    if (!inner(field, value)) return;
    std::vector<std::string> tags;
    split(tags, value, ' ');
    for (const auto& tag : tags)
      if (!tag.empty()) task.addTag(tag);
  } else if (name == "entry") {
    task.set("entry", field);
  } else if (name == "start" || name == "due" || name == "recur" || name == "end") {
    if (!field.empty()) task.set(name, field);
  } else if (inner(field, value)) {
    task.set(name, value);
  }
}

std::string importExport(const std::vector<std::string>& lines, const ExportLayout& layout) {
  ImportBatch batch;
  const size_t skippedLength = std::char_traits<char>::length(layout.skipped);
  std::vector<std::string> fields;
  for (const auto& line : lines) {
    if (line.compare(0, skippedLength, layout.skipped) == 0) continue;
    try {
      split(fields, line, ',');
      if (!bringToLayout(fields, layout.count))
        throw std::string("The line does not hold the fields of the layout.");
      Task task;
      for (size_t i = 0; i < layout.count; ++i)
        setField(task, layout.fields[i], fields[i], layout.waiting);
      batch.queue(task);
    } catch (...) {
      batch.fail(line);
    }
  }
  return batch.finish();
}

// ---------------------------------------------------------------------------
// The YAML export.

const char kAnnotationPrefix[] = "annotation_";

bool allDigits(const std::string& text, size_t from) {
  return text.size() > from &&
         std::all_of(text.begin() + from, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only names the task model knows: any other name would make a stored line
// that no later command could read.
void checkYamlName(const std::string& name) {
  static const std::unordered_set<std::string> known = [] {
    std::vector<std::string> names;
    Att::allNames(names);
    return std::unordered_set<std::string>(names.begin(), names.end());
  }();
  if (known.count(name)) return;
  if (name.compare(0, sizeof(kAnnotationPrefix) - 1, kAnnotationPrefix) == 0 &&
      allDigits(name, sizeof(kAnnotationPrefix) - 1))
    return;
  throw std::string("Cannot import the attribute '" + name + "', which a task cannot hold.");
}

// The decimal number one greater.
void nextSecond(std::string& digits) {
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0)
    digits.insert(0, "1");
  else
    ++digits[i - 1];
}

// An annotation of the time `entry` (epoch seconds); a second annotation of
// the same second moves to the next free one instead of replacing it.
void annotateAt(Task& task, std::string entry, const std::string& description) {
  checkYamlName(kAnnotationPrefix + entry);
  std::vector<Att> annotations;
  task.getAnnotations(annotations);
  auto taken = [&](const std::string& name) {
    return std::any_of(annotations.begin(), annotations.end(),
                       [&](const Att& a) { return a.name() == name; });
  };
  while (taken(kAnnotationPrefix + entry)) nextSecond(entry);
  annotations.emplace_back(kAnnotationPrefix + entry, description);
  task.setAnnotations(annotations);
}

}  // namespace

// ---------------------------------------------------------------------------

void decorateTask(Task& task) {
  if (!task.has("entry")) task.setEntry();
  task.setStatus(Task::pending);

  if (!task.has("project")) {
    const std::string project = context.config.get("default.project");
    if (!project.empty()) task.set("project", project);
  }

  if (!task.has("priority")) {
    const std::string priority = context.config.get("default.priority");
    if (!priority.empty()) {
      Att::validNameValue("priority", "", priority);
      task.set("priority", priority);
    }
  }
}

void parseAddArguments(const std::vector<std::string>& words) {
  context.args = words;
  context.task = Task();
  context.sequence.clear();
  context.subst.clear();
  // The filter terms of every line would pile up otherwise.
  context.filter.clear();
  context.cmd.command = "";
  context.parse();
}

void completeAsAdd(Task& task, bool completed) {
  auto present = [&](const char* name) { return !task.value(name).empty(); };

  if (completed) {
    if (present("recur")) throw std::string("You cannot log recurring tasks.");
    if (present("wait")) throw std::string("You cannot log waiting tasks.");
    if (present("depends"))
      throw std::string("You cannot specify dependencies on a completed task.");
  } else {
    if (present("due") && present("recur")) {
      task.setStatus(Task::recurring);
      task.set("mask", "");
    } else if (present("wait")) {
      task.setStatus(Task::waiting);
    } else {
      task.setStatus(Task::pending);
    }
    if (present("recur") && !present("due"))
      throw std::string("You cannot specify a recurring task without a due date.");
    if (present("until") && !present("recur"))
      throw std::string("You cannot specify an until date for a non-recurring task.");

    if (present("depends")) {
      // The IDs name pending tasks.
      context.tdb.pending();
      const std::string list = task.get("depends");
      task.remove("depends");
      applyDependencies(task, list);
    }
  }
  task.validate();
}

std::string importPlovik_1_4_3(const std::vector<std::string>& lines) {
  return importExport(lines, kOlder);
}

std::string importPlovik_1_5_0(const std::vector<std::string>& lines) {
  return importExport(lines, kRecent);
}

std::string importPlovik_1_6_0(const std::vector<std::string>& lines) {
  return importExport(lines, kCurrent);
}

std::string importYAML(const std::vector<std::string>& lines) {
  // A uuid that the database or an earlier block holds ends the whole
  // import, with nothing stored.
  ImportBatch batch;
  Task task;
  Task::status status = Task::pending;
  bool inAnno = false;
  std::string annoEntry;

  std::string name;
  std::string value;
  for (const auto& line : lines) {
    name.clear();
    value.clear();
    Nibbler nibbler(line);
    nibbler.skipWS();
    nibbler.getUntil(':', name);
    nibbler.skip(':');
    nibbler.skipWS();
    nibbler.getUntilEOS(value);

    if (name == "%YAML 1.1" || name == "---") continue;

    if (name == "task" || name == "...") {
      if (task.empty()) continue;
      if (task.value("uuid").empty()) task.set("uuid", uuid());
      decorateTask(task);
      task.setStatus(status);
      batch.queue(task);
      task.clear();
    } else if (name == "status") {
      status = Task::pending;
      for (auto s : {Task::waiting, Task::completed, Task::deleted, Task::recurring})
        if (value == Task::statusToText(s)) status = s;
    } else if (name == "annotation") {
      inAnno = true;
    } else if (name == "entry" && inAnno) {
      annoEntry = value;
    } else if (name == "description" && inAnno) {
      annotateAt(task, annoEntry, value);
      annoEntry.clear();
      inAnno = false;
    } else if (!name.empty() && !value.empty()) {
      checkYamlName(name);
      task.set(name, value);
    }
  }

  batch.commit();
  return "Imported " + std::to_string(batch.imported()) + " tasks successfully.\n";
}

std::string importPlovikCmdLine(const std::vector<std::string>& lines) {
  // One transaction for the whole file, where running the add command once
  // for every line would lock, read and write the data files every time.
  ImportBatch batch;
  std::vector<std::string> words;
  for (const auto& line : lines) {
    try {
      if (!context.hooks.trigger("pre-add-command"))
        throw std::string("The add command was refused.");
      split(words, "add " + line, ' ');
      parseAddArguments(words);
      Task task = context.task;
      task.set("uuid", uuid());
      decorateTask(task);
      completeAsAdd(task, false);
      batch.queue(task);
    } catch (...) {
      batch.fail(line);
    }
    // The notices of one line never reach the report.
    context.clearMessages();
  }

  std::string report = batch.finish();
  for (int i = 0; i < batch.imported(); ++i) context.hooks.trigger("post-add-command");
  return report;
}
