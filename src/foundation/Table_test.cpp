#include "Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Ambient.h"
#include "testutil.h"
#include "text.h"

namespace {

const std::string ESC = "\033";

// A table of labelled columns and rows of text cells.
Table& fill(Table& t, const std::vector<std::string>& labels,
            const std::vector<std::vector<std::string>>& rows) {
  for (const std::string& label : labels) t.addColumn(label);
  for (const auto& cells : rows) {
    int row = t.addRow();
    for (size_t col = 0; col < cells.size(); ++col) t.addCell(row, col, cells[col]);
  }
  return t;
}

TEST(TableRenderTest, HeaderOnly) {
  Table plain;
  fill(plain, {"ID", "Description"}, {});
  EXPECT_EQ("ID Description\n", plain.render());

  Table dashed;
  fill(dashed, {"ID", "Description"}, {});
  dashed.setTableDashedUnderline();
  EXPECT_EQ("ID Description\n-- -----------\n", dashed.render());

  // An empty label is a blank column one character wide; blank labels give
  // an empty first line.
  Table empty;
  fill(empty, {"", "B"}, {{"x", "y"}});
  EXPECT_EQ("  B\nx y\n", empty.render());

  Table blanks;
  fill(blanks, {" "}, {{"text"}});
  EXPECT_EQ("\ntext\n", blanks.render());
}

TEST(TableRenderTest, FlexibleColumnTakesTheRoomLeft) {
  auto make = [](Table& t, int width) {
    fill(t, {"Flex", "Fix", "Min"}, {{"abcde fghij klmno pqrst uvwxyz", "12345", "xyz"}});
    t.setColumnWidth(0, Table::flexible);
    t.setColumnWidth(1, 5);
    t.setTableWidth(width);
  };

  // The others need 10 of the 20 columns, so the flexible one gets 10.
  Table narrow;
  make(narrow, 20);
  EXPECT_EQ(
      "Flex       Fix   Min\n"
      "abcde      12345 xyz\n"
      "fghij\n"
      "klmno\n"
      "pqrst\n"
      "uvwxyz\n",
      narrow.render());

  // Room to spare: every column keeps its ideal width, none grows.
  Table wide;
  make(wide, 50);
  EXPECT_EQ(
      "Flex" + std::string(27, ' ') + "Fix   Min\n" +
          "abcde fghij klmno pqrst uvwxyz 12345 xyz\n",
      wide.render());
}

TEST(TableRenderTest, FlexibleColumnsShareTheRoomAndTheLastTakesTheRemainder) {
  Table t;
  fill(t, {"A", "B"}, {{"abcdef", "wxyz"}});
  t.setColumnWidth(0, Table::flexible);
  t.setColumnWidth(1, Table::flexible);
  t.setTableWidth(8);  // 7 of room besides the gap: 3 and 4
  EXPECT_EQ("A   B\nab- wxyz\ncd-\nef\n", t.render());

  // One column of room cannot be shared by two: the width is dropped.
  Table tight;
  fill(tight, {"A", "B"}, {{"abcdef", "wxyz"}});
  tight.setColumnWidth(0, Table::flexible);
  tight.setColumnWidth(1, Table::flexible);
  tight.setTableWidth(2);
  EXPECT_EQ("A      B\nabcdef wxyz\n", tight.render());
}

TEST(TableRenderTest, TooWideTableDropsItsWidthForGood) {
  Table t;
  fill(t, {"F", "abcdefghijkl"}, {{"a", "b"}});
  t.setColumnWidth(0, 12);
  t.setTableWidth(20);  // 12 + 1 + 12 = 25 columns needed
  EXPECT_EQ("F            abcdefghijkl\na            b\n", t.render());

  // Narrowed to fit the old width, the table still has none: a flexible
  // column keeps its natural width instead of the 4 columns left of 20.
  t.setColumnWidth(0, 2);
  int col = t.addColumn("Notes");
  t.setColumnWidth(col, Table::flexible);
  t.addCell(0, col, std::string("no wrapping here"));
  EXPECT_EQ(
      "F  abcdefghijkl Notes\n"
      "a  b            no wrapping here\n",
      t.render());
}

TEST(TableRenderTest, JustificationAndPadding) {
  Table t;
  fill(t, {"R", "C", "L"}, {{"ab", "ab", "end"}, {"abcde", "abc", "x"}});
  t.setColumnWidth(0, 5);
  t.setColumnWidth(1, 5);
  t.setColumnJustification(0, Table::right);
  t.setColumnJustification(1, Table::center);
  EXPECT_EQ(
      "R     C     L\n"
      "   ab  ab   end\n"
      "abcde  abc  x\n",
      t.render());

  Table padded;
  fill(padded, {"A", "B"}, {{"x", "y"}});
  padded.setColumnPadding(0, 2);
  padded.setTableIntraPadding(3);
  EXPECT_EQ("  A     B\n  x     y\n", padded.render());
}

TEST(TableRenderTest, MultiLineCellsFillTheOtherColumnsWithBlanks) {
  Table t;
  fill(t, {"a", "b", "c"}, {{"1", "p\nqq", "z"}, {"2", "r", "s"}});
  EXPECT_EQ(
      "a b  c\n"
      "1 p  z\n"
      "  qq\n"
      "2 r  s\n",
      t.render());
}

TEST(TableRenderTest, RowAndLineLimits) {
  auto make = [](Table& t) {
    fill(t, {"N"}, {{"c"}, {"a"}, {"d"}, {"b"}});
    t.setTableDashedUnderline();
    t.sortOn(0, Table::ascendingCharacter);
  };
  struct Case {
    int maxrows, maxlines;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, "N\n-\na\nb\nc\nd\n"},
      {2, 0, "N\n-\na\nb\n"},      // the first rows of the order
      {9, 0, "N\n-\na\nb\nc\nd\n"},
      {-1, 0, "N\n-\n"},
      {0, 3, "N\n-\na\n"},         // the header lines count
      {0, 1, "N\n-\na\n"},         // the first data line is always shown
      {0, -1, "N\n-\na\n"},
      {3, 4, "N\n-\na\nb\n"},
  };
  for (const Case& c : cases) {
    Table t;
    make(t);
    EXPECT_EQ(c.expected, t.render(c.maxrows, c.maxlines)) << c.maxrows << " " << c.maxlines;
  }
}

