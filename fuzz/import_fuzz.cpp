// Arbitrary files into the import: the detector over the kept lines, then
// the reader that the first byte picks (so every reader sees every kind of
// input), over an empty scratch database.  A reader may refuse the whole
// file with a message text and nothing else; whatever it stored must read
// back by a later command, with no uuid stored twice.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "Context.h"
#include "Filter.h"
#include "fuzzutil.h"
#include "import.h"
#include "importreaders.h"

extern Context context;

namespace {

std::string gData;

std::string (*const kReaders[])(const std::vector<std::string>&) = {
    importPlovik_1_4_3, importPlovik_1_5_0, importPlovik_1_6_0, importPlovikCmdLine,
    importTodoSh_2_0,   importCSV,          importYAML,         importText,
};

void start() {
  const std::string& dir = fuzz::scratchDir();
  gData = dir + "/data";
  const std::string rc = dir + "/rc";
  fuzz::writeFile(rc, "data.location=" + gData + "\ncurses=off\nlocking=off\n");
  context.args = {"rc:" + rc};
  context.initialize();
}

void emptyDatabase() {
  for (const char* name : {"/pending.data", "/completed.data", "/undo.data"})
    unlink((gData + name).c_str());
}

// Every stored line reads, and no uuid is there twice.
void checkStored() {
  context.tdb.lock(false);
  std::vector<Task> tasks;
  Filter all;
  try {
    context.tdb.load(tasks, all);
  } catch (const std::string&) {
    abort();
  }
  context.tdb.unlock();
  std::unordered_set<std::string> uuids;
  for (const auto& task : tasks)
    if (!uuids.insert(task.get("uuid")).second) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::silenceStdout();
  start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto reader = kReaders[data[0] % (sizeof(kReaders) / sizeof(kReaders[0]))];
  const std::vector<std::string> lines = keptLines(fuzz::split(data + 1, size - 1, '\n'));

  const fileType type = determineFileType(lines);
  if (type < not_a_clue || type > text) abort();
  if ((type == not_a_clue) != lines.empty()) abort();

  emptyDatabase();
  context.clearMessages();
  try {
    const std::string report = reader(lines);
    if (report.compare(0, 9, "Imported ") != 0) abort();
  } catch (const std::string&) {
  }
  checkStored();
  return 0;
}
