/*
 * Works out from a file's lines what kind of task data they hold and passes them to the reader for
 * that kind. One table ties each kind to the sentence shown to the user and to its reader
 * function. Control runs from the hook and the file name through keptLines, determineFileType and
 * the table lookup to the reader. The readers work on the shared global context, so handleImport
 * saves its command line first and puts it back on leaving.
 */
#include "import.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "Context.h"
#include "File.h"
#include "importreaders.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

struct Kind {
  fileType type;
  const char* identifier;
  std::string (*read)(const std::vector<std::string>& lines);
};

// The lookup goes by type, so the order of the rows does not matter. A new fileType needs a row
// here, or handleImport refuses the file.
const Kind kKinds[] = {
    {plovik_1_4_3, "This looks like an older plovik export file.", importPlovik_1_4_3},
    {plovik_1_5_0, "This looks like a recent plovik export file.", importPlovik_1_5_0},
    {plovik_1_6_0, "This looks like a current plovik export file.", importPlovik_1_6_0},
    {plovik_cmd_line, "This looks like plovik command line arguments.", importPlovikCmdLine},
    {todo_sh_2_0, "This looks like a todo.sh 2.x file.", importTodoSh_2_0},
    {csv, "This looks like a CSV file, but not a plovik export file.", importCSV},
    {yaml, "This looks like a YAML file.", importYAML},
    {text, "This looks like a text file with one task per line.", importText},
};