TEST(TableRenderTest, TrailingBlanksAreDroppedOnlyAtTheEndOfALine) {
  // A text's own blanks stay inside a line; at its end they go, with the
  // blanks of the empty cells after it.  A coloured line keeps them all.
  Table t;
  fill(t, {"A", "B", "C"}, {{"x  ", "", ""}, {"a b ", "y ", ""}, {"", "", "z"}, {"  ", "", ""}});
  EXPECT_EQ(
      "A    B  C\n"
      "x\n"
      "a b  y\n"
      "        z\n"
      "\n",
      t.render());

  Table coloured;
  fill(coloured, {"A", "B"}, {{"x ", ""}});
  coloured.setRowColor(0, Color(std::string("red")));
  EXPECT_EQ("A  B\n" + ESC + "[31mx  " + ESC + "[0m" + ESC + "[31m " + ESC + "[0m\n",
            coloured.render());
}

TEST(TableRenderTest, WrappedCellsOfDifferentHeightsRowAfterRow) {
  // Each row's lines come from its own cells, whatever the rows before
  // held: a tall cell in the first column, then short ones.
  Table t;
  fill(t, {"K", "Text"},
       {{"p\nq\nr", "one two three four"}, {"s", "five"}, {"t\nu\nv\nw", "six seven eight"}});
  t.setColumnWidth(1, 9);
  EXPECT_EQ(
      "K Text\n"
      "p one two\n"
      "q three\n"
      "r four\n"
      "s five\n"
      "t six seven\n"
      "u eight\n"
      "v\n"
      "w\n",
      t.render());
}

