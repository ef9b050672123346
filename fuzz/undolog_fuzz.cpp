// Arbitrary undo logs and data files into the readers of the undo log: the
// transaction reader, the merge of another copy's log and undo.
//
// Byte 0 picks the operation and its settings (the undo view, the answer
// to undo's question, colour); the rest is split at NUL bytes into the
// files of a scratch data directory, in the order the operation names
// them.  A refusal is a message text; anything else that escapes, and every
// crash, leak or hang, is a fault.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Context.h"
#include "TDB.h"
#include "Taskmod.h"
#include "fuzzutil.h"

extern Context context;

namespace {

std::string gData;    // the data directory
std::string gRemote;  // the other copy's undo log

const char* const kStyles[] = {"side", "diff", "none"};

std::string part(const std::vector<std::string>& parts, size_t i) {
  return i < parts.size() ? parts[i] : "";
}

void writeData(const std::string& undo, const std::string& pending, const std::string& completed) {
  fuzz::writeFile(gData + "/undo.data", undo);
  fuzz::writeFile(gData + "/pending.data", pending);
  fuzz::writeFile(gData + "/completed.data", completed);
}

void readLog(const std::string& text, size_t skip) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    auto eol = text.find('\n', start);
    if (eol == std::string::npos) eol = text.size();
    lines.push_back(text.substr(start, eol - start));
    start = eol + 1;
  }
  std::vector<Taskmod> mods;
  TDB::readTaskmods(lines, skip % (lines.size() + 1), mods);
  for (const auto& mod : mods) {
    if (!mod.issetAfter()) abort();  // only a "new" line completes one
    mod.getUuid();
    mod.toString();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::silenceStdout();
  gData = fuzz::scratchDir() + "/data";
  gRemote = fuzz::scratchDir() + "/remote.data";
  if (mkdir(gData.c_str(), 0700) != 0) abort();
  context.config.setDefaults();
  context.config.set("data.location", gData);
  context.config.set("curses", std::string("off"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::vector<std::string> parts = fuzz::split(data + 1, size - 1, '\0');
  context.config.set("undo.style", std::string(kStyles[(mode / 4) % 3]));
  context.config.set("color", std::string(mode & 0x40 ? "on" : "off"));
  context.clearMessages();

  std::istringstream answer(mode & 0x80 ? "yes\n" : "no\n");
  std::streambuf* keyboard = std::cin.rdbuf(answer.rdbuf());
  std::cin.clear();
  try {
    switch (mode % 4) {
      case 0:
        readLog(part(parts, 0), mode / 4);
        break;
      case 1:
      case 2:
        // The other copy's log, then the local log and data files.
        fuzz::writeFile(gRemote, part(parts, 0));
        writeData(part(parts, 1), part(parts, 2), part(parts, 3));
        context.tdb.merge(gRemote);
        break;
      default:
        writeData(part(parts, 0), part(parts, 1), part(parts, 2));
        context.tdb.undo();
        break;
    }
  } catch (const std::string&) {
  }
  std::cin.rdbuf(keyboard);
  return 0;
}
