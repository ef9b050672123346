/*
 * Builds the text of the color command as one string and hands it over only when it is whole.
 * handleColor picks one of three builders from the task's description: a table of the configured
 * colour settings, a fixed palette chart, or usage examples ending in a sample of the typed
 * colour. Chart and examples are painted from constant tables that pair a text with colour words.
 * Those words are parsed while the text is being built, so a bad one throws before the caller's
 * string is assigned or the post-command hook runs.
 */
#include "colors.h"

#include <vector>

#include "Color.h"
#include "Context.h"
#include "Table.h"
#include "text.h"

extern Context context;

namespace {

std::string paint(const std::string& text, const std::string& spec) {
  return Color::colorize(text, spec);
}

// Items of the chart, each coloured as named, separated by single blanks.
struct Item {
  const char* text;
  const char* spec;
};

template <size_t N>
std::string itemLine(const Item (&items)[N]) {
  std::string line = " ";
  // The line starts with one blank and each later item adds an unpainted separator; with the
  // blanks inside the items, "black" and "red" stand three columns apart.
  for (size_t i = 0; i < N; ++i) line += (i ? " " : "") + paint(items[i].text, items[i].spec);
  return line + "\n";
}

// Blank swatches on the backgrounds `prefix` + N, for N in [from, to].
std::string swatches(const std::string& prefix, int from, int to) {
  std::string line;
  // Both ends count and a swatch is two columns wide: 0 to 7 gives 8 swatches, 16 columns.
  for (int n = from; n <= to; ++n) line += paint("  ", prefix + std::to_string(n));
  return line;
}

const Item kForegrounds[] = {
    {" black ", "black"}, {" red ", "red"},         {" blue ", "blue"},     {" green ", "green"},
    {" magenta ", "magenta"}, {" cyan ", "cyan"}, {" yellow ", "yellow"}, {" white ", "white"},
};

const Item kBackgrounds[] = {
    {" black ", "white on black"},     {" red ", "white on red"},
    {" blue ", "white on blue"},       {" green ", "black on green"},
    {" magenta ", "black on magenta"}, {" cyan ", "black on cyan"},
    {" yellow ", "black on yellow"},   {" white ", "black on white"},
};

const Item kEffects[] = {
    {" red ", "red"},
    {" bold red ", "bold red"},
    {" underline on blue ", "underline on blue"},
    {" on green ", "black on green"},
    {" on bright green ", "black on bright green"},
};

std::string chart() {
  std::string out = "\nBasic colors\n";
  out += itemLine(kForegrounds);
  out += itemLine(kBackgrounds);

  out += "\nEffects\n";
  out += itemLine(kEffects);

  out += "\ncolor0 - color15\n";
  out += "  0 1 2 . . .\n";
  out += "  " + swatches("on color", 0, 7) + "\n";
  out += "  " + swatches("on color", 8, 15) + "\n";
  out += "          . . . 15\n";

  // One digit three times, in red, green and blue, which shows the order of the digits in an rgb
  // name: rgb("5") reads 555.
  auto rgb = [](const char* digit) {
    return paint(digit, "bold red") + paint(digit, "bold green") + paint(digit, "bold blue");
  };
  out += "\nColor cube rgb" + rgb("0") + " - rgb" + rgb("5") + " (also color16 - color231)\n";
  out += "  " + paint("0            1            2            3            4            5",
                      "bold red") + "\n";
  out += "  " + paint("0 1 2 3 4 5  0 1 2 3 4 5  0 1 2 3 4 5  "
                      "0 1 2 3 4 5  0 1 2 3 4 5  0 1 2 3 4 5",
                      "bold blue") + "\n";
  // One line for each green level, with six red blocks of six blue swatches. A block is 6 * 2
  // columns plus a blank, 13 in all, which is the spacing of the red digits in the heading above;
  // change one and the other must follow.
  for (int g = 0; g < 6; ++g) {
    out += paint(" " + std::to_string(g), "bold green");
    for (int r = 0; r < 6; ++r) {
      for (int b = 0; b < 6; ++b)
        out += paint("  ", "on rgb" + std::to_string(r) + std::to_string(g) + std::to_string(b));
      out += " ";
    }
    out += "\n";
  }

  out += "\nGray ramp gray0 - gray23 (also color232 - color255)\n";
  out += "  0 1 2 . . .                             . . . 23\n";
  out += "  " + swatches("on gray", 0, 23) + "\n";

  out += "\nTry running 'plovik color white on red'.\n\n";
  return out;
}

std::string legend() {
  Table table;
  table.addColumn("Color");
  table.addColumn("Definition");
  table.setColumnUnderline(0);
  table.setColumnUnderline(1);

  std::vector<std::string> keys;
  context.config.all(keys);
  for (const auto& key : keys) {
    // The prefix has no dot, so a key such as "colors.x" would pass as well. The bare "color" is
    // the on/off switch and no colour, and "_forcecolor" fails on its first character.
    if (key.compare(0, 5, "color") != 0 || key == "color") continue;
    const std::string value = context.config.get(key);
    const int row = table.addRow();
    table.addCell(row, 0, key);
    table.addCell(row, 1, value);
    table.setRowColor(row, Color(value));
  }

  return "\nHere are the colors currently in use:\n" + optionalBlankLine() + table.render() +
         optionalBlankLine() + "\n";
}

// The words after the command name and the spec must stay the same, or an example shows a colour
// it does not name.
const Item kUsage16[] = {
    {"plovik color black on bright yellow", "black on bright yellow"},
    {"plovik color underline cyan on bright blue", "underline cyan on bright blue"},
};

const Item kUsage256[] = {
    {"plovik color color214 on color202", "color214 on color202"},
    {"plovik color rgb150 on rgb020", "rgb150 on rgb020"},
    {"plovik color underline grey10 on grey3", "underline grey10 on grey3"},
    {"plovik color red on color173", "red on color173"},
};

template <size_t N>
std::string usageLines(const Item (&items)[N]) {
  std::string lines;
  for (const auto& item : items) lines += "  " + paint(item.text, item.spec) + "\n";
  return lines;
}

std::string samples(const std::string& spec) {
  // Parsed first: a bad word fails before anything is written.
  const Color sample(spec);

  std::string out = "\nUse this command to see how colors are displayed by your terminal.\n\n";
  out += "16-color usage (supports underline, bold text, bright background):\n";
  out += usageLines(kUsage16);
  out += "\n256-color usage (supports underline):\n";
  out += usageLines(kUsage256);
  out += "\nYour sample:\n";
  out += "  " + sample.colorize("plovik color " + spec) + "\n\n";
  return out;
}

}  // namespace

int handleColor(std::string& outs) {
  // A refusing hook ends the command with 0 and leaves `outs` as the caller had it.
  if (!context.hooks.trigger("pre-color-command")) return 0;

  int status = 0;
  std::string out;
  // Checked before the description is looked at, so with colour off even a misspelt colour word
  // gives the notice and not an error.
  if (!context.colorOn()) {
    out = "Color is currently turned off in your .plovikrc file.  To enable color, remove the "
          "line 'color=off', or change the 'off' to 'on'.\n";
    status = 1;
  } else {
    const std::string description = context.task.get("description");
    if (description.find("legend") != std::string::npos)
      out = legend();
    else if (description.empty())
      out = chart();
    else
      out = samples(description);
  }

  outs = out;
  context.hooks.trigger("post-color-command");
  return status;
}
