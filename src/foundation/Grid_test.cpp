#include "Grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GridTest, SparseCellsAreReachableByRowAndByColumn) {
  Grid grid;
  EXPECT_EQ(0u, grid.width());
  EXPECT_EQ(0u, grid.height());
  EXPECT_EQ(nullptr, grid.byRow(0, 0));

  grid.add(2, 3, std::string("far"));
  grid.add(0, 1, 7);
  EXPECT_EQ(4u, grid.width());
  EXPECT_EQ(3u, grid.height());

  ASSERT_NE(nullptr, grid.byRow(2, 3));
  EXPECT_EQ(grid.byRow(2, 3), grid.byColumn(2, 3));
  EXPECT_EQ("far", static_cast<std::string>(*grid.byRow(2, 3)));
  EXPECT_EQ(grid.byRow(0, 1), grid.byColumn(0, 1));

  // Skipped rows and columns, cells never set, and places past the end.
  EXPECT_EQ(nullptr, grid.byRow(1, 0));
  EXPECT_EQ(nullptr, grid.byColumn(1, 0));
  EXPECT_EQ(nullptr, grid.byRow(2, 0));
  EXPECT_EQ(nullptr, grid.byColumn(0, 3));
  EXPECT_EQ(nullptr, grid.byRow(0, 9));
  EXPECT_EQ(nullptr, grid.byRow(9, 0));
  EXPECT_EQ(nullptr, grid.byColumn(0, 9));
}

TEST(GridTest, AddingTwiceReplacesTheCellInBothIndexes) {
  Grid grid;
  grid.add(1, 1, std::string("old"));
  grid.add(1, 1, 'x');
  ASSERT_NE(nullptr, grid.byColumn(1, 1));
  EXPECT_EQ(Grid::Cell::CELL_CHAR, grid.byColumn(1, 1)->type());
  EXPECT_EQ(grid.byRow(1, 1), grid.byColumn(1, 1));

  grid.add(0, 0, "literal");
  EXPECT_EQ(Grid::Cell::CELL_STRING, grid.byRow(0, 0)->type());
}

TEST(GridTest, CellsStayPutWhileTheGridGrows) {
  Grid grid;
  grid.add(0, 0, std::string("first, and longer than a short string"));
  const Grid::Cell* first = grid.byRow(0, 0);
  for (unsigned int row = 1; row < 5000; ++row)
    for (unsigned int col = 0; col < 3; ++col) grid.add(row, col, static_cast<int>(row * 3 + col));

  EXPECT_EQ(first, grid.byRow(0, 0));
  EXPECT_EQ("first, and longer than a short string", first->text());
  EXPECT_EQ(4999 * 3 + 2, static_cast<int>(*grid.byColumn(4999, 2)));
  EXPECT_EQ(3u, grid.width());
  EXPECT_EQ(5000u, grid.height());
}

// The texts a grid keeps for its cells: set again longer, shorter, empty
// and back, across many blocks, one far longer than a block, each cell
// keeps exactly its latest text and its width.
TEST(GridTest, TextsSetAgainAndAcrossBlocksStayExact) {
  Grid grid;
  struct {
    unsigned int row;
    std::string text;
  } steps[] = {
      {0, "short"}, {0, "a longer text than before"}, {0, "tiny"}, {0, ""},
      {0, "back again"}, {1, std::string(3 << 20, 'x') + "\nend"}, {2, "after the long one"},
      {1, "now short"}, {0, "äöü"},
  };
  std::vector<std::string> expected(3);
  for (const auto& step : steps) {
    grid.add(step.row, 0, step.text);
    expected[step.row] = step.text;
    for (unsigned int row = 0; row < expected.size(); ++row) {
      const Grid::Cell* cell = grid.byRow(row, 0);
      if (!cell) continue;
      EXPECT_EQ(expected[row], cell->text()) << row;
      EXPECT_EQ(expected[row], static_cast<std::string>(*cell)) << row;
    }
  }
  EXPECT_EQ(3, grid.byRow(0, 0)->width());
  EXPECT_FALSE(grid.byRow(0, 0)->multiLine());

  // Enough texts to fill many blocks; the first ones stay where they were.
  for (unsigned int row = 3; row < 60000; ++row)
    grid.add(row, 1, "text of row " + std::to_string(row));
  for (unsigned int row = 3; row < 60000; row += 997)
    EXPECT_EQ("text of row " + std::to_string(row), grid.byRow(row, 1)->text());
  EXPECT_EQ("after the long one", grid.byRow(2, 0)->text());
}

TEST(GridTest, ColumnsAddedAfterManyRowsKeepEveryCellInPlace) {
  Grid grid;
  std::vector<const Grid::Cell*> made;
  for (unsigned int row = 0; row < 300; ++row)
    for (unsigned int col = 0; col < 2; ++col)
      made.push_back(&grid.add(row, col, static_cast<int>(row * 2 + col)));

  // Wider than any room kept so far, in a row in the middle.
  const Grid::Cell& far = grid.add(150, 20, std::string("far"));
  EXPECT_EQ(&far, grid.byRow(150, 20));
  EXPECT_EQ(21u, grid.width());
  EXPECT_EQ(300u, grid.height());
  for (unsigned int row = 0; row < 300; ++row) {
    for (unsigned int col = 0; col < 2; ++col) {
      ASSERT_EQ(made[row * 2 + col], grid.byRow(row, col)) << row << "," << col;
      EXPECT_EQ(made[row * 2 + col], grid.byColumn(row, col));
      EXPECT_EQ(static_cast<int>(row * 2 + col), static_cast<int>(*grid.byRow(row, col)));
    }
    EXPECT_EQ(nullptr, grid.byRow(row, 10));
  }
  EXPECT_EQ(nullptr, grid.byRow(149, 20));

  // A row far below the last one leaves the rows between empty.
  grid.add(5000, 1, 'x');
  EXPECT_EQ(5001u, grid.height());
  EXPECT_EQ(nullptr, grid.byRow(4999, 1));
  EXPECT_EQ(made[299 * 2], grid.byRow(299, 0));
}

