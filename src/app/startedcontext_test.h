// Test fixture of the application context's unit tests: the global context
// started over a scratch rc file and data directory, never the user's own.
#ifndef PLOVIK_STARTEDCONTEXT_TEST_H
#define PLOVIK_STARTEDCONTEXT_TEST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Context.h"
#include "testutil.h"

extern Context context;

class StartedContext : public ::testing::Test {
 protected:
  // Writes the rc file (the scratch data location, then `rc`), resets the
  // context and starts it with "rc:<file>" and `words`.
  void start(const std::string& rc = "", const std::vector<std::string>& words = {}) {
    writeTextFile(rcFile(), "data.location=" + dir.path() + "\n" + rc);
    context.clear();
    context.args = {"rc:" + rcFile()};
    context.args.insert(context.args.end(), words.begin(), words.end());
    context.initialize();
  }

  std::string rcFile() const { return dir.file("rc"); }

  ScopedTempDir dir;
  ScopedTZ tz{"UTC"};
};

#endif
