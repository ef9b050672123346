/*
 * Runs the usage and help reports into strings and checks the finished text: row count, column
 * layout, wrapping and closing lines. The reports read the global context, so the fixture resets
 * its configuration before each test. The help test renders the usage a second time, because the
 * help text must start with exactly that output.
 */
#include <gtest/gtest.h>

#include "Context.h"
#include "report.h"
#include "testutil.h"

extern Context context;

namespace {

// Counts newline characters, so a last line without one is not counted.
int countLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

class Usage : public ::testing::Test {
 protected:
  void SetUp() override {
    context.config.clear();
    context.config.setDefaults();
    context.config.set("curses", "off");
    // A width this large keeps each usage row on one line, which lets the line count stand for the
    // row count.
    context.config.set("defaultwidth", "1000");
  }
};

// This program never loads the context's vocabulary, so the usage holds no
// custom report: the "Usage:" row and the 38 command rows.
TEST_F(Usage, ShortUsageIsTheTableAndTheDocumentationPointer) {
  // The old content shows that the call replaces the string: had it appended, out[0] would be 'r'.
  std::string out = "replaced";
  EXPECT_EQ(0, shortUsage(out));
  EXPECT_EQ('\n', out[0]) << "the header line is empty";
  // Header, 39 rows, the empty line, the pointer, the closing empty line.
  EXPECT_EQ(1 + 39 + 1 + 1 + 1, countLines(out));
  EXPECT_NE(std::string::npos, out.find("\nUsage: plovik\n"));
  EXPECT_NE(std::string::npos,
            out.find("plovik export                                Lists all tasks in CSV "
                     "format.  Alias to export.csv\n"));
  const std::string tail =
      "\n\nDocumentation for plovik can be found using 'man plovik', 'man plovikrc', 'man "
      "plovik-tutorial', 'man plovik-color', 'man plovik-faq' or at https://plovik.example.org\n\n";
  EXPECT_EQ(tail, out.substr(out.size() - tail.size()));
  EXPECT_EQ(std::string::npos, out.find('\033'));
}

TEST_F(Usage, NarrowTerminalWrapsOnlyTheDescriptions) {
  context.config.set("defaultwidth", "60");
  std::string out;
  shortUsage(out);
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    // The documentation pointer is exempt from the limit; the other lines must fit in 60 columns.
    if (out.compare(start, 13, "Documentation") != 0) {
      EXPECT_LE(end - start, 60u) << out.substr(start, end - start);
    }
    start = end + 1;
  }
  // The command form must stay whole on its line even at this width.
  EXPECT_NE(std::string::npos, out.find("plovik duplicate ID [tags] [attrs] [desc...] "));
}

TEST_F(Usage, HelpIsTheUsageThenTheLongText) {
  std::string usage, help;
  shortUsage(usage);
  EXPECT_EQ(0, longUsage(help));
  // Stops the test on failure, since the substr below is only meaningful when the usage sits at
  // position 0.
  ASSERT_EQ(0u, help.find(usage));
  const std::string rest = help.substr(usage.size());
  EXPECT_EQ(0u, rest.find("ID is the numeric identifier displayed by the 'plovik list' command. "
                          "You can specify multiple IDs for plovik commands, and multiple tasks "
                          "will be affected.  To specify multiple IDs make sure you use one of "
                          "these forms:\n  plovik delete 1,2,3\n"));
  EXPECT_NE(std::string::npos, rest.find("\n\n  For example:\n    plovik list due.before:eom"));
  EXPECT_NE(std::string::npos, rest.find("  plovik add \"quoted ' quote\"\n"
                                         "  plovik add escaped \\' quote\n"));
  const std::string tail =
      "including:\n  $ ! ' \" ( ) ; \\ ` * ? { } [ ] < > | & % # ~\n\n";
  EXPECT_EQ(tail, rest.substr(rest.size() - tail.size()));
  EXPECT_EQ(std::string::npos, help.find('\t'));
}

}  // namespace
