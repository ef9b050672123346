#include "version.h"

#include "Color.h"
#include "Context.h"
#include "Table.h"
#include "auto.h"

extern Context context;

namespace {

const char kCopyright[] = "Copyright (C) 2024 the " PACKAGE " developers.";

const char kLicence[] =
    PACKAGE " may be copied only under the terms of the licence that is distributed with "
    "its source.";

const char kDocumentation[] =
    "Documentation for " PACKAGE " can be found using 'man " PACKAGE "', 'man " PACKAGE
    "rc', 'man " PACKAGE "-tutorial', 'man " PACKAGE "-color', 'man " PACKAGE
    "-faq' or at " PACKAGE_URL;

// One paragraph word-wrapped to `width` in a table of one flexible column;
// its blank header makes the rendering begin with an empty line.
std::string paragraph(const std::string& text, int width) {
  Table table;
  table.setTableWidth(width);
  table.addColumn(" ");
  table.setColumnWidth(0, Table::flexible);
  table.setColumnJustification(0, Table::left);
  table.addCell(table.addRow(), 0, text);
  return table.render();
}

}  // namespace

// When the hook refuses, `outs` keeps what it held and the status is still 0.
int handleVersion(std::string& outs) {
  if (!context.hooks.trigger("pre-version-command")) return 0;

  const int width = context.getWidth();
  const bool color =
      context.colorOn();
  // A default Color adds no escape codes, so the same lines below serve plain output.
  const Color bold = color ? Color("bold") : Color();

  std::string out = "\n";
  out += bold.colorize(PACKAGE) + " " + bold.colorize(VERSION) + " built for linux-ncurses\n";
  out += std::string(kCopyright) + "\n";
  out += paragraph(kLicence, width);
  out += paragraph(kDocumentation, width);
  // The last paragraph already ends its line; this adds an empty one after it.
  out += "\n";

  outs = out;
  context.hooks.trigger("post-version-command");
  return 0;
}