const Kind* kindOf(fileType type) {
  for (const auto& kind : kKinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

// The header lines of the three generations of the CSV export.
const char kCurrentHeader[] =
    "'uuid','status','tags','entry','start','due','recur','end','project','priority','fg','bg',"
    "'description'";
const char kRecentHeader[] =
    "'id','uuid','status','tags','entry','start','due','recur','end','project','priority','fg',"
    "'bg','description'";
const char kOlderHeader[] =
    "'id','status','tags','entry','start','due','end','project','priority','fg','bg',"
    "'description'";

// Every abbreviation of "priority" and "project" down to three letters.
const char* const kAttributePrefixes[] = {
    "priority:", "priorit:", "priori:", "prior:", "prio:", "pri:",
    "project:",  "projec:",  "proje:",  "proj:",  "pro:",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A data line of an export begins with a quoted 36-character uuid and the
// opening quote of the next field.
bool looksLikeExportDataLine(const std::string& line) {
  // The length test comes first and keeps index 39 in range. The opening quote shifts the uuid by
  // one, so its dashes at offsets 8, 13, 18 and 23 are looked for at 9, 14, 19 and 24.
  return line.size() >= 40 && line[0] == '\'' && line[9] == '-' && line[14] == '-' &&
         line[19] == '-' && line[24] == '-' && line[37] == '\'' && line[38] == ',' &&
         line[39] == '\'';
}

fileType exportLayout(const std::vector<std::string>& lines) {
  // A header with no data line under it is no export; it falls through to the later rules of
  // determineFileType.
  if (lines.size() < 2 || !looksLikeExportDataLine(lines[1])) return not_a_clue;
  if (lines[0] == kCurrentHeader) return plovik_1_6_0;
  if (lines[0] == kRecentHeader) return plovik_1_5_0;
  if (lines[0] == kOlderHeader) return plovik_1_4_3;
  return not_a_clue;
}

bool holdsAttributePrefix(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (const auto& line : lines) {
    split(words, line, ' ');
    for (const auto& word : words)
      for (const char* prefix : kAttributePrefixes)
        if (startsWith(word, prefix)) return true;
  }
  return false;
}

// "x 2011-03-01 ..." : a completed entry with its completion date.
bool isCompletedTodoLine(const std::string& line) {
  // The date ends at index 11, so "x 2011-03-01" alone, with its 12 characters, is refused, and
  // the positions tested below stay in range.
  if (line.size() <= 12 || line[0] != 'x' || line[1] != ' ') return false;
  static const int kDigits[] = {2, 3, 4, 5, 7, 8, 10, 11};
  for (int position : kDigits)
    if (!isDigit(line[position])) return false;
  return line[6] == '-' && line[9] == '-';
}

bool holdsTodoWord(const std::string& line) {
  std::vector<std::string> words;
  split(words, line, ' ');
  for (const auto& word : words)
    if (word.size() >= 2 && (word[0] == '+' || word[0] == '@') && !isWhite(word[1])) return true;
  return false;
}

bool isTodoFile(const std::vector<std::string>& lines) {
  for (const auto& line : lines)
    if (isCompletedTodoLine(line) || holdsTodoWord(line)) return true;
  return false;
}

}  // namespace

std::vector<std::string> keptLines(std::vector<std::string> fileLines) {
  // Compacted in place: a large file is held once, not twice.
  size_t kept = 0;
  for (auto& line : fileLines) {
    // A file written with CR LF line ends has its CR left by the split.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blanks alone are trimmed, so a line that holds just a tab is kept.
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line.erase(line.find_last_not_of(' ') + 1);
    line.erase(0, first);
    // Until a line has been dropped, source and target are the same string, and moving a string
    // onto itself could lose its content.
    if (&fileLines[kept] != &line) fileLines[kept] = std::move(line);
    ++kept;
  }
  fileLines.resize(kept);
  return fileLines;
}

fileType determineFileType(const std::vector<std::string>& lines) {
  const fileType layout = exportLayout(lines);
  if (layout != not_a_clue) return layout;

  if (lines.size() >= 3 && lines[0] == "%YAML 1.1" && lines[1] == "---") return yaml;
  if (holdsAttributePrefix(lines)) return plovik_cmd_line;
  if (isTodoFile(lines)) return todo_sh_2_0;

  // One line of 11 or more characters without a comma is enough for text. Shorter lines decide
  // nothing, so "Buy milk" and "Call Bob" end as csv; not_a_clue is left for an empty list.
  for (const auto& line : lines)
    if (line.size() > 10 && line.find(',') == std::string::npos) return text;
  return lines.empty() ? not_a_clue : csv;
}

const char* identifier(fileType type) {
  const Kind* kind = kindOf(type);
  return kind ? kind->identifier : "";
}

int handleImport(std::string& outs) {
  // A false result from the hook ends the command quietly: it returns 0, leaves outs unchanged and
  // reads no file.
  if (!context.hooks.trigger("pre-import-command")) return 0;

  const std::string file = trim(context.task.get("description"), " ");
  if (file.empty()) throw std::string("You must specify a file to import.");

  // A file that cannot be opened reads as no lines.
  std::vector<std::string> fileLines;
  File::read(file, fileLines);
  const std::vector<std::string> lines = keptLines(std::move(fileLines));

  const Kind* kind = kindOf(determineFileType(lines));
  if (!kind)
    throw std::string("Plovik cannot determine which type of file this is, and cannot proceed.");

  if (isatty(fileno(stdout)) &&
      !confirm(std::string(kind->identifier) + "  Okay to proceed?"))
    throw std::string("Plovik will not import any data.");

  // The readers run the grammar over each line as an add command; the
  // import's own command line is put back after them.
  const std::vector<std::string> args = context.args;
  const std::string command = context.cmd.command;
  // Done in a destructor so that the command line also comes back when a reader throws. Both
  // references stay valid because args and command are declared earlier and therefore destroyed
  // later.
  struct Restore {
    const std::vector<std::string>& args;
    const std::string& command;
    ~Restore() {
      context.args = args;
      context.cmd.command = command;
    }
  } restore{args, command};

  outs = kind->read(lines);
  // Restore acts when the function returns, so this hook still runs with the context as the reader
  // left it.
  context.hooks.trigger("post-import-command");
  return 0;
}
