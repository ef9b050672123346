// Arbitrary rc-file text into the configuration parser, then every getter
// and report over what it set.
//
// Byte 0 gives the nesting level the text is read at (1 to 11).  Include
// lines may name only files of this program's scratch directory: a line
// that would include any other absolute path is pointed at one of the
// scratch files instead (one that includes itself, one with settings, a
// malformed one, an empty one, one with carriage returns, a directory), so
// the fuzzer never reads the machine's files but still reaches the nesting
// limit, the unreadable and the relative include.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Config.h"
#include "Path.h"
#include "fuzzutil.h"
#include "text.h"

namespace {

std::vector<std::string> gIncludes;

void makeScratchFiles() {
  const std::string& dir = fuzz::scratchDir();
  const std::string self = dir + "/self.rc";
  fuzz::writeFile(self, "a=1\ninclude " + self + "\n");
  fuzz::writeFile(dir + "/set.rc", "color=off\nkey = a = b # note\nreport.x.columns=entry_time\n");
  fuzz::writeFile(dir + "/bad.rc", "ok=1\nxyz\n");
  fuzz::writeFile(dir + "/empty.rc", "");
  fuzz::writeFile(dir + "/crlf.rc", "a=b\r\n\r\n");
  mkdir((dir + "/sub").c_str(), 0700);
  gIncludes = {self, dir + "/set.rc", dir + "/bad.rc", dir + "/empty.rc", dir + "/crlf.rc",
               dir + "/sub", dir + "/missing.rc"};
}

// Whether the parser would read `path` as an include outside the scratch
// directory.
bool escapes(const Path& path) {
  if (!path.is_absolute()) return false;  // refused before any read
  const std::string prefix = fuzz::scratchDir() + "/";
  return path.data.compare(0, prefix.size(), prefix) != 0 ||
         path.data.find("/..") != std::string::npos;
}

// The text with every escaping include line replaced, found the way the
// parser finds them: the line up to "#", trimmed, without "=", holding
// "include".
std::string confine(const std::string& input) {
  std::string out;
  std::string::size_type start = 0;
  unsigned count = 0;
  while (start <= input.size()) {
    auto eol = input.find('\n', start);
    const bool last = eol == std::string::npos;
    if (last) eol = input.size();
    std::string line = input.substr(start, eol - start);
    const std::string kept = trim(line.substr(0, line.find('#')), " \t");
    const auto include = kept.find("include");
    if (kept.find('=') == std::string::npos && include != std::string::npos &&
        escapes(Path(trim(kept.substr(include + 7), " \t"))))
      line = "include " + gIncludes[count++ % gIncludes.size()];
    out += line;
    if (last) break;
    out += '\n';
    start = eol + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeScratchFiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int nest = 1 + data[0] % 11;
  const std::string input =
      confine(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  Config config;
  try {
    config.parse(input, nest);
  } catch (const std::string&) {
  }

  std::vector<std::string> keys;
  config.all(keys);
  if (keys.size() != config.size()) abort();
  for (const auto& key : keys) {
    // Keys and values come back trimmed and without comments or line ends.
    const std::string value = config.get(key);
    for (const std::string* text : {&key, &value}) {
      if (text->find('#') != std::string::npos || text->find('\n') != std::string::npos) abort();
      if (!text->empty() && (text->front() == ' ' || text->front() == '\t' ||
                             text->back() == ' ' || text->back() == '\t'))
        abort();
    }
    config.getInteger(key);
    config.getReal(key);
    config.getBoolean(key);
  }
  config.checkForDeprecatedColor();
  config.checkForDeprecatedColumns();
  return 0;
}
