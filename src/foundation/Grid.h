// A sparse store of typed cells, indexed both by row and by column, behind
// the table renderer.  A row or column that was skipped when a later one was
// added has a null entry in its index; a cell that was never set is null.
#ifndef PLOVIK_GRID_H
#define PLOVIK_GRID_H

#include <deque>
#include <string>
#include <vector>

class Grid {
 public:
  class Cell {
   public:
    enum cellType {
      CELL_BOOL = 0,
      CELL_CHAR = 1,
      CELL_INT = 2,
      CELL_FLOAT = 3,
      CELL_DOUBLE = 4,
      CELL_STRING = 5,
    };

    Cell(const bool value);
    Cell(const char value);
    Cell(const int value);
    Cell(const float value);
    Cell(const double value);
    Cell(const std::string& value);
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    operator bool() const;
    operator char() const;
    operator int() const;
    operator float() const;
    operator double() const;
    operator std::string() const;

    // Compares the member of this cell's type with the same member of the
    // other cell; the types themselves are not compared.
    bool operator==(const Cell& rhs) const;
    bool operator!=(const Cell& rhs) const;

    cellType type() const;

    // The text of a CELL_STRING cell, without a copy.
    const std::string& text() const { return mString; }

   private:
    cellType mType;
    bool mBool = false;
    char mChar = 0;
    int mInt = 0;
    float mFloat = 0;
    double mDouble = 0;
    std::string mString;
  };

  Grid();
  ~Grid();
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  void add(const unsigned int row, const unsigned int col, const bool value);
  void add(const unsigned int row, const unsigned int col, const char value);
  void add(const unsigned int row, const unsigned int col, const int value);
  void add(const unsigned int row, const unsigned int col, const float value);
  void add(const unsigned int row, const unsigned int col, const double value);
  void add(const unsigned int row, const unsigned int col, const char* value);
  void add(const unsigned int row, const unsigned int col, const std::string& value);

  unsigned int width() const;
  unsigned int height() const;

  // The cell at (row, col), or null when the row, column or cell does not
  // exist.
  Cell* byRow(const unsigned int row, const unsigned int col) const;
  Cell* byColumn(const unsigned int row, const unsigned int col) const;

 private:
  void expandGrid(const unsigned int row, const unsigned int col);
  template <class Value>
  void insertCell(const unsigned int row, const unsigned int col, const Value& value);

  // The cells themselves; a deque never moves what it holds.
  std::deque<Cell> mCells;
  std::vector<std::vector<Cell*>*> mRows;
  std::vector<std::vector<Cell*>*> mColumns;
};

#endif
