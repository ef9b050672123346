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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Context.h"
#include "File.h"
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

std::string readData(const std::string& name) {
  std::string contents;
  FILE* in = fopen((gData + "/" + name).c_str(), "rb");
  if (!in) return "<missing>";
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) contents.append(buffer, n);
  fclose(in);
  return contents;
}

void writeData(const std::string& undo, const std::string& pending, const std::string& completed) {
  fuzz::writeFile(gData + "/undo.data", undo);
  fuzz::writeFile(gData + "/pending.data", pending);
  fuzz::writeFile(gData + "/completed.data", completed);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    auto eol = text.find('\n', start);
    if (eol == std::string::npos) eol = text.size();
    lines.push_back(text.substr(start, eol - start));
    start = eol + 1;
  }
  return lines;
}

void readLog(const std::string& text, size_t skip) {
  const std::vector<std::string> lines = linesOf(text);
  std::vector<Taskmod> mods;
  TDB::readTaskmods(lines, skip % (lines.size() + 1), mods);
  for (const auto& mod : mods) {
    if (!mod.issetAfter()) abort();  // only a "new" line completes one
    mod.getUuid();
    mod.toString();
  }
}

// After undo the log is either as it was or without its last transaction:
// its last three or four lines.
void checkUndoLog(const std::string& before) {
  std::vector<std::string> now;
  if (!File::read(gData + "/undo.data", now)) abort();
  const std::vector<std::string> old = linesOf(before);
  if (now == old) return;
  if (now.size() + 3 != old.size() && now.size() + 4 != old.size()) abort();
  if (!std::equal(now.begin(), now.end(), old.begin())) abort();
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
  std::string undo, pending, completed;
  try {
    switch (mode % 4) {
      case 0:
        readLog(part(parts, 0), mode / 4);
        break;
      case 1:
      case 2:
        // The other copy's log, then the local log and data files.
        undo = part(parts, 1);
        pending = part(parts, 2);
        completed = part(parts, 3);
        fuzz::writeFile(gRemote, part(parts, 0));
        writeData(undo, pending, completed);
        context.tdb.merge(gRemote);
        break;
      default:
        undo = part(parts, 0);
        pending = part(parts, 1);
        completed = part(parts, 2);
        writeData(undo, pending, completed);
        context.tdb.undo();
        checkUndoLog(undo);
        break;
    }
  } catch (const std::string&) {
    // A refusal leaves every data file as it was.
    if (mode % 4 != 0 && (readData("undo.data") != undo || readData("pending.data") != pending ||
                          readData("completed.data") != completed))
      abort();
  }
  std::cin.rdbuf(keyboard);
  return 0;
}
