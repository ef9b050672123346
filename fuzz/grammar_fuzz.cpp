// Arbitrary command lines into the command-line grammar.  The input is
// split at every NUL and line feed into words (no input is no words, which
// takes the default command).  The context is started once over a scratch
// rc file, with aliases that loop and chain and a custom report, and is
// reset before every line as the shell resets it.  A line may be refused
// with a message text; what parses is then checked against the modification
// rule and its filter run over the task the line built.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Context.h"
#include "fuzzutil.h"

extern Context context;

namespace {

std::string gRcWord;

void start() {
  const std::string& dir = fuzz::scratchDir();
  const std::string rc = dir + "/rc";
  fuzz::writeFile(rc,
                  "data.location=" + dir + "/data\n"
                  "curses=off\n"
                  "default.command=list\n"
                  "alias.loop=loop2\n"
                  "alias.loop2=loop\n"
                  "alias.one=two\n"
                  "alias.two=add\n"
                  "alias.many=list +x pri:H\n"
                  "report.mine.columns=id,description\n"
                  "report.mine.labels=ID,Description\n"
                  "report.mine.filter=status:pending\n");
  gRcWord = "rc:" + rc;
  context.args = {gRcWord};
  context.initialize();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::silenceStdout();
  start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Empty pieces are empty words, as a shell can pass them.
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '\n') c = '\0';
  std::vector<std::string> words =
      fuzz::split(reinterpret_cast<const uint8_t*>(text.data()), text.size(), '\0');

  context.clear();
  context.file_override = gRcWord;
  context.args = words;
  try {
    context.parse();
  } catch (const std::string&) {
    return 0;
  }

  try {
    context.disallowModification();
  } catch (const std::string&) {
  }
  context.filter.pass(context.task);
  return 0;
}
