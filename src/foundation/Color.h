// A terminal colour packed into one unsigned integer: a foreground and a
// background, bold, underline and bright, in the 16-colour or the 256-colour
// scheme.  Parsed from the colour texts of the configuration
// ("black on bright yellow", "color214 on color202", "underline grey10 on
// grey3"), combined with blend() and applied to text as ANSI escapes with
// colorize().  A bad word throws a std::string.
#ifndef PLOVIK_COLOR_H
#define PLOVIK_COLOR_H

#include <cstdint>
#include <string>

class Color {
 public:
  // The bits of `value`.
  static constexpr uint32_t _COLOR_FG = 0x000000FF;         // colour id 1-8, or palette index
  static constexpr uint32_t _COLOR_BG = 0x0000FF00;         // the same, shifted by 8
  static constexpr uint32_t _COLOR_BRIGHT = 0x00010000;     // bright background (16 colours)
  static constexpr uint32_t _COLOR_BOLD = 0x00020000;       // bold foreground (16 colours)
  static constexpr uint32_t _COLOR_UNDERLINE = 0x00040000;
  static constexpr uint32_t _COLOR_HASFG = 0x00080000;
  static constexpr uint32_t _COLOR_HASBG = 0x00100000;
  static constexpr uint32_t _COLOR_256 = 0x00200000;

  enum color_id {
    nocolor = 0,
    black,
    red,
    green,
    yellow,
    blue,
    magenta,
    cyan,
    white,
  };

  // No colour at all.
  Color();
  Color(const Color& other) = default;
  Color& operator=(const Color& other) = default;
  // A packed value; bits above the known ones are cleared.
  Color(unsigned int c);
  // 16-colour values; `nocolor` leaves that side empty.
  Color(color_id fg);
  Color(color_id fg, color_id bg);
  Color(color_id fg, color_id bg, bool underline, bool bold, bool bright);
  // Parses a colour text such as "bold red on white"; throws
  // "The color '<word>' is not recognized." for an unknown word.
  Color(const std::string& spec);

  operator int() const;
  // The colour words ("bold red on blue") that describe this colour.
  operator std::string() const;

  // Turns a 16-colour value into the equivalent 256-colour value.
  void upgrade();
  // Lays `other` over this colour: its underline always, its foreground and
  // background where it has them, bold and bright only between two 16-colour
  // values.  Blending the empty colour changes nothing.
  void blend(const Color& other);

  // `input` wrapped in this colour's escape sequences and the reset; the
  // empty colour returns `input` unchanged.
  std::string colorize(const std::string& input) const;
  static std::string colorize(const std::string& input, const std::string& spec);

  // True unless this is the empty colour.
  bool nontrivial() const;

 private:
  static int find(const std::string& name);
  std::string fg() const;
  std::string bg() const;

  uint32_t value;
};

#endif
