// Arbitrary bytes into the readers of stored task lines.  The first byte
// picks the reader: the format-4 record, a whole stored line (format 4, then
// the older forms), or a line behind a format-2/3 head so that those two
// readers see the rest.  A reader may refuse a line with a message text and
// nothing else; a record that reads must come back unchanged from a write
// and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "Att.h"
#include "Record.h"
#include "Task.h"
#include "storedline.h"

namespace {

// name -> value of the attributes that a write keeps.  "&" is not escaped
// on write, so escape words that a value holds (legacy values are never
// decoded) are read back as their characters: compare decoded values.
std::map<std::string, std::string> written(const Record& record) {
  std::map<std::string, std::string> out;
  for (const auto& entry : record)
    if (!entry.second.value().empty())
      out[entry.second.name()] = Att::decode(entry.second.value());
  return out;
}

void checkRoundTrip(const Record& record) {
  std::string line = record.composeF4();
  if (line.empty() || line.back() != '\n') abort();
  line.pop_back();
  const auto expected = written(record);
  if (expected.empty()) {
    if (line != "[]") abort();
    return;
  }
  Record again;
  again.parse(line);  // a written line must read: an escaping throw crashes
  if (written(again) != expected) abort();
}

// A line that the plain-line reader takes must read in the stored form
// without fail, to the same values, and be "composed" exactly when the
// stored-form reader finds that the writer writes it as it stands.
void checkPlainLine(const std::string& line) {
  LineFacts facts;
  if (!readPlainLine(line, facts)) return;
  Record record;
  bool composed = false;
  record.parse(line, &composed);  // a throw crashes
  if (composed != facts.composed) abort();
  if (facts.hasDepends != record.has("depends")) abort();
  const std::pair<const char*, std::string_view> values[] = {
      {"uuid", facts.uuid}, {"status", facts.status},     {"project", facts.project},
      {"due", facts.due},   {"priority", facts.priority}, {"wait", facts.wait},
      {"depends", facts.depends}};
  for (const auto& value : values)
    if (value.second.find('&') == std::string_view::npos &&
        record.get(value.first) != std::string(value.second))
      abort();
}

void readRecord(const std::string& line) {
  checkPlainLine(line);
  Record record;
  try {
    record.parse(line);
  } catch (const std::string&) {
    return;
  }
  checkRoundTrip(record);
}

void readTaskLine(const std::string& line) {
  Task task;
  try {
    task.parse(line);
  } catch (const std::string&) {
    return;
  }
  task.composeCSV();
  task.composeYAML();
  checkRoundTrip(task);
}

void readToken(const std::string& text) {
  Att att;
  try {
    att.parse(text);
  } catch (const std::string&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: readRecord(rest); break;
    case 1: readTaskLine(rest); break;
    case 2: {
      // A uuid, a blank, a status character and a blank: the head that
      // sends the line to the format-2 or format-3 reader.
      static const char kStatus[] = "-+Xr";
      std::string line = "01234567-89ab-cdef-0123-456789abcdef  ";
      line[37] = kStatus[(data[0] / 4) % 4];
      line += ' ';
      readTaskLine(line + rest);
      break;
    }
    default: readToken(rest); break;
  }
  return 0;
}