TEST(TableRenderTest, WrappedCellHasTheLinesOfWrapText) {
  // Line feeds, an empty line, a word longer than the column, a UTF-8
  // character and a text that ends on a line feed.
  const std::string text =
      "The quick brown fox \xc3\xa9\xc3\xa9 jumps\nover the\n\nlazydogwithaverylongname and more\n";
  for (int width = 1; width <= 12; ++width) {
    Table t;
    fill(t, {"T"}, {{text}});
    t.setColumnWidth(0, width);
    std::vector<std::string> lines;
    wrapText(lines, text, width);
    std::string expected = "T\n";
    for (const std::string& line : lines) expected += line + "\n";
    EXPECT_EQ(expected, t.render()) << "width " << width;
  }
}

TEST(TableRenderTest, RowOfEmptyCellsTakesAnUncountedEmptyLine) {
  Table t;
  fill(t, {"A", "B"}, {{"", ""}, {"x"}, {"y"}});
  t.addRow();  // no cells at all
  EXPECT_EQ("A B\n\nx\ny\n\n", t.render());
  EXPECT_EQ("A B\n\nx\n", t.render(0, 2));
}

TEST(TableRenderTest, AlternateColourFollowsTheRenderedPosition) {
  Table t;
  fill(t, {"L"}, {{"c"}, {"a"}, {"d"}, {"b"}});
  t.sortOn(0, Table::ascendingCharacter);
  t.setTableAlternateColor(Color(std::string("on red")));
  EXPECT_EQ("L\na\n" + ESC + "[41mb" + ESC + "[0m\nc\n" + ESC + "[41md" + ESC + "[0m\n",
            t.render());
}

TEST(TableRenderTest, RowCellAndHeaderColours) {
  Table t;
  fill(t, {"A", "B"}, {{"x", "y"}, {"z", "w"}});
  t.setColumnUnderline(0);
  t.setColumnUnderline(1);
  t.setRowColor(0, Color(std::string("red")));
  t.setCellColor(0, 1, Color(std::string("on blue")));
  t.setRowColor(1, Color(std::string("green")));
  t.setRowColor(1, Color(std::string("bold")));  // a later colour replaces the first

  // The header's gap stays uncoloured; a cell's gap takes the cell's colour.
  EXPECT_EQ(ESC + "[4mA" + ESC + "[0m " + ESC + "[4mB" + ESC + "[0m\n" +
                ESC + "[31mx " + ESC + "[0m" + ESC + "[31;44my" + ESC + "[0m\n" +
                ESC + "[1mz " + ESC + "[0m" + ESC + "[1mw" + ESC + "[0m\n",
            t.render());

  // A cell colour alone, over the alternate colour of the second row.
  Table alt;
  fill(alt, {"A"}, {{"p"}, {"q"}});
  alt.setTableAlternateColor(Color(std::string("on white")));
  alt.setCellColor(1, 0, Color(std::string("red")));
  EXPECT_EQ("A\np\n" + ESC + "[31;47mq" + ESC + "[0m\n", alt.render());
}

TEST(TableRenderTest, CommifiedCellsAreMeasuredAsShown) {
  Table t;
  fill(t, {"N", "Next"}, {});
  t.setColumnCommify(0);
  int row = t.addRow();
  t.addCell(row, 0, 1234567);
  t.addCell(row, 1, std::string("z"));
  row = t.addRow();
  t.addCell(row, 0, std::string("12345.678"));
  t.addCell(row, 1, std::string("y"));
  // Uncommified they would take 7 and 9 columns.
  EXPECT_EQ(
      "N          Next\n"
      "1,234,567  z\n"
      "12,345.678 y\n",
      t.render());
}

TEST(TableRenderTest, NumbersAndCharacters) {
  Table t;
  fill(t, {"i", "f", "d", "c"}, {});
  int row = t.addRow();
  t.addCell(row, 0, -42);
  t.addCell(row, 1, 2.5f);
  t.addCell(row, 2, 0.125);
  t.addCell(row, 3, '*');
  EXPECT_EQ("i   f    d        c\n-42 2.50 0.125000 *\n", t.render());
  EXPECT_EQ("*", t.getCell(row, 3));
  EXPECT_EQ("", t.getCell(row + 5, 0));
}

