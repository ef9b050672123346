/*
 * Tests the color command through its rendered text, in two views: the layout, compared after the
 * escape sequences are taken out, and the colours, read back from the sequences themselves. The
 * fixture starts each test from the command line "colors"; a test then changes settings or words,
 * calls run(handleColor) and looks at the status and `output`. Where the handler throws, `output`
 * must still be "(untouched)".
 */
#include "colors.h"

#include <gtest/gtest.h>

#include <cctype>

#include "Color.h"
#include "commandtest.h"
#include "text.h"

namespace {

// The length of the escape sequence ESC [ <digits and ;> m at `at`, or 0.
std::size_t escapeAt(const std::string& text, std::size_t at) {
  // The whole sequence is counted, so that a caller can jump over it: ESC[0m stops at index 3 on
  // the m and gives 4. One with another final letter, or cut off by the end of the text, gives 0.
  if (text.compare(at, 2, "\033[") != 0) return 0;
  std::size_t end = at + 2;
  while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == ';'))
    ++end;
  return end < text.size() && text[end] == 'm' ? end + 1 - at : 0;
}

std::string plain(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t skip = escapeAt(text, i);
    if (skip) {
      i += skip;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The background colour numbers of the 256-colour swatches of one line, in
// order.
std::vector<int> backgrounds(const std::string& line) {
  std::vector<int> found;
  const std::string open = "\033[48;5;";
  const std::string close = "m  \033[0m";
  // Only a swatch counts: a background code, exactly two blanks, then the reset. ESC[48;5;67m, two
  // blanks and ESC[0m give 67, while coloured words on a background are passed over.
  for (std::size_t at = line.find(open); at != std::string::npos; at = line.find(open, at + 1)) {
    std::size_t end = at + open.size();
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    if (end > at + open.size() && line.compare(end, close.size(), close) == 0)
      found.push_back(std::stoi(line.substr(at + open.size(), end - at - open.size())));
  }
  return found;
}

// The escape sequence that opens text coloured `spec`.
std::string opening(const std::string& spec) {
  // The bar marks where the text begins; no colour sequence contains one.
  const std::string marked = Color::colorize("|", spec);
  return marked.substr(0, marked.find('|'));
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  split(out, text, '\n');
  return out;
}

class Colors : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    line("colors");
  }
};

TEST_F(Colors, TurnedOffUnlessColorOrForcecolor) {
  const std::string notice =
      "Color is currently turned off in your .plovikrc file.  To enable color, remove the line "
      "'color=off', or change the 'off' to 'on'.\n";
  const struct {
    const char* color;
    const char* force;
    int status;
  } cases[] = {{"off", "no", 1}, {"on", "no", 0}, {"off", "yes", 0}};
  for (const auto& c : cases) {
    context.config.set("color", c.color);
    context.config.set("_forcecolor", c.force);
    EXPECT_EQ(c.status, run(handleColor)) << c.color << c.force;
    // The notice must come with status 1 and be absent with status 0, which the third case reaches
    // through _forcecolor although color is off.
    EXPECT_EQ(c.status == 1, output == notice) << c.color << c.force;
  }
}

