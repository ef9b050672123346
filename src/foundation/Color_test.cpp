/*
 * Checks colour parsing, packing, blending and conversion by their visible results: escape
 * sequences, packed integers and colour words. Tables of cases drive the parsing, refusal, upgrade
 * and round-trip tests. The escape codes are written out as literals, so an arithmetic slip in
 * Color cannot cancel itself out.
 */
#include "Color.h"

#include <gtest/gtest.h>

#include <string>

#include "testutil.h"

namespace {

const std::string ESC = "\033";

TEST(ColorTest, ColourTextGivesEscapeSequence) {
  struct Case {
    const char* spec;
    std::string expected;  // colorize("x")
  };
  // Expected palette numbers come from the parser's sums: rgb012 is 16 + 6 * 1 + 2 = 24, grey10 is
  // 232 + 10 = 242, and bright blue beside a palette colour is 5 - 1 + 8 = 12.
  const Case cases[] = {
      {"black on bright yellow", ESC + "[30;103mx" + ESC + "[0m"},
      {"bold red", ESC + "[1;31mx" + ESC + "[0m"},
      {"underline blue", ESC + "[4;34mx" + ESC + "[0m"},
      {"bold underline white on black", ESC + "[1;4;37;40mx" + ESC + "[0m"},
      {"bright on green", ESC + "[102mx" + ESC + "[0m"},  // "bright" before "on" still counts
      {"bold_red", ESC + "[1;31mx" + ESC + "[0m"},
      {"RED", ESC + "[31mx" + ESC + "[0m"},
      {"red  blue", ESC + "[36mx" + ESC + "[0m"},  // ORed ids: 2 | 5 is cyan
      {"none on none", "x"},
      {"on", "x"},
      {"", "x"},
      {"color214 on color202", ESC + "[38;5;214m" + ESC + "[48;5;202mx" + ESC + "[0m"},
      {"underline grey10 on grey3", ESC + "[4m" + ESC + "[38;5;242m" + ESC + "[48;5;235mx" + ESC + "[0m"},
      {"gray23", ESC + "[38;5;255mx" + ESC + "[0m"},
      {"grey", ESC + "[38;5;232mx" + ESC + "[0m"},
      {"rgb500", ESC + "[38;5;196mx" + ESC + "[0m"},
      {"on rgb012", ESC + "[48;5;24mx" + ESC + "[0m"},
      {"color0", ESC + "[38;5;0mx" + ESC + "[0m"},
      {"color255", ESC + "[38;5;255mx" + ESC + "[0m"},
      // A 16-colour part meets a 256-colour part: bold red becomes palette 9.
      {"bold red on color17", ESC + "[38;5;9m" + ESC + "[48;5;17mx" + ESC + "[0m"},
      {"color17 on bright blue", ESC + "[38;5;17m" + ESC + "[48;5;12mx" + ESC + "[0m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Color(std::string(c.spec)).colorize("x")) << c.spec;
}

TEST(ColorTest, UnknownWordsAreRefusedByName) {
  // Each pair holds a text and the word its message must name, in the original spelling. The rows
  // probe the limits: a digit above 5, two and four digits after "rgb", grey and palette numbers
  // one past the end, and a number too large for long.
  const char* bad[][2] = {
      {"purple", "purple"},
      {"bold Purple on red", "Purple"},
      {"rgb600", "rgb600"},
      {"rgb50", "rgb50"},
      {"rgb5000", "rgb5000"},
      {"rgbabc", "rgbabc"},
      {"grey24", "grey24"},
      {"grey-1", "grey-1"},
      {"color256", "color256"},
      {"on Color999999999999999999999", "Color999999999999999999999"},
  };
  for (auto& b : bad) {
    // Braces make `c` a variable; with parentheses the line could be read as a function
    // declaration.
    EXPECT_EQ(std::string("The color '") + b[1] + "' is not recognized.",
              thrownText([&] { Color c{std::string(b[0])}; }))
        << b[0];
  }
}

TEST(ColorTest, PackedValues) {
  Color yellow(std::string("black on bright yellow"));
  // Black is id 1 in the low byte, yellow id 4 in the next one.
  EXPECT_EQ(static_cast<int>(Color::_COLOR_HASFG | Color::_COLOR_HASBG | Color::_COLOR_BRIGHT |
                             1 | (4 << 8)),
            static_cast<int>(yellow));

  EXPECT_EQ(0, static_cast<int>(Color()));
  EXPECT_EQ(0x3FFFFF, static_cast<int>(Color(0xFFFFFFFFu)));
  EXPECT_EQ(0, static_cast<int>(Color(Color::nocolor)));
  EXPECT_EQ(static_cast<int>(Color(std::string("red"))), static_cast<int>(Color(Color::red)));
  EXPECT_EQ(static_cast<int>(Color(std::string("underline bold green on bright blue"))),
            static_cast<int>(Color(Color::green, Color::blue, true, true, true)));
  // Only the fourth argument is true, which ties that position to bold; the case above sets all
  // three flags.
  EXPECT_EQ(static_cast<int>(Color(std::string("bold"))),
            static_cast<int>(Color(Color::nocolor, Color::nocolor, false, true, false)));

  EXPECT_FALSE(Color().nontrivial());
  EXPECT_TRUE(Color(std::string("bold")).nontrivial());
}

TEST(ColorTest, UpgradeMapsTheSixteenColoursOntoThePalette) {
  struct Case {
    const char* spec;
    const char* expected;
  };
  // Bold and bright move an id 8 places up: bold white is 8 - 1 + 8 = 15, bright black 1 - 1 + 8 =
  // 8.
  const Case cases[] = {
      {"white", "color7"},
      {"bold white", "color15"},
      {"black", "color0"},
      {"red on bright black", "color1 on color8"},
      {"color100", "color100"},  // already 256 colours
  };
  for (const Case& c : cases) {
    Color color{std::string(c.spec)};
    color.upgrade();
    EXPECT_EQ(c.expected, static_cast<std::string>(color)) << c.spec;
  }
}

TEST(ColorTest, Blend) {
  Color boldRed(std::string("bold red"));
  boldRed.blend(Color(std::string("on blue")));
  EXPECT_EQ(ESC + "[1;31;44mx" + ESC + "[0m", boldRed.colorize("x"));

  // The other colour's foreground replaces this one's; underline is added.
  Color c(std::string("red on green"));
  c.blend(Color(std::string("underline blue")));
  EXPECT_EQ(ESC + "[4;34;42mx" + ESC + "[0m", c.colorize("x"));

  // The upgrade folds bold into the index before the bold bit is dropped, so bold red arrives as 2
  // - 1 + 8 = 9.
  Color palette(std::string("color1"));
  palette.blend(Color(std::string("bold red")));
  EXPECT_EQ(ESC + "[38;5;9mx" + ESC + "[0m", palette.colorize("x"));

  // Bold and bright are not carried over into 256 colours.
  Color grey(std::string("grey5"));
  // This bold has no foreground to brighten, so it leaves no trace; bright red becomes 9.
  grey.blend(Color(std::string("bold on bright red")));
  EXPECT_EQ(ESC + "[38;5;237m" + ESC + "[48;5;9mx" + ESC + "[0m", grey.colorize("x"));

  // Blending the empty colour changes nothing, in either scheme.
  for (const char* spec : {"bold red on bright blue", "color5 on grey2", ""}) {
    Color before{std::string(spec)};
    Color after = before;
    after.blend(Color());
    EXPECT_EQ(static_cast<int>(before), static_cast<int>(after)) << spec;
  }
}

TEST(ColorTest, ConversionToText) {
  // These texts are already in the order and spelling that the conversion writes, so they return
  // unchanged.
  const char* roundTrips[] = {
      "bold underline red on bright blue",
      "green",
      "on white",
      "underline color214 on color202",
      "",
  };
  for (const char* spec : roundTrips)
    EXPECT_EQ(spec, static_cast<std::string>(Color(std::string(spec))));

  // The grey names are lost on parsing; only the palette index is stored.
  EXPECT_EQ("color242 on color235", static_cast<std::string>(Color(std::string("grey10 on grey3"))));
}

TEST(ColorTest, StaticColorize) {
  EXPECT_EQ(ESC + "[32mok" + ESC + "[0m", Color::colorize("ok", "green"));
  EXPECT_EQ("plain", Color::colorize("plain", ""));
  // The thrown object is a std::string, not a std::exception.
  EXPECT_THROW(Color::colorize("x", "mauve"), std::string);
}

}  // namespace
