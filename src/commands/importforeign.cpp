// The readers of files that other tools or people write: todo.sh 2.x task
// lists, plain text with one task per line, and CSV files whose first line
// names the columns.
#include <ctime>

#include "Context.h"
#include "Date.h"
#include "ImportBatch.h"
#include "Task.h"
#include "importreaders.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

// ---------------------------------------------------------------------------
// todo.sh 2.x

bool isTodoDate(const std::string& word) {
  // Only the length and the two dashes are tested, so "20xx-03-01" passes as well; reading the
  // digits is left to Date.
  return word.size() == 10 && word[4] == '-' && word[7] == '-';
}

// One todo.sh word as the add command's grammar reads it; false for the
// words that are not passed on (the completion mark and its date).
bool convertTodoWord(const std::string& word, size_t position, bool& completed, time_t& end,
                     std::string& converted) {
  // The signs change meaning between the two formats: "+home" becomes "project:home" and "@phone"
  // becomes the tag "+phone". A lone "+" or "@" passes through unchanged.
  if (word.size() >= 2 && word[0] == '+') {
    converted = "project:" + word.substr(1);
  } else if (word.size() >= 2 && word[0] == '@') {
    converted = "+" + word.substr(1);
  } else if (word.size() == 3 && word[0] == '(' && word[2] == ')') {
    // Any single character other than A or B gives L, so "(C)" and "(Z)" rank alike.
    converted = word[1] == 'A' ? "priority:H" : word[1] == 'B' ? "priority:M" : "priority:L";
  } else if (position == 0 && word == "x") {
    completed = true;
    return false;
  } else if (position == 1 && completed && isTodoDate(word)) {
    // Relies on the call for word 0 having set completed, so the words must come in order and
    // share the same completed and end. A second date, at position 2, is passed on as an ordinary
    // word.
    end = Date(word, "Y-M-D").toEpoch();
    return false;
  } else {
    converted = word;
  }
  return true;
}

// ---------------------------------------------------------------------------
// CSV with a header line

const char* const kCsvAttributes[] = {"id",  "uuid",    "status",   "tags", "entry",
                                      "start", "due",   "recur",    "end",  "project",
                                      "priority", "fg", "bg",       "description"};
// Mapping::column runs parallel to this array. "id" must stay at index 0, because csvTask starts
// its length check at 1.
const int kCsvAttributeCount = sizeof(kCsvAttributes) / sizeof(kCsvAttributes[0]);

struct HeadingRule {
  const char* attribute;
  // Headings equal to one of these, or containing one of those.
  std::vector<const char*> is;
  std::vector<const char*> has;
};

// Tried in this order; the first that matches decides.
const HeadingRule kHeadingRules[] = {
    {"id", {"id", "#", "sequence"}, {"num"}},
    {"uuid", {"uuid", "guid"}, {"unique"}},
    {"status", {"status", "condition", "state"}, {}},
    {"tags", {"tags"}, {"categor", "tag"}},
    {"entry", {"entry"}, {"added", "created", "entered"}},
    {"start", {"start"}, {"began", "begun", "started"}},
    {"due", {"due"}, {"expected"}},
    {"recur", {"recur", "frequency"}, {}},
    {"end", {"end", "done"}, {"complete"}},
    {"project", {"project"}, {"proj"}},
    {"priority", {"priority", "pri"}, {"importan"}},
    {"fg", {}, {"fg", "foreground", "color"}},
    {"bg", {"bg"}, {"background"}},
    {"description", {}, {"desc", "detail", "task", "what"}},
};

// cleanHeading has already lower-cased the heading, so a synonym setting with a capital letter
// does not match.
bool ruleMatches(const HeadingRule& rule, const std::string& heading) {
  // The setting is compared whole and as written.
  if (heading == context.config.get(std::string("import.synonym.") + rule.attribute)) return true;
  // These words must equal the whole heading: "due" names the due column, "due date" does not.
  for (const char* word : rule.is)
    if (heading == word) return true;
  for (const char* piece : rule.has)
    if (heading.find(piece) != std::string::npos) return true;
  return false;
}

std::string cleanHeading(const std::string& heading) {
  return lowerCase(trim(unquoteText(trim(heading, " ")), " "));
}

// Keeps the case of the text; csvTask changes it for the attributes that need it.
std::string cleanField(const std::string& field) { return unquoteText(trim(field, " ")); }

// Column positions by attribute name, -1 where no heading names it.
struct Mapping {
  int column[kCsvAttributeCount];
  // Gives -1 for an unknown name as well as for an attribute without a column.
  int operator[](const std::string& attribute) const {
    for (int i = 0; i < kCsvAttributeCount; ++i)
      if (attribute == kCsvAttributes[i]) return column[i];
    return -1;
  }
};

Mapping mapHeadings(const std::string& header) {
  Mapping mapping;
  for (int& column : mapping.column) column = -1;
  std::vector<std::string> headings;
  split(headings, header, ',');
  for (size_t position = 0; position < headings.size(); ++position) {
    const std::string heading = cleanHeading(headings[position]);
    // A heading feeds at most one attribute: "task number" contains "num" and goes to id before
    // "task" could make it the description. When two headings name the same attribute, the later
    // column wins: "task,details" leaves description at 1.
    for (const auto& rule : kHeadingRules) {
      if (!ruleMatches(rule, heading)) continue;
      for (int i = 0; i < kCsvAttributeCount; ++i)
        if (std::string(rule.attribute) == kCsvAttributes[i])
          mapping.column[i] = static_cast<int>(position);
      break;
    }
  }
  return mapping;
}

