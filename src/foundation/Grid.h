// A sparse store of typed cells, indexed both by row and by column, behind
// the table renderer.  A row or column that was skipped when a later one was
// added has null entries; a cell that was never set is null.
//
// Both indexes are views of one table of cell pointers, row after row, and
// the cells live in blocks that the grid owns: a report of ten thousand rows
// adds some seventy thousand cells, and a list and a heap object per row,
// per column and per cell would cost more than the cells themselves.
#ifndef PLOVIK_GRID_H
#define PLOVIK_GRID_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Grid {
 public:
  class Cell {
   public:
    enum cellType : unsigned char {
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
    Cell(std::string&& value);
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

    cellType type() const { return mType; }

    // The text of a CELL_STRING cell, without a copy.
    const std::string& text() const { return mString; }
    // The columns that the text of a CELL_STRING cell takes on screen: the
    // UTF-8 characters of its widest line, measured once when it is made.
    int width() const { return static_cast<int>(mWidth & ~kMultiLine); }
    // True when that text holds a line feed.
    bool multiLine() const { return (mWidth & kMultiLine) != 0; }

   private:
    static constexpr uint32_t kMultiLine = 0x80000000u;
    static uint32_t measure(const std::string& text);

    // The largest members first, so that the width fits in what would be
    // padding.  A table holds a cell per row and column, so the scalars
    // share their room: only the one of the cell's type is set.
    std::string mString;
    union {
      double mDouble;
      int mInt;
      float mFloat;
      bool mBool;
      char mChar;
    };
    uint32_t mWidth = 0;
    cellType mType;
  };

  Grid();
  ~Grid();
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  // Each returns the cell it made.
  const Cell& add(const unsigned int row, const unsigned int col, const bool value);
  const Cell& add(const unsigned int row, const unsigned int col, const char value);
  const Cell& add(const unsigned int row, const unsigned int col, const int value);
  const Cell& add(const unsigned int row, const unsigned int col, const float value);
  const Cell& add(const unsigned int row, const unsigned int col, const double value);
  const Cell& add(const unsigned int row, const unsigned int col, const char* value);
  const Cell& add(const unsigned int row, const unsigned int col, const std::string& value);
  // Takes the text over instead of copying it.
  const Cell& add(const unsigned int row, const unsigned int col, std::string&& value);

  // Room for `rows` rows of `columns` cells, so that a grid whose size is
  // known fills without moving its index.  Changes neither width nor height.
  void reserve(const unsigned int rows, const unsigned int columns);

  unsigned int width() const { return mWidth; }
  unsigned int height() const { return mHeight; }

  // The cell at (row, col), or null when the row, column or cell does not
  // exist.
  Cell* byRow(const unsigned int row, const unsigned int col) const {
    return row < mHeight && col < mWidth ? mIndex[static_cast<size_t>(row) * mStride + col]
                                         : nullptr;
  }
  Cell* byColumn(const unsigned int row, const unsigned int col) const { return byRow(row, col); }

 private:
  // Makes room for (row, col).
  void expandGrid(const unsigned int row, const unsigned int col) {
    if (row < mHeight && col < mStride) {
      if (col >= mWidth) mWidth = col + 1;
    } else {
      grow(row, col);
    }
  }
  void grow(const unsigned int row, const unsigned int col);
  void setStride(const unsigned int stride);
  template <class Value>
  const Cell& insertCell(const unsigned int row, const unsigned int col, Value&& value);

  // Room for one cell; blocks of them never move.  Blocks double from a
  // few cells, so a small table takes little room.
  struct alignas(Cell) Slot {
    unsigned char bytes[sizeof(Cell)];
  };
  static size_t blockSize(size_t block) { return block < 6 ? size_t{16} << block : 1024; }
  std::vector<std::unique_ptr<Slot[]>> mBlocks;
  size_t mUsed = 0;  // cells made in the last block

  // The cell of (row, col) at row * mStride + col; mStride grows ahead of
  // the width, so that adding columns seldom moves the rows.
  std::vector<Cell*> mIndex;
  unsigned int mWidth = 0;
  unsigned int mHeight = 0;
  unsigned int mStride = 0;
};

#endif