TEST(TableRenderTest, UTF8TextLinesUpByCharacters) {
  Table t;
  fill(t, {"Größe", "Wert"}, {{"abcdefg", "1"}, {"äöü", "2"}});
  t.setColumnJustification(0, Table::right);
  EXPECT_EQ(
      "Größe   Wert\n"
      "abcdefg 1\n"
      "    äöü 2\n",
      t.render());

  // Text that does not fit is still cut at byte positions.
  Table narrow;
  fill(narrow, {"W", "X"}, {{"äöüß", "x"}});
  narrow.setColumnWidth(0, 3);
  EXPECT_EQ("W   X\nä-  x\nöüß\n", narrow.render());
}

// ---------------------------------------------------------------------------
// Row order.  Column 0 of every table names the row; the rendered names come
// back in order, separated by blanks.  A null cell is never added.

struct Key {
  int column;
  Table::order order;
};

std::string sortedNames(const std::vector<std::vector<const char*>>& rows,
                        const std::vector<Key>& keys, const std::string& dateFormat = "",
                        const std::string& dueDateFormat = "m/d/Y") {
  Table t;
  for (size_t col = 0; col < rows[0].size(); ++col) t.addColumn("c" + std::to_string(col));
  for (const auto& cells : rows) {
    int row = t.addRow();
    for (size_t col = 0; col < cells.size(); ++col)
      if (cells[col]) t.addCell(row, col, std::string(cells[col]));
  }
  for (const Key& key : keys) t.sortOn(key.column, key.order);
  t.setDateFormat(dateFormat);
  t.setDueDateFormat(dueDateFormat);

  std::istringstream lines(t.render());
  std::string line, names;
  std::getline(lines, line);  // header
  while (std::getline(lines, line)) {
    if (!names.empty()) names += ' ';
    names += line.substr(0, line.find(' '));
  }
  return names;
}

class TableSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings().set("dateformat", "m/d/Y");
    settings().set("dateformat.report", "");
  }
  void TearDown() override {
    settings().clear();
  }
  ScopedTZ tz{"UTC"};
};

TEST_F(TableSortTest, WithoutKeysRowsKeepTheirOrder) {
  EXPECT_EQ("c a b", sortedNames({{"c"}, {"a"}, {"b"}}, {}));
}

TEST_F(TableSortTest, NumericAndCharacterOrders) {
  const std::vector<std::vector<const char*>> rows = {{"ten", "10"}, {"nine", "9"}, {"hundred", "100"}};
  EXPECT_EQ("nine ten hundred", sortedNames(rows, {{1, Table::ascendingNumeric}}));
  EXPECT_EQ("hundred ten nine", sortedNames(rows, {{1, Table::descendingNumeric}}));
  EXPECT_EQ("ten hundred nine", sortedNames(rows, {{1, Table::ascendingCharacter}}));
  EXPECT_EQ("nine hundred ten", sortedNames(rows, {{1, Table::descendingCharacter}}));

  // Equal rows keep the order in which they were added.
  EXPECT_EQ("b d a c", sortedNames({{"a", "y"}, {"b", "x"}, {"c", "y"}, {"d", "x"}},
                                   {{1, Table::ascendingCharacter}}));
}

TEST_F(TableSortTest, MissingCellsFirstInAscendingOrdersButDueDate) {
  const std::vector<std::vector<const char*>> rows = {{"five", "5"}, {"none", nullptr}, {"seven", "7"}};
  EXPECT_EQ("none five seven", sortedNames(rows, {{1, Table::ascendingNumeric}}));
  EXPECT_EQ("none five seven", sortedNames(rows, {{1, Table::ascendingCharacter}}));
  EXPECT_EQ("seven five none", sortedNames(rows, {{1, Table::descendingNumeric}}));
  EXPECT_EQ("seven five none", sortedNames(rows, {{1, Table::descendingCharacter}}));

  const std::vector<std::vector<const char*>> due = {{"late", "2/1/2020"}, {"none", nullptr}, {"early", "1/1/2020"}};
  EXPECT_EQ("early late none", sortedNames(due, {{1, Table::ascendingDueDate}}));
  EXPECT_EQ("late early none", sortedNames(due, {{1, Table::descendingDueDate}}));
}

