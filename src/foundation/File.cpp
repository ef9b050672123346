/*
 * Moves whole files between disk and memory and reports failure through return values. All reading
 * by name ends in one overload that opens, slurps and closes the file, and the line reader splits
 * the text it gives. Writing and appending go through put(), where callers differ only in mode and
 * source. The object methods work on the path held in `data`.
 */
#include "File.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Reads the whole stream; false on a read error.
bool slurp(FILE* in, std::string& out) {
  char buffer[8192];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) out.append(buffer, n);
  // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
  return !ferror(in);
}

bool writeAll(FILE* out, const char* bytes, size_t length) {
  return length == 0 || fwrite(bytes, 1, length, out) == length;
}

// Writes `contents`, or the lines, to `name` opened in `mode`.  Every step is
// checked, the close included: a full disk shows up only at the flush, and a
// truncated data file reported as written loses tasks.
bool put(const std::string& name, const char* mode, const std::string* contents,
         const std::vector<std::string>* lines, bool addNewlines) {
  FILE* out = fopen(Path::expand(name).c_str(), mode);
  if (!out) return false;

  bool ok = true;
  // One of the two sources must be non-null; `lines` is not looked at when `contents` is given.
  if (contents) {
    ok = writeAll(out, contents->data(), contents->size());
  } else {
    for (const auto& line : *lines) {
      if (!(ok = writeAll(out, line.data(), line.size()))) break;
      if (addNewlines && !(ok = fputc('\n', out) != EOF)) break;
    }
  }
  // A failed write still comes through here, so the stream is closed on every path after a
  // successful open.
  if (fflush(out) != 0) ok = false;
  if (fclose(out) != 0) ok = false;
  return ok;
}

}  // namespace

File::File() = default;

File::File(const Path& other) : Path(other) {}

File::File(const File& other) = default;

File::File(const std::string& in) : Path(in) {}

File& File::operator=(const File& other) = default;

File::~File() = default;

bool File::create() {
  FILE* out = fopen(data.c_str(), "w");
  if (!out) return false;
  fclose(out);
  return true;
}

bool File::remove() { return unlink(data.c_str()) == 0; }

// stat follows a symbolic link, so this and size() describe its target, whereas remove() unlinks
// the link itself.
mode_t File::mode() {
  struct stat s;
  return stat(data.c_str(), &s) == 0 ? s.st_mode : 0;
}

size_t File::size() const {
  struct stat s;
  return stat(data.c_str(), &s) == 0 ? static_cast<size_t>(s.st_size) : 0;
}

bool File::create(const std::string& name) { return File(name).create(); }

// The result of the other overload is dropped, so a missing file and an empty one look the same
// here.
std::string File::read(const std::string& name) {
  std::string contents;
  read(name, contents);
  return contents;
}

bool File::read(const std::string& name, std::string& contents) {
  contents.clear();
  FILE* in = fopen(name.c_str(), "r");
  if (!in) return false;
  bool ok = slurp(in, contents);
  fclose(in);
  // A directory opens but cannot be read: report it rather than pass it off
  // as an empty file.
  if (!ok) {
    contents.clear();
    return false;
  }
  // An empty file stays empty and so yields no lines; "a\nb" becomes "a\nb\n".
  if (!contents.empty() && contents.back() != '\n') contents += '\n';
  return true;
}

bool File::read(const std::string& name, std::vector<std::string>& lines) {
  lines.clear();
  std::string contents;
  if (!read(name, contents)) return false;
  std::string::size_type start = 0;
  std::string::size_type eol;
  // The text ends with a line feed, so no tail is left over: "a\nb\n" gives "a" at 0, "b" at 2,
  // and the search from 4 finds nothing.
  while ((eol = contents.find('\n', start)) != std::string::npos) {
    lines.push_back(contents.substr(start, eol - start));
    start = eol + 1;
  }
  return true;
}

bool File::write(const std::string& name, const std::string& contents) {
  return put(name, "w", &contents, nullptr, false);
}

bool File::write(const std::string& name, const std::vector<std::string>& lines,
                 bool addNewlines) {
  return put(name, "w", nullptr, &lines, addNewlines);
}

bool File::append(const std::string& name, const std::string& contents) {
  return put(name, "a", &contents, nullptr, false);
}

bool File::append(const std::string& name, const std::vector<std::string>& lines,
                  bool addNewlines) {
  return put(name, "a", nullptr, &lines, addNewlines);
}

bool File::remove(const std::string& name) { return unlink(Path::expand(name).c_str()) == 0; }