TEST_F(Colors, ChartShowsThePalette) {
  ASSERT_EQ(0, run(handleColor));
  const std::string cubeLine(" 0" + std::string(6 * 13, ' '));
  // Widths of the blank runs: 18 is the indent of 2 and 8 swatches of 2 columns, 78 is 6 blocks of
  // 6 swatches and a blank (6 * 13), and 50 is the indent and 24 swatches.
  EXPECT_EQ(
      "\nBasic colors\n"
      "  black   red   blue   green   magenta   cyan   yellow   white \n"
      "  black   red   blue   green   magenta   cyan   yellow   white \n"
      "\nEffects\n"
      "  red   bold red   underline on blue   on green   on bright green \n"
      "\ncolor0 - color15\n"
      "  0 1 2 . . .\n" +
          std::string(18, ' ') + "\n" + std::string(18, ' ') +
          "\n"
          "          . . . 15\n"
          "\nColor cube rgb000 - rgb555 (also color16 - color231)\n"
          "  0            1            2            3            4            5\n"
          "  0 1 2 3 4 5  0 1 2 3 4 5  0 1 2 3 4 5  0 1 2 3 4 5  0 1 2 3 4 5  0 1 2 3 4 5\n" +
          " 0" + std::string(78, ' ') + "\n" + " 1" + std::string(78, ' ') + "\n" + " 2" +
          std::string(78, ' ') + "\n" + " 3" + std::string(78, ' ') + "\n" + " 4" +
          std::string(78, ' ') + "\n" + " 5" + std::string(78, ' ') +
          "\n"
          "\nGray ramp gray0 - gray23 (also color232 - color255)\n"
          "  0 1 2 . . .                             . . . 23\n" +
          std::string(50, ' ') +
          "\n"
          "\nTry running 'plovik color white on red'.\n\n",
      plain(output));

  // The text opens with a line break, so index 0 is an empty line. Index 3 holds the named
  // backgrounds, 10 and 11 the system colours, 17 to 22 the cube and 26 the grey ramp; a line
  // added to the chart moves them.
  const auto chart = lines(output);
  // The 16 system colours, the cube by green, then red, then blue, and the
  // grey ramp.
  std::vector<int> expected;
  for (int n = 0; n < 8; ++n) expected.push_back(n);
  EXPECT_EQ(expected, backgrounds(chart[10]));
  for (int& n : expected) n += 8;
  EXPECT_EQ(expected, backgrounds(chart[11]));
  for (int g = 0; g < 6; ++g) {
    expected.clear();
    // For green 2, the swatch of red 1 and blue 3 is 16 + 36 + 12 + 3 = 67; the last one of the
    // cube is 231.
    for (int r = 0; r < 6; ++r)
      for (int b = 0; b < 6; ++b) expected.push_back(16 + 36 * r + 6 * g + b);
    EXPECT_EQ(expected, backgrounds(chart[17 + g])) << g;
  }
  expected.clear();
  for (int n = 232; n < 256; ++n) expected.push_back(n);
  EXPECT_EQ(expected, backgrounds(chart[26]));
  EXPECT_NE(std::string::npos,
            chart[3].find(" " + Color::colorize(" magenta ", "black on magenta") + " "));
}

TEST_F(Colors, SampleOfTheTypedColour) {
  for (const std::string spec : {"red on blue", "bold"}) {
    words(spec);
    ASSERT_EQ(0, run(handleColor)) << spec;
    const std::string tail =
        "\nYour sample:\n  " + Color(spec).colorize("plovik color " + spec) + "\n\n";
    // Stops at a short output, where the unsigned subtraction below would wrap around.
    ASSERT_GE(output.size(), tail.size());
    EXPECT_EQ(tail, output.substr(output.size() - tail.size())) << spec;
    EXPECT_EQ(0u, plain(output).find("\nUse this command to see how colors are displayed by "
                                     "your terminal.\n\n16-color usage"));
    EXPECT_NE(std::string::npos,
              output.find("  " + Color::colorize("plovik color rgb150 on rgb020",
                                                 "rgb150 on rgb020") + "\n"));
  }

  // The search for "legend" is case-sensitive.
  words("Legend");
  EXPECT_EQ("The color 'Legend' is not recognized.", thrownText([&] { run(handleColor); }));
  EXPECT_EQ("(untouched)", output);
}

TEST_F(Colors, LegendListsTheColourSettings) {
  context.config.set("color.pri.none", "");
  context.config.set("color.header", "green");
  words("show the legend");
  ASSERT_EQ(0, run(handleColor));
  EXPECT_EQ(0u, output.find("\nHere are the colors currently in use:\n\n"));
  EXPECT_EQ(std::string::npos, plain(output).find("\ncolor "));
  EXPECT_EQ(std::string::npos, plain(output).find("_forcecolor"));
  // A setting with an empty value is listed all the same, with no escape sequence on its line.
  EXPECT_NE(std::string::npos, output.find("\ncolor.pri.none\n"));
  EXPECT_NE(std::string::npos, output.find("\n" + opening("green") + "color.header "));
  EXPECT_LT(output.find("color.alternate"), output.find("color.calendar.today"));
  EXPECT_EQ("\n\n", output.substr(output.size() - 2));

  context.config.set("blanklines", "off");
  ASSERT_EQ(0, run(handleColor));
  EXPECT_EQ(0u, output.find("\nHere are the colors currently in use:\n" + opening("underline") +
                            "Color "));

  // One unreadable setting makes the whole legend fail, even for a user who typed no colour.
  context.config.set("color.due", "red on nosuch");
  EXPECT_EQ("The color 'nosuch' is not recognized.", thrownText([&] { run(handleColor); }));
  EXPECT_EQ("(untouched)", output);
}

}  // namespace
