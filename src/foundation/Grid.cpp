// Every cell is entered in both indexes and lives in mCells, which allocates
// cells in blocks: a report of ten thousand rows adds some seventy thousand.
#include "Grid.h"

#include <cstdio>
#include <cstdlib>
#include <new>

Grid::Grid() = default;

Grid::~Grid() {
  for (std::vector<Cell*>* row : mRows) delete row;
  for (std::vector<Cell*>* column : mColumns) delete column;
}

void Grid::add(const unsigned int row, const unsigned int col, const bool value) {
  expandGrid(row, col);
  insertCell(row, col, value);
}

void Grid::add(const unsigned int row, const unsigned int col, const char value) {
  expandGrid(row, col);
  insertCell(row, col, value);
}

void Grid::add(const unsigned int row, const unsigned int col, const int value) {
  expandGrid(row, col);
  insertCell(row, col, value);
}

void Grid::add(const unsigned int row, const unsigned int col, const float value) {
  expandGrid(row, col);
  insertCell(row, col, value);
}

void Grid::add(const unsigned int row, const unsigned int col, const double value) {
  expandGrid(row, col);
  insertCell(row, col, value);
}

void Grid::add(const unsigned int row, const unsigned int col, const char* value) {
  expandGrid(row, col);
  insertCell(row, col, std::string(value));
}

void Grid::add(const unsigned int row, const unsigned int col, const std::string& value) {
  expandGrid(row, col);
  insertCell(row, col, value);
}

unsigned int Grid::width() const { return mColumns.size(); }

unsigned int Grid::height() const { return mRows.size(); }

Grid::Cell* Grid::byRow(const unsigned int row, const unsigned int col) const {
  if (row < mRows.size() && mRows[row] && col < mRows[row]->size())
    return (*mRows[row])[col];
  return nullptr;
}

Grid::Cell* Grid::byColumn(const unsigned int row, const unsigned int col) const {
  if (col < mColumns.size() && mColumns[col] && row < mColumns[col]->size())
    return (*mColumns[col])[row];
  return nullptr;
}

namespace {

// Makes room for entry `at` in `index` and for `width` + 1 cells in the list
// at that entry.
void expandIndex(std::vector<std::vector<Grid::Cell*>*>& index, unsigned int at,
                 unsigned int width, size_t expected) {
  if (at >= index.size()) index.resize(at + 1, nullptr);
  if (!index[at]) {
    index[at] = new std::vector<Grid::Cell*>;
    index[at]->reserve(expected);
  }
  std::vector<Grid::Cell*>& cells = *index[at];
  // Tables fill row after row, so a column mostly grows by one entry.
  if (width == cells.size())
    cells.push_back(nullptr);
  else if (width > cells.size())
    cells.resize(width + 1, nullptr);
}

}  // namespace

void Grid::expandGrid(const unsigned int row, const unsigned int col) {
  // A new row will most likely get a cell in every column there is.
  expandIndex(mRows, row, col, mColumns.size());
  expandIndex(mColumns, col, row, 0);
}

template <class Value>
void Grid::insertCell(const unsigned int row, const unsigned int col, const Value& value) {
  Cell*& slot = (*mRows[row])[col];
  if (slot) {
    // A cell set again is rebuilt in its place, so setting one cell over and
    // over takes no more room.
    slot->~Cell();
    new (slot) Cell(value);
  } else {
    mCells.emplace_back(value);
    slot = &mCells.back();
  }
  (*mColumns[col])[row] = slot;
}

Grid::Cell::Cell(const bool value) : mType(CELL_BOOL), mBool(value) {}
Grid::Cell::Cell(const char value) : mType(CELL_CHAR), mChar(value) {}
Grid::Cell::Cell(const int value) : mType(CELL_INT), mInt(value) {}
Grid::Cell::Cell(const float value) : mType(CELL_FLOAT), mFloat(value) {}
Grid::Cell::Cell(const double value) : mType(CELL_DOUBLE), mDouble(value) {}
Grid::Cell::Cell(const std::string& value) : mType(CELL_STRING), mString(value) {}

Grid::Cell::operator bool() const {
  switch (mType) {
    case CELL_BOOL: return mBool;
    case CELL_CHAR: return mChar != ' ' && mChar != '\0' && mChar != '0';
    case CELL_INT: return mInt != 0;
    case CELL_FLOAT: return mFloat != 0.0f;
    case CELL_DOUBLE: return mDouble != 0.0;
    case CELL_STRING: return !mString.empty();
  }
  return false;
}

Grid::Cell::operator char() const {
  switch (mType) {
    case CELL_BOOL: return mBool ? 'Y' : 'N';
    case CELL_CHAR: return mChar;
    case CELL_INT: return static_cast<char>(mInt);
    case CELL_FLOAT: return static_cast<char>(static_cast<int>(mFloat));
    case CELL_DOUBLE: return static_cast<char>(static_cast<int>(mDouble));
    case CELL_STRING: return mString.empty() ? '\0' : mString[0];
  }
  return '\0';
}

Grid::Cell::operator int() const {
  switch (mType) {
    case CELL_BOOL: return mBool ? 1 : 0;
    case CELL_CHAR: return static_cast<int>(mChar);
    case CELL_INT: return mInt;
    case CELL_FLOAT: return static_cast<int>(mFloat);
    case CELL_DOUBLE: return static_cast<int>(mDouble);
    case CELL_STRING: return static_cast<int>(std::strtol(mString.c_str(), nullptr, 10));
  }
  return 0;
}

Grid::Cell::operator float() const {
  return static_cast<float>(static_cast<double>(*this));
}

Grid::Cell::operator double() const {
  switch (mType) {
    case CELL_BOOL: return mBool ? 1.0 : 0.0;
    case CELL_CHAR: return static_cast<double>(mChar);
    case CELL_INT: return static_cast<double>(mInt);
    case CELL_FLOAT: return static_cast<double>(mFloat);
    case CELL_DOUBLE: return mDouble;
    case CELL_STRING: return std::strtod(mString.c_str(), nullptr);
  }
  return 0.0;
}

Grid::Cell::operator std::string() const {
  char s[64];
  switch (mType) {
    case CELL_BOOL: return mBool ? "true" : "false";
    case CELL_CHAR: return mChar ? std::string(1, mChar) : std::string();  // as "%c"
    case CELL_INT: std::snprintf(s, sizeof(s), "%d", mInt); return s;
    case CELL_FLOAT: std::snprintf(s, sizeof(s), "%f", static_cast<double>(mFloat)); return s;
    case CELL_DOUBLE: {
      // "%f" of a huge double runs to over 300 digits.
      int n = std::snprintf(nullptr, 0, "%f", mDouble);
      std::string text(n, '\0');
      std::snprintf(&text[0], n + 1, "%f", mDouble);
      return text;
    }
    case CELL_STRING: return mString;
  }
  return "";
}

bool Grid::Cell::operator==(const Cell& rhs) const {
  switch (mType) {
    case CELL_BOOL: return mBool == rhs.mBool;
    case CELL_CHAR: return mChar == rhs.mChar;
    case CELL_INT: return mInt == rhs.mInt;
    case CELL_FLOAT: return mFloat == rhs.mFloat;
    case CELL_DOUBLE: return mDouble == rhs.mDouble;
    case CELL_STRING: return mString == rhs.mString;
  }
  return false;
}

bool Grid::Cell::operator!=(const Cell& rhs) const { return !(*this == rhs); }

Grid::Cell::cellType Grid::Cell::type() const { return mType; }
