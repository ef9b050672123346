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
#include <string_view>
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
    // A text cell of its own, which holds a copy of the text.
    Cell(const std::string& value);
    Cell(std::string&& value);
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    ~Cell();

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

    cellType type() const { return static_cast<cellType>(mLayout >> kTypeShift); }

    // The text of a CELL_STRING cell, without a copy ("" for other cells).
    std::string_view text() const {
      return type() == CELL_STRING && mLength != 0 ? std::string_view(mText, mLength)
                                                   : std::string_view();
    }
    // The columns that the text of a CELL_STRING cell takes on screen: the
    // UTF-8 characters of its widest line, measured once when it is made.
    int width() const { return static_cast<int>(mLayout & kWidthMask); }
    // True when that text holds a line feed.
    bool multiLine() const { return (mLayout & kMultiLine) != 0; }

   private:
    friend class Grid;
    // A text cell whose text the grid keeps.
    Cell(const char* text, uint32_t length, bool owned);

    // The width, the line-feed flag, whether the text is the cell's own,
    // and the type, in one word.
    static constexpr uint32_t kWidthMask = 0x07FFFFFFu;
    static constexpr uint32_t kMultiLine = 0x08000000u;
    static constexpr uint32_t kOwned = 0x10000000u;
    static constexpr int kTypeShift = 29;
    static uint32_t measure(std::string_view text);
    static uint32_t layout(cellType type, uint32_t flags = 0) {
      return flags | static_cast<uint32_t>(type) << kTypeShift;
    }
    // Grid-made cells are many, so a cell takes 16 bytes: the scalar of
    // its type or the place of its text, the text's length, and the layout
    // word.  The texts of a grid stand in blocks of the grid's own.
    union {
      double mDouble;
      int mInt;
      float mFloat;
      bool mBool;
      char mChar;
      const char* mText;
    };
    uint32_t mLength = 0;
    uint32_t mLayout;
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
  const Cell& insertText(const unsigned int row, const unsigned int col, std::string_view text);
  // Room for one cell at (row, col), destroying any cell there.
  void* placeOf(const unsigned int row, const unsigned int col);
  // A copy of `text` among the grid's texts.
  const char* keep(std::string_view text);

  // Room for one cell; blocks of them never move.  Blocks double from a
  // few cells, so a small table takes little room.
  struct alignas(Cell) Slot {
    unsigned char bytes[sizeof(Cell)];
  };
  static size_t blockSize(size_t block) { return block < 6 ? size_t{16} << block : 1024; }
  std::vector<std::unique_ptr<Slot[]>> mBlocks;
  size_t mUsed = 0;  // cells made in the last block
  // The texts of the text cells, end to end; blocks of them never move.
  std::vector<std::unique_ptr<char[]>> mTexts;
  size_t mTextUsed = 0;
  size_t mTextRoom = 0;  // of the last block

  // The cell of (row, col) at row * mStride + col; mStride grows ahead of
  // the width, so that adding columns seldom moves the rows.
  std::vector<Cell*> mIndex;
  unsigned int mWidth = 0;
  unsigned int mHeight = 0;
  unsigned int mStride = 0;
};

#endif
