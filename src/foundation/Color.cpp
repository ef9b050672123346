/*
 * Turns colour words into one packed integer, and that integer into ANSI escapes or back into
 * words. The parsing constructor collects the two sides of the text in separate values and joins
 * them with blend(), so a text that mixes both schemes follows the same rules as a later blend.
 * blend() calls upgrade() when either side has 256 colours, since ids and palette indices share
 * the same bytes. colorize() and the text conversion then read the finished bits.
 */
#include "Color.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "text.h"

namespace {

// The parser uses a row's position, returned by find(), as the colour id, so position, id and
// index must agree: "red" is 2 in each.
struct ColorName {
  Color::color_id id;
  int string_id;
  const char* english_name;
  int index;
};

// The colour names a setting may use, by their 16-colour id.
const ColorName allColors[] = {
    {Color::nocolor, 0, "none", 0},
    {Color::black, 504, "black", 1},
    {Color::red, 505, "red", 2},
    {Color::green, 506, "green", 3},
    {Color::yellow, 507, "yellow", 4},
    {Color::blue, 508, "blue", 5},
    {Color::magenta, 509, "magenta", 6},
    {Color::cyan, 510, "cyan", 7},
    {Color::white, 511, "white", 8},
};
const int NUM_COLORS = sizeof(allColors) / sizeof(allColors[0]);

// Every bit that means something; the rest is cleared on construction.
const uint32_t KNOWN_BITS = 0x3FFFFF;

bool startsWith(const std::string& word, const char* prefix) {
  return word.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The decimal number at the start of `digits` ("" and non-digits read as 0),
// or -1 when it is negative or too large for any palette index.
long paletteNumber(const std::string& digits) {
  // An overflowing number comes back as LONG_MAX or LONG_MIN, so the range test below rejects it
  // too.
  long n = std::strtol(digits.c_str(), nullptr, 10);
  return (n < 0 || n > 255) ? -1 : n;
}

// The text of one part of a colour: a name of the 16-colour scheme ("" when
// ORed ids name none), or "color" and a palette index.
std::string partName(uint32_t index, bool set, bool palette) {
  // Index 0 is a real palette colour, so only `set` tells color0 from no colour.
  if (palette) return set ? "color" + std::to_string(index) : "";
  for (const ColorName& c : allColors)
    if (static_cast<uint32_t>(c.index) == index) return c.english_name;
  return "";
}

}  // namespace

Color::Color() : value(0) {}

Color::Color(unsigned int c) : value(c & KNOWN_BITS) {}

Color::Color(color_id fg) : value(0) {
  // An empty side must leave its HAS bit clear, or colorize() would write code 29 + 0 for it.
  if (fg != nocolor)
    value = _COLOR_HASFG | static_cast<uint32_t>(fg);
}

Color::Color(color_id fg, color_id bg) : Color(fg) {
  if (bg != nocolor)
    value |= _COLOR_HASBG | (static_cast<uint32_t>(bg) << 8);
}

Color::Color(color_id fg, color_id bg, bool underline, bool bold, bool bright)
    : Color(fg, bg) {
  if (underline) value |= _COLOR_UNDERLINE;
  if (bold) value |= _COLOR_BOLD;
  if (bright) value |= _COLOR_BRIGHT;
}

Color::Color(const std::string& spec) : value(0) {
  std::string text = spec;
  for (char& c : text)
    if (c == '_') c = ' ';

  // Split at single blanks; the empty words this leaves are skipped below.
  std::vector<std::string> words;
  split(words, text, ' ');

  // Kept apart until the end: ids and palette indices cannot be ORed together, so each side needs
  // its own scheme bit.
  uint32_t fg_value = 0;
  uint32_t bg_value = 0;
  bool background = false;

  for (const std::string& original : words) {
    std::string word = lowerCase(trim(original, " "));
    if (word.empty()) continue;

    if (word == "bold") {
      fg_value |= _COLOR_BOLD;
    } else if (word == "bright") {
      // Filed under the background wherever it stands, so "bright on green" works like "on bright
      // green".
      bg_value |= _COLOR_BRIGHT;
    } else if (word == "underline") {
      fg_value |= _COLOR_UNDERLINE;
    } else if (word == "on") {
      background = true;
    } else {
      int index = find(word);
      long palette = -1;
      // Two names on one side are ORed: "red blue" gives 2 | 5 = 7, cyan.
      if (index > 0) {
        if (background)
          bg_value |= _COLOR_HASBG | (static_cast<uint32_t>(index) << 8);
        else
          fg_value |= _COLOR_HASFG | static_cast<uint32_t>(index);
        continue;
      }
      if (index == 0) continue;  // "none"

      if (startsWith(word, "grey") || startsWith(word, "gray")) {
        // "grey" alone reads as 0 and gives 232; "grey10" gives 242. The ramp ends at 255, hence
        // the limit 23.
        long n = paletteNumber(word.substr(4));
        if (n >= 0 && n <= 23) palette = 232 + n;
      } else if (startsWith(word, "rgb")) {
        if (word.length() == 6) {
          // Letters fall outside 0 to 5 after the subtraction. "rgb500" gives 16 + 36 * 5 = 196.
          int r = word[3] - '0', g = word[4] - '0', b = word[5] - '0';
          if (r >= 0 && r <= 5 && g >= 0 && g <= 5 && b >= 0 && b <= 5)
            palette = 16 + 36 * r + 6 * g + b;
        }
      } else if (startsWith(word, "color")) {
        palette = paletteNumber(word.substr(5));
      }

      if (palette < 0)
        throw std::string("The color '") + original + "' is not recognized.";

      if (background)
        bg_value |= _COLOR_HASBG | _COLOR_256 | (static_cast<uint32_t>(palette) << 8);
      else
        fg_value |= _COLOR_HASFG | _COLOR_256 | static_cast<uint32_t>(palette);
    }
  }

  // "bold red on color17" needs the blend: its foreground becomes palette index 2 - 1 + 8 = 9
  // before the background is laid over.
  Color result(fg_value);
  result.blend(Color(bg_value));
  value = result.value;
}

Color::operator int() const { return static_cast<int>(value); }

Color::operator std::string() const {
  std::vector<std::string> words;
  if (value & _COLOR_BOLD) words.push_back("bold");
  if (value & _COLOR_UNDERLINE) words.push_back("underline");
  if (value & _COLOR_HASFG) words.push_back(fg());
  if (value & _COLOR_HASBG) {
    words.push_back("on");
    if (value & _COLOR_BRIGHT) words.push_back("bright");
    words.push_back(bg());
  }

  std::string description;
  for (const std::string& word : words) {
    if (word.empty()) continue;  // an ORed 16-colour id that has no name
    if (!description.empty()) description += ' ';
    description += word;
  }
  return description;
}

// Ids 1 to 8 become palette indices 0 to 7, or 8 to 15 with bold or bright. A second call would
// shift the indices again, hence the early return.
void Color::upgrade() {
  if (value & _COLOR_256) return;

  if (value & _COLOR_HASFG) {
    uint32_t fg = value & _COLOR_FG;
    uint32_t index = fg - 1 + ((value & _COLOR_BOLD) ? 8 : 0);
    // The index now carries the boldness; the text conversion would still name a bit left set.
    value &= ~(_COLOR_FG | _COLOR_BOLD);
    // The mask keeps an id of 0, which wraps below zero above, from spilling into other bits.
    value |= index & _COLOR_FG;
  }

  if (value & _COLOR_HASBG) {
    uint32_t bg = (value & _COLOR_BG) >> 8;
    uint32_t index = bg - 1 + ((value & _COLOR_BRIGHT) ? 8 : 0);
    value &= ~(_COLOR_BG | _COLOR_BRIGHT);
    value |= (index << 8) & _COLOR_BG;
  }

  value |= _COLOR_256;
}

void Color::blend(const Color& other) {
  value |= other.value & _COLOR_UNDERLINE;

  Color over(other);
  if (!(value & _COLOR_256) && !(other.value & _COLOR_256)) {
    value |= other.value & (_COLOR_BOLD | _COLOR_BRIGHT);
  } else {
    // Either side in 256 colours: both go to 256 colours, and bold and bright
    // have no meaning there.
    upgrade();
    over.upgrade();
  }

  if (over.value & _COLOR_HASFG) {
    // Without clearing, blue over red would become 5 | 2, cyan.
    value &= ~_COLOR_FG;
    value |= _COLOR_HASFG | (over.value & _COLOR_FG);
  }
  if (over.value & _COLOR_HASBG) {
    value &= ~_COLOR_BG;
    value |= _COLOR_HASBG | (over.value & _COLOR_BG);
  }
}

std::string Color::colorize(const std::string& input) const {
  if (value == 0) return input;

  std::string result;
  if (value & _COLOR_256) {
    // An upgraded empty colour has a nonzero value but nothing to write, and then needs no reset.
    bool any = false;
    if (value & _COLOR_UNDERLINE) {
      result += "\033[4m";
      any = true;
    }
    if (value & _COLOR_HASFG) {
      result += "\033[38;5;" + std::to_string(value & _COLOR_FG) + "m";
      any = true;
    }
    if (value & _COLOR_HASBG) {
      result += "\033[48;5;" + std::to_string((value & _COLOR_BG) >> 8) + "m";
      any = true;
    }
    result += input;
    if (any) result += "\033[0m";
    return result;
  }

  std::string codes;
  auto code = [&codes](unsigned int n) {
    if (!codes.empty()) codes += ';';
    codes += std::to_string(n);
  };
  if (value & _COLOR_BOLD) code(1);
  if (value & _COLOR_UNDERLINE) code(4);
  // Red is 2 and gives 31. For backgrounds, yellow (4) gives 43, or 103 when bright.
  if (value & _COLOR_HASFG) code(29 + (value & _COLOR_FG));
  if (value & _COLOR_HASBG)
    code(((value & _COLOR_BRIGHT) ? 99 : 39) + ((value & _COLOR_BG) >> 8));

  return "\033[" + codes + "m" + input + "\033[0m";
}

std::string Color::colorize(const std::string& input, const std::string& spec) {
  return Color(spec).colorize(input);
}

bool Color::nontrivial() const { return value != 0; }

int Color::find(const std::string& name) {
  for (int i = 0; i < NUM_COLORS; ++i)
    if (name == allColors[i].english_name) return i;
  return -1;
}

std::string Color::fg() const {
  return partName(value & _COLOR_FG, value & _COLOR_HASFG, value & _COLOR_256);
}

std::string Color::bg() const {
  return partName((value & _COLOR_BG) >> 8, value & _COLOR_HASBG, value & _COLOR_256);
}