TEST(GridTest, ReservedRoomChangesNothingButWhereCellsGo) {
  Grid grid;
  grid.reserve(1000, 3);
  EXPECT_EQ(0u, grid.width());
  EXPECT_EQ(0u, grid.height());
  EXPECT_EQ(nullptr, grid.byRow(0, 0));
  for (unsigned int row = 0; row < 1000; ++row)
    for (unsigned int col = 0; col < 3; ++col) grid.add(row, col, static_cast<int>(row * 3 + col));

  // More columns than there is room for, after the cells: all stay put.
  grid.reserve(2000, 12);
  EXPECT_EQ(3u, grid.width());
  EXPECT_EQ(1000u, grid.height());
  grid.add(1500, 11, 'z');
  for (unsigned int row = 0; row < 1000; ++row)
    for (unsigned int col = 0; col < 3; ++col)
      ASSERT_EQ(static_cast<int>(row * 3 + col), static_cast<int>(*grid.byRow(row, col)));
  EXPECT_EQ('z', static_cast<char>(*grid.byColumn(1500, 11)));
  EXPECT_EQ(12u, grid.width());
  EXPECT_EQ(1501u, grid.height());
}

TEST(GridTest, TextCellsKnowTheirWidthOnScreen) {
  struct Case {
    const char* text;
    int width;
    bool multiLine;
  } cases[] = {
      {"", 0, false},
      {"abc", 3, false},
      {"äöü", 3, false},
      {"exactly8", 8, false},
      {"a longer text of plain ASCII", 28, false},
      {"Größe über 8 Bytes: ∑ €", 23, false},
      {"日本語のテキスト and more", 17, false},
      {"ab\ncdef", 4, true},
      {"first line ist länger\nkurz", 21, true},
      {"twelve bytes\n", 12, true},
      {"\n", 0, true},
      {"12345678\n123456789ä", 10, true},
  };
  for (const Case& c : cases) {
    Grid grid;
    const Grid::Cell& cell = grid.add(0, 0, std::string(c.text));
    EXPECT_EQ(c.width, cell.width()) << c.text;
    EXPECT_EQ(c.multiLine, cell.multiLine()) << c.text;
    EXPECT_EQ(c.width, Grid::Cell(std::string(c.text)).width()) << c.text;
  }
}

TEST(GridTest, CellConversions) {
  Grid::Cell yes(true), star('*'), zero('0'), nul('\0'), n(65), f(2.75f), d(-3.5),
      text(std::string("42abc")), empty(std::string(""));

  EXPECT_TRUE(static_cast<bool>(yes));
  EXPECT_EQ('Y', static_cast<char>(yes));
  EXPECT_EQ("true", static_cast<std::string>(yes));

  EXPECT_TRUE(static_cast<bool>(star));
  EXPECT_FALSE(static_cast<bool>(zero));
  EXPECT_EQ(42, static_cast<int>(star));
  EXPECT_EQ("*", static_cast<std::string>(star));
  EXPECT_EQ("", static_cast<std::string>(nul));

  EXPECT_EQ('A', static_cast<char>(n));
  EXPECT_EQ("65", static_cast<std::string>(n));

  EXPECT_EQ(2, static_cast<int>(f));
  EXPECT_EQ("2.750000", static_cast<std::string>(f));
  EXPECT_EQ(-3, static_cast<int>(d));
  EXPECT_DOUBLE_EQ(-3.5, static_cast<double>(d));
  EXPECT_EQ("-3.500000", static_cast<std::string>(d));

  EXPECT_TRUE(static_cast<bool>(text));
  EXPECT_FALSE(static_cast<bool>(empty));
  EXPECT_EQ('4', static_cast<char>(text));
  EXPECT_EQ(42, static_cast<int>(text));
  EXPECT_DOUBLE_EQ(42.0, static_cast<double>(text));
}

TEST(GridTest, EqualityComparesThisCellsMember) {
  Grid::Cell a(std::string("same")), b(std::string("same")), c(std::string("other")),
      i(3), j(3);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a != c);
  EXPECT_TRUE(i == j);
  EXPECT_FALSE(i != j);

  // The types are not compared: a text cell holds no int, so its int member
  // differs from 3, while a char cell compares only its char.
  EXPECT_TRUE(i != a);

  // A member that the other cell never set reads as zero, whatever the
  // other cell holds in its own.
  const Grid::Cell zeroInt(0), zeroDouble(0.0), nonzeroDouble(2.5), yes(true), no(false),
      nul('\0'), letter('x'), text(std::string("x")), none{std::string()};
  const struct {
    const char* name;
    const Grid::Cell& left;
    const Grid::Cell& right;
    bool equal;
  } cases[] = {
      {"int 0 to a double", zeroInt, nonzeroDouble, true},
      {"int 3 to a double", i, nonzeroDouble, false},
      {"double 0 to an int", zeroDouble, i, true},
      {"double to a double", nonzeroDouble, nonzeroDouble, true},
      {"false to true of a char", no, letter, true},
      {"true to a bool", yes, yes, true},
      {"true to an int", yes, i, false},
      {"nul to a text", nul, text, true},
      {"a char to a text", letter, text, false},
      {"an empty text to an int", none, i, true},
      {"a text to a char", text, letter, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.equal, c.left == c.right) << c.name;
}

}  // namespace
