/*
 * Runs the version command on default settings and checks the text it returns: the plain form, the
 * bold form and the wrapping. Each test changes only the settings it is about before calling
 * run().
 */
#include "version.h"

#include <gtest/gtest.h>

#include <sstream>

#include "Context.h"
#include "auto.h"

extern Context context;

namespace {

class VersionTest : public ::testing::Test {
 protected:
  // With curses off the width follows "defaultwidth", which the tests set to get known line
  // breaks.
  void SetUp() override {
    context.config.clear();
    context.config.setDefaults();
    context.config.set("curses", "off");
    context.config.set("color", "off");
  }

  std::string run() {
    // The text put in beforehand must be replaced, not added to.
    std::string out = "(untouched)";
    EXPECT_EQ(0, handleVersion(out));
    return out;
  }
};

TEST_F(VersionTest, PlainText) {
  context.config.set("defaultwidth", 200);
  const std::string out = run();
  EXPECT_EQ(0u, out.find("\nplovik 1.9.3 built for linux-ncurses\nCopyright ")) << out;
  // Each paragraph follows the empty line of its blank table header.
  EXPECT_NE(std::string::npos,
            out.find("\n\nDocumentation for plovik can be found using 'man plovik', 'man "
                     "plovikrc', 'man plovik-tutorial', 'man plovik-color', 'man plovik-faq' "
                     "or at " PACKAGE_URL "\n\n"))
      << out;
  EXPECT_EQ(out.size() - 2, out.rfind("\n\n"));
  EXPECT_EQ(std::string::npos, out.find('\033'));
}

TEST_F(VersionTest, ForcedColourMakesNameAndVersionBold) {
  context.config.set("_forcecolor", "on");
  EXPECT_EQ(0u, run().find("\n\033[1mplovik\033[0m \033[1m1.9.3\033[0m built for linux-ncurses\n"));
}

TEST_F(VersionTest, ParagraphsWrapToTheWidth) {
  context.config.set("defaultwidth", 30);
  std::istringstream in(run());
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  EXPECT_EQ("plovik 1.9.3 built for linux-ncurses", line);
  std::getline(in, line);  // the copyright line
  int lines = 0;
  while (std::getline(in, line)) {
    EXPECT_LE(line.size(), 30u) << line;
    ++lines;
  }
  EXPECT_GT(lines, 8);
}

}  // namespace
