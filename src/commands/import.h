// The import command: reads one text file, decides from its lines which
// kind of file it holds, asks a user at a terminal to confirm that kind,
// and hands the lines to the reader for it (importreaders.h).
#ifndef PLOVIK_IMPORT_H
#define PLOVIK_IMPORT_H

#include <string>
#include <vector>

// The kinds of file the detector tells apart, in the order of their values.
enum fileType {
  not_a_clue,
  plovik_1_4_3,
  plovik_1_5_0,
  plovik_1_6_0,
  plovik_cmd_line,
  todo_sh_2_0,
  csv,
  yaml,
  text,
};

// The file name is the description of the context's task.  Replaces `outs`
// with the report of the reader that ran and returns 0; throws when there is
// no file name, when the kind cannot be told, or when the user declines.
int handleImport(std::string& outs);

// The lines of a file as every reader receives them: without a CR of a CR LF
// line end, trimmed of leading and trailing blanks, the empty ones left out.
std::vector<std::string> keptLines(std::vector<std::string> fileLines);

// Decides the kind of the kept lines by fixed rules, the first that holds.
fileType determineFileType(const std::vector<std::string>& lines);

// The sentence that describes the kind to the user; "" for not_a_clue.
const char* identifier(fileType type);

#endif