// Each mapped column except id must exist before any field is read; a short line throws, and
// importCSV passes it to batch.fail. The size is cast to int so that the -1 of an unmapped column
// compares as smaller; as an unsigned number it would exceed the size.
Task csvTask(const Mapping& mapping, const std::vector<std::string>& fields) {
  // The id column is never read.
  for (int i = 1; i < kCsvAttributeCount; ++i)
    if (mapping.column[i] >= static_cast<int>(fields.size()))
      throw std::string("The line has too few fields.");
  // Call this only after mapped() has returned true, as -1 would index outside the vector.
  auto field = [&](const char* attribute) -> const std::string& {
    return fields[mapping[attribute]];
  };
  auto mapped = [&](const char* attribute) { return mapping[attribute] >= 0; };

  Task task;
  if (mapped("uuid")) task.set("uuid", lowerCase(cleanField(field("uuid"))));

  // Pending stands when there is no status column or its text matches none of the four statuses
  // below.
  task.setStatus(Task::pending);
  if (mapped("status")) {
    const std::string status = lowerCase(cleanField(field("status")));
    for (auto s : {Task::recurring, Task::deleted, Task::completed, Task::waiting})
      if (status == Task::statusToText(s)) task.setStatus(s);
  }

  if (mapped("tags")) {
    std::vector<std::string> tags;
    split(tags, cleanField(field("tags")), ' ');
    for (const auto& tag : tags)
      if (!tag.empty()) task.addTag(tag);
  }

  for (const char* date : {"entry", "start", "due", "recur", "end"})
    if (mapped(date)) task.set(date, lowerCase(cleanField(field(date))));

  if (mapped("project")) task.set("project", cleanField(field("project")));

  if (mapped("priority")) {
    // Lower case h, m and l are accepted too; another value, such as "high", leaves the priority
    // unset.
    const std::string priority = upperCase(cleanField(field("priority")));
    if (priority == "H" || priority == "M" || priority == "L") task.set("priority", priority);
  }

  for (const char* color : {"fg", "bg"})
    if (mapped(color)) task.set(color, lowerCase(cleanField(field(color))));

  if (mapped("description")) task.set("description", cleanField(field("description")));
  return task;
}

// The words of "add " and the text, split at single blanks, through the
// grammar; the task it built, with the import defaults.
Task parsedTask(const std::string& text, std::vector<std::string>& words) {
  split(words, "add " + text, ' ');
  parseAddArguments(words);
  // This is a copy, so the changes below do not reach context.task.
  Task task = context.task;
  decorateTask(task);
  task.set("uuid", uuid());
  return task;
}

}  // namespace

std::string importTodoSh_2_0(const std::vector<std::string>& lines) {
  ImportBatch batch;
  std::vector<std::string> words;
  std::vector<std::string> converted;
  for (const auto& line : lines) {
    // Each line has its own try, so a line that throws goes to batch.fail and the loop carries on
    // with the next.
    try {
      bool completed = false;
      // Stands as the end of a completed entry unless a date follows its "x".
      time_t end = Date().toEpoch();
      split(words, line, ' ');
      // The loop below appends, so without this the words of the previous line would be carried
      // over.
      converted.clear();
      std::string word;
      for (size_t i = 0; i < words.size(); ++i)
        if (convertTodoWord(words[i], i, completed, end, word)) converted.push_back(word);

      std::string joined;
      // For example, "x 2011-03-01 (A) paint +home" arrives here as "priority:H paint
      // project:home", with completed true and end taken from the date.
      join(joined, " ", converted);
      Task task = parsedTask(joined, words);
      completeAsAdd(task, completed);
      if (completed) {
        // Set after completeAsAdd, so the status and end given here are the ones that reach the
        // batch.
        task.setStatus(Task::completed);
        task.set("end", std::to_string(static_cast<long long>(end)));
      }
      batch.queue(task);
    } catch (...) {
      batch.fail(line);
    }
    // Reached after success and failure alike, so that messages from one line do not pile up on
    // the next.
    context.clearMessages();
  }
  return batch.finish();
}

std::string importText(const std::vector<std::string>& lines) {
  ImportBatch batch;
  std::vector<std::string> words;
  for (const auto& line : lines) {
    // What follows a "#" is a comment; the blanks before it are no part of
    // the task.
    const std::string cut = trim(line.substr(0, line.find('#')), " ");
    // A line that is all comment is skipped, neither queued nor failed. The first "#" cuts even
    // before a number: "fix bug #12 today" leaves "fix bug".
    if (cut.empty()) continue;
    try {
      Task task = parsedTask(cut, words);
      completeAsAdd(task, false);
      batch.queue(task);
    } catch (...) {
      // Passes on the text without its comment, where importTodoSh_2_0 passes the full line.
      batch.fail(cut);
    }
    context.clearMessages();
  }
  return batch.finish();
}

std::string importCSV(const std::vector<std::string>& lines) {
  ImportBatch batch;
  // The headings are taken from lines[0], which an empty list does not have.
  if (lines.empty()) return batch.finish();
  const Mapping mapping = mapHeadings(lines[0]);
  std::vector<std::string> fields;
  // Starts after the headings, so a file with nothing but a heading line queues no task.
  for (size_t i = 1; i < lines.size(); ++i) {
    try {
      split(fields, lines[i], ',');
      batch.queue(csvTask(mapping, fields));
    } catch (...) {
      batch.fail(lines[i]);
    }
  }
  return batch.finish();
}