TEST_F(TableSortTest, PriorityOrders) {
  const std::vector<std::vector<const char*>> rows = {
      {"m", "M"}, {"e", ""}, {"h", "H"}, {"l", "L"}};
  EXPECT_EQ("e l m h", sortedNames(rows, {{1, Table::ascendingPriority}}));
  EXPECT_EQ("h m l e", sortedNames(rows, {{1, Table::descendingPriority}}));
}

TEST_F(TableSortTest, PriorityThenDueDate) {
  const std::vector<std::vector<const char*>> rows = {
      {"l", "L", "2/1/2020"},   {"hnone", "H", nullptr}, {"hmar", "H", "3/1/2020"},
      {"hjan", "H", "1/1/2020"}, {"e", "", "1/5/2020"},  {"m", "M", "1/1/2020"},
      {"hempty", "H", ""},
  };
  EXPECT_EQ("hjan hmar hempty hnone m l e",
            sortedNames(rows, {{1, Table::descendingPriority}, {2, Table::ascendingDueDate}}));
}

TEST_F(TableSortTest, UnknownPrioritiesSortSoundly) {
  // "X" ranks with nothing, so it counts as equal to every other priority:
  // the comparison is no strict weak order, which a quicksort cannot take.
  const char* priorities[] = {"H", "X", "", "M", "L", "X", "H", "?"};
  std::vector<std::string> names, texts;
  Table t;
  t.addColumn("name");
  t.addColumn("pri");
  for (int i = 0; i < 3000; ++i) {
    int row = t.addRow();
    names.push_back("r" + std::to_string(i));
    texts.push_back(priorities[(i * 7 + i / 5) % 8]);
    t.addCell(row, 0, names.back());
    t.addCell(row, 1, texts.back());
  }
  t.sortOn(1, Table::ascendingPriority);
  t.sortOn(0, Table::ascendingCharacter);

  std::istringstream lines(t.render());
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> seen;
  bool nonEmptySeen = false;
  while (std::getline(lines, line)) {
    std::string name = line.substr(0, line.find(' '));
    int index = std::atoi(name.c_str() + 1);
    bool empty = texts[index].empty();
    EXPECT_FALSE(empty && nonEmptySeen) << "an empty priority after a set one: " << name;
    nonEmptySeen = nonEmptySeen || !empty;
    seen.push_back(name);
  }
  std::sort(seen.begin(), seen.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, seen);
}

