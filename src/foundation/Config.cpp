#include "Config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Date.h"
#include "Directory.h"
#include "auto.h"
#include "text.h"

namespace {

// The rc file and the files it includes, nine levels below it.
const int kMaxNesting = 10;

const char* const kThemes[] = {
    "light-16.theme",     "light-256.theme",      "dark-16.theme",       "dark-256.theme",
    "dark-red-256.theme", "dark-green-256.theme", "dark-blue-256.theme",
};

// Reads a whole included file.  Only a regular file will do: a directory
// reads as nothing, and a device or a pipe may never end (/dev/zero) or
// never answer.  The test is made on the opened file, so that what is read
// is what was tested.
bool readRegularFile(const std::string& name, std::string& contents) {
  contents.clear();
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[65536];
  while (ok) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      contents.append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
    }
  }
  close(fd);
  if (!ok) contents.clear();
  return ok;
}

}  // namespace

Config::Config() = default;

Config::Config(const std::string& file) {
  setDefaults();
  load(file, 1);
}

Config::~Config() = default;

void Config::load(const std::string& file, int nest) {
  if (nest > kMaxNesting)
    throw std::string(
        "Configuration file nested to more than 10 levels deep - this has to be a mistake.");

  // Includes arrive expanded; the rc file's own name may still begin with
  // "~" (rc:~/alt.rc, which no shell expands).
  std::string name = file;
  if (nest == 1) {
    parse(defaults, 1);
    original_file = File(file);
    name = original_file.data;
  }

  std::string contents;
  if (nest == 1) {
    // A missing or unreadable rc file is no error.
    if (!File::read(name, contents)) return;
  } else if (!readRegularFile(name, contents)) {
    throw std::string("Could not read include file '" + name + "'.");
  }
  if (contents.empty()) return;
  parse(contents, nest);
}

void Config::parse(const std::string& input, int nest) {
  // One pass over the text, without first splitting it into lines: start-up
  // runs this over the whole default text for every command.
  std::string::size_type start = 0;
  while (start < input.size()) {
    auto eol = input.find('\n', start);
    if (eol == std::string::npos) eol = input.size();
    auto hash = std::find(input.begin() + start, input.begin() + eol, '#') - input.begin();
    std::string line = trim(input.substr(start, hash - start), " \t");
    start = eol + 1;
    if (line.empty()) continue;

    auto equal = line.find('=');
    if (equal != std::string::npos) {
      insert_or_assign(trim(line.substr(0, equal), " \t"), trim(line.substr(equal + 1), " \t"));
      continue;
    }

    auto include = line.find("include");
    if (include == std::string::npos) throw std::string("Malformed entry '" + line + "'.");

    Path path(trim(line.substr(include + 7), " \t"));
    if (!path.is_absolute())
      throw std::string("Can only include files with absolute paths, not '" + path.data + "'");
    if (!path.readable())
      throw std::string("Could not read include file '" + path.data + "'.");
    load(path.data, nest + 1);
  }
}

void Config::setDefaults() { parse(defaults, 1); }

void Config::clear() { std::map<std::string, std::string>::clear(); }

std::string Config::get(const std::string& key) { return (*this)[key]; }

int Config::getInteger(const std::string& key) {
  auto it = find(key);
  return it == end() ? 0 : static_cast<int>(strtol(it->second.c_str(), nullptr, 10));
}

double Config::getReal(const std::string& key) {
  auto it = find(key);
  return it == end() ? 0.0 : strtod(it->second.c_str(), nullptr);
}

bool Config::getBoolean(const std::string& key) {
  auto it = find(key);
  if (it == end()) return false;
  std::string value = lowerCase(it->second);
  for (const char* word : {"t", "true", "1", "+", "y", "yes", "on", "enable", "enabled"})
    if (value == word) return true;
  return false;
}

void Config::set(const std::string& key, const std::string& value) { insert_or_assign(key, value); }

void Config::set(const std::string& key, int value) { insert_or_assign(key, std::to_string(value)); }

void Config::set(const std::string& key, double value) {
  char text[512];
  snprintf(text, sizeof text, "%f", value);
  insert_or_assign(key, text);
}

void Config::all(std::vector<std::string>& items) const {
  for (const auto& entry : *this) items.push_back(entry.first);
}

void Config::createDefaultRC(const std::string& rc, const std::string& data) {
  std::string text = "# [Created by " PACKAGE_STRING " " + Date().toString("m/d/Y H:N:S") + "]\n";

  // The opening comments and the Files heading, up to the data location.
  const std::string marker = "data.location=";
  text += defaults.substr(0, defaults.find(marker) + marker.size());
  text += data + "\n\n# Color theme (uncomment one to use)\n";
  for (const char* theme : kThemes)
    text += std::string("#include /usr/local/share/doc/plovik/rc/") + theme + "\n";
  text += "\n";

  if (!File::write(rc, text)) throw std::string("Could not write to '" + rc + "'.");
}

void Config::createDefaultData(const std::string& data) {
  // The directory holds one person's tasks: nobody else may read them.
  Directory location(data);
  if (!location.exists()) location.create(0700);
}

std::string Config::checkForDeprecatedColor() {
  std::string found;
  for (const auto& entry : *this)
    if (entry.first.find("color.") != std::string::npos &&
        entry.second.find('_') != std::string::npos)
      found += "  " + entry.first + "=" + entry.second + "\n";

  if (found.empty()) return "";
  return "Your .plovikrc file contains color settings that use deprecated "
         "underscores.  Please check:\n" +
         found + "\n";
}

std::string Config::checkForDeprecatedColumns() {
  std::string found;
  for (const auto& entry : *this)
    if (entry.first.compare(0, 6, "report") == 0 &&
        (entry.second.find("entry_time") != std::string::npos ||
         entry.second.find("start_time") != std::string::npos ||
         entry.second.find("end_time") != std::string::npos))
      found += "  " + entry.first + "\n";

  std::string out = "\n";
  if (!found.empty())
    out += "Your .plovikrc file contains reports with deprecated columns.  "
           "Please check for entry_time, start_time or end_time in:\n" +
           found + "\n";
  return out;
}