TEST_F(TableSortTest, ManyRowsByFourKeysInTheirDefinedOrder) {
  // Priority descending, then text ascending, then period ascending, then
  // number descending, over rows with empty and missing cells, against the
  // rules written out here.  Equal rows keep the order they were added in.
  struct Row {
    std::string name;
    const char* cells[4];
  };
  const char* priorities[] = {"H", "M", "L", "", nullptr};
  const char* texts[] = {"b", "a", "c", "", nullptr, "ab"};
  const char* periods[] = {"1d", "2d", "1w", "", nullptr, "3h"};
  const char* numbers[] = {"10", "9", "100", "", nullptr, "-1"};
  std::vector<Row> rows;
  unsigned seed = 7;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 2000; ++i)
    rows.push_back({"r" + std::to_string(i),
                    {priorities[next(5)], texts[next(6)], periods[next(6)], numbers[next(6)]}});

  Table t;
  t.addColumn("name");
  for (int col = 1; col <= 4; ++col) t.addColumn("c" + std::to_string(col));
  for (const Row& r : rows) {
    int row = t.addRow();
    t.addCell(row, 0, r.name);
    for (int col = 0; col < 4; ++col)
      if (r.cells[col]) t.addCell(row, col + 1, std::string(r.cells[col]));
  }
  t.sortOn(1, Table::descendingPriority);
  t.sortOn(2, Table::ascendingCharacter);
  t.sortOn(3, Table::ascendingPeriod);
  t.sortOn(4, Table::descendingNumeric);

  // Each key as a number, smaller first: missing cells take the ends the
  // orders give them, empty texts the places of their orders.
  auto priority = [](const char* p) {  // descending: H M L, then empty, then missing
    if (!p) return 5;
    const std::string s = p;
    return s == "H" ? 1 : s == "M" ? 2 : s == "L" ? 3 : 4;
  };
  auto seconds = [](const std::string& p) {
    return p == "3h" ? 3 * 3600 : p == "1d" ? 86400 : p == "2d" ? 2 * 86400 : 7 * 86400;
  };
  auto before = [&](const Row& a, const Row& b) {
    if (priority(a.cells[0]) != priority(b.cells[0]))
      return priority(a.cells[0]) < priority(b.cells[0]);
    // Text ascending: missing first, then byte order (the empty text first).
    if (!a.cells[1] || !b.cells[1]) {
      if (!a.cells[1] != !b.cells[1]) return !a.cells[1];
    } else if (std::string(a.cells[1]) != b.cells[1]) {
      return std::string(a.cells[1]) < b.cells[1];
    }
    // Period ascending: missing first, then empty, then the shorter span.
    auto periodRank = [&](const char* p) { return !p ? -2 : !*p ? -1 : seconds(p); };
    if (periodRank(a.cells[2]) != periodRank(b.cells[2]))
      return periodRank(a.cells[2]) < periodRank(b.cells[2]);
    // Number descending: missing last; the empty text reads as 0.
    auto numberRank = [&](const char* n) { return !n ? 1e9 : -std::atof(n); };
    return numberRank(a.cells[3]) < numberRank(b.cells[3]);
  };
  std::vector<Row> expected = rows;
  std::stable_sort(expected.begin(), expected.end(), before);

  std::istringstream lines(t.render());
  std::string line;
  std::getline(lines, line);
  size_t i = 0;
  while (std::getline(lines, line)) {
    ASSERT_LT(i, expected.size());
    ASSERT_EQ(expected[i].name, line.substr(0, line.find(' '))) << "at position " << i;
    ++i;
  }
  EXPECT_EQ(expected.size(), i);
}

TEST_F(TableSortTest, DateOrders) {
  const std::vector<std::vector<const char*>> rows = {
      {"y2020", "2020-03-01"}, {"empty", ""}, {"y2019", "2019-12-31"}};
  EXPECT_EQ("empty y2019 y2020", sortedNames(rows, {{1, Table::ascendingDate}}, "Y-M-D"));
  EXPECT_EQ("y2020 y2019 empty", sortedNames(rows, {{1, Table::descendingDate}}, "Y-M-D"));
}

TEST_F(TableSortTest, DueDatesReadByTheirOwnFormat) {
  const std::vector<std::vector<const char*>> rows = {{"first", "01/02/2020"}, {"second", "02/01/2020"}};
  EXPECT_EQ("second first", sortedNames(rows, {{1, Table::ascendingDueDate}}, "m/d/Y", "D/M/Y"));
  EXPECT_EQ("first second", sortedNames(rows, {{1, Table::ascendingDueDate}}, "D/M/Y", "m/d/Y"));
  // The comparison of cells reads them the same way: two texts of one date
  // send the key there.
  const std::vector<std::vector<const char*>> twice = {
      {"first", "01/02/2020"}, {"second", "02/01/2020"}, {"third", "1/2/2020"}};
  EXPECT_EQ("second first third",
            sortedNames(twice, {{1, Table::descendingDueDate}}, "D/M/Y", "m/d/Y"));
  // The table reads no setting, and adds none.
  const size_t before = settings().size();
  sortedNames(rows, {{1, Table::ascendingDueDate}}, "", "D/M/Y");
  EXPECT_EQ(before, settings().size());
}

TEST_F(TableSortTest, PeriodOrders) {
  const std::vector<std::vector<const char*>> rows = {{"day", "1d"}, {"week", "1w"}, {"empty", ""}};
  EXPECT_EQ("empty week day", sortedNames(rows, {{1, Table::descendingPeriod}}));
  EXPECT_EQ("empty day week", sortedNames(rows, {{1, Table::ascendingPeriod}}));

  // Equal spans written differently go to the next key; different spans are
  // decided by the span alone.
  const std::vector<std::vector<const char*>> tied = {
      {"a", "2d", "z"}, {"b", "2 days", "a"}, {"c", "1d", "z"}, {"d", "-1d", "z"}};
  EXPECT_EQ("d c b a", sortedNames(tied, {{1, Table::ascendingPeriod}, {2, Table::ascendingCharacter}}));
  EXPECT_EQ("b a c d", sortedNames(tied, {{1, Table::descendingPeriod}, {2, Table::ascendingCharacter}}));
}

TEST_F(TableSortTest, EveryOrderPlacesMissingAndEmptyCells) {
  // Row m has no cell, row e an empty one, and a's value goes before b's.
  struct Case {
    Table::order order;
    const char* a;
    const char* b;
    const char* expected;
  } cases[] = {
      {Table::ascendingNumeric, "1", "2", "m e a b"},
      {Table::descendingNumeric, "1", "2", "b a e m"},
      {Table::ascendingCharacter, "1", "2", "m e a b"},
      {Table::descendingCharacter, "1", "2", "b a e m"},
      {Table::ascendingPriority, "L", "H", "m e a b"},
      {Table::descendingPriority, "L", "H", "b a e m"},
      {Table::ascendingDate, "1/1/2020", "2/1/2020", "m e a b"},
      {Table::descendingDate, "1/1/2020", "2/1/2020", "b a e m"},
      {Table::ascendingDueDate, "1/1/2020", "2/1/2020", "a b e m"},
      {Table::descendingDueDate, "1/1/2020", "2/1/2020", "b a e m"},
      {Table::ascendingPeriod, "1d", "1w", "m e a b"},
      {Table::descendingPeriod, "1d", "1w", "e b a m"},
  };
  for (const Case& c : cases) {
    const std::vector<std::vector<const char*>> rows = {
        {"b", c.b}, {"m", nullptr}, {"a", c.a}, {"e", ""}};
    EXPECT_EQ(c.expected, sortedNames(rows, {{1, c.order}}, "m/d/Y")) << "order " << c.order;
  }
}

TEST_F(TableSortTest, TwoTextsOfOneValueEndTheComparison) {
  // Same date or number written two ways: neither row goes first, and the
  // next key is not asked, so the rows keep the order they were added in.
  const std::vector<std::vector<const char*>> dates = {
      {"x1", "1/2/2020", "b"}, {"x2", "01/02/2020", "a"}, {"x0", "1/1/2020", "c"}};
  EXPECT_EQ("x0 x1 x2", sortedNames(dates, {{1, Table::ascendingDate}, {2, Table::ascendingCharacter}},
                                    "m/d/Y"));
  EXPECT_EQ("x1 x2 x0", sortedNames(dates, {{1, Table::descendingDueDate}, {2, Table::ascendingCharacter}}));

  const std::vector<std::vector<const char*>> numbers = {
      {"n1", "1", "b"}, {"n2", "1.0", "a"}, {"n3", "1", "a"}};
  // n1 and n3 are the same text, so the next key orders them; n2 ties with both.
  EXPECT_EQ("n1 n2 n3", sortedNames(numbers, {{1, Table::ascendingNumeric}, {2, Table::ascendingCharacter}}));
}

TEST_F(TableSortTest, UnreadableDateFailsTheRender) {
  Table t;
  fill(t, {"when"}, {{"2020-01-01"}, {"soon-ish"}});
  t.setDateFormat("Y-M-D");
  t.sortOn(0, Table::ascendingDate);
  EXPECT_THROW(t.render(), std::string);

  Table p;
  fill(p, {"span"}, {{"1d"}, {"forever"}});
  p.sortOn(0, Table::ascendingPeriod);
  EXPECT_THROW(p.render(), std::string);

  // A single row is never compared, so nothing is read.
  Table one;
  fill(one, {"when"}, {{"soon-ish"}});
  one.sortOn(0, Table::ascendingDate);
  EXPECT_EQ("when\nsoon-ish\n", one.render());
}

}  // namespace
