/*
 * Stores cells in fixed blocks and finds them through one growing table of pointers. Each add()
 * first makes room in the table, then takes a place from placeOf() and builds the cell there, with
 * any text put into the grid's text blocks before that. The order matters, because placeOf()
 * indexes the table without a bounds check. Growth may move the table but not the blocks, so cells
 * keep their addresses for the life of the grid. Conversions and comparison go by the type in each
 * cell's layout word.
 */
#include "Grid.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

Grid::Grid() = default;

// The cells were built in raw bytes, so the blocks do not destroy them. Every block but the last
// is full: with 20 cells, block 0 holds 16 and block 1 the other 4, which is mUsed.
Grid::~Grid() {
  for (size_t block = 0; block < mBlocks.size(); ++block) {
    const size_t made = block + 1 == mBlocks.size() ? mUsed : blockSize(block);
    for (size_t i = 0; i < made; ++i)
      std::launder(reinterpret_cast<Cell*>(mBlocks[block][i].bytes))->~Cell();
  }
}

const Grid::Cell& Grid::add(const unsigned int row, const unsigned int col, const bool value) {
  expandGrid(row, col);
  return insertCell(row, col, value);
}

const Grid::Cell& Grid::add(const unsigned int row, const unsigned int col, const char value) {
  expandGrid(row, col);
  return insertCell(row, col, value);
}

const Grid::Cell& Grid::add(const unsigned int row, const unsigned int col, const int value) {
  expandGrid(row, col);
  return insertCell(row, col, value);
}

const Grid::Cell& Grid::add(const unsigned int row, const unsigned int col, const float value) {
  expandGrid(row, col);
  return insertCell(row, col, value);
}

const Grid::Cell& Grid::add(const unsigned int row, const unsigned int col, const double value) {
  expandGrid(row, col);
  return insertCell(row, col, value);
}

// Without this overload a string literal would choose bool, since a pointer converts to bool ahead
// of std::string. `value` must be a null-terminated string.
const Grid::Cell& Grid::add(const unsigned int row, const unsigned int col, const char* value) {
  expandGrid(row, col);
  return insertText(row, col, value);
}

const Grid::Cell& Grid::add(const unsigned int row, const unsigned int col, const std::string& value) {
  expandGrid(row, col);
  return insertText(row, col, value);
}

const Grid::Cell& Grid::add(const unsigned int row, const unsigned int col, std::string&& value) {
  expandGrid(row, col);
  return insertText(row, col, value);
}

void Grid::reserve(const unsigned int rows, const unsigned int columns) {
  if (columns > mStride) setStride(columns);
  mIndex.reserve(static_cast<size_t>(rows) * mStride);
}

void Grid::setStride(const unsigned int stride) {
  std::vector<Cell*> index(static_cast<size_t>(mHeight) * stride, nullptr);
  // Carries over the number of rows reserved: room for 6000 at stride 6 is 1000 rows, so stride 12
  // asks for 12000. The max avoids dividing by zero on a new grid.
  index.reserve(mIndex.capacity() / std::max(mStride, 1u) * stride);
  for (size_t r = 0; r < mHeight; ++r)
    std::copy_n(mIndex.begin() + r * mStride, mWidth, index.begin() + r * stride);
  mIndex.swap(index);
  mStride = stride;
}

void Grid::grow(const unsigned int row, const unsigned int col) {
  // Tables add their columns before their cells, so this happens while the
  // first row fills, when there is little to move.
  if (col >= mStride) setStride(std::max({col + 1, 2 * mStride, 8u}));
  if (row >= mHeight) {
    // The index grows ahead of the rows; what lies past the last row stays
    // null until a row takes it.
    mHeight = row + 1;
    const size_t needed = static_cast<size_t>(mHeight) * mStride;
    if (needed > mIndex.size()) {
      size_t size = std::max(needed, 2 * mIndex.size());
      // Doubling could overshoot reserved room and move the table: with room for 6000, the step
      // from 3072 would ask for 6144 and is held to 6000.
      if (needed <= mIndex.capacity()) size = std::min(size, mIndex.capacity());  // reserved
      mIndex.resize(size, nullptr);
    }
  }
  mWidth = std::max(mWidth, col + 1);
}

// The caller must have made room with expandGrid() and must build a cell here at once: the slot
// already counts as made, and the destructor or a later add will destroy what it holds.
void* Grid::placeOf(const unsigned int row, const unsigned int col) {
  Cell*& slot = mIndex[static_cast<size_t>(row) * mStride + col];
  if (slot) {
    // A cell set again is rebuilt in its place.
    slot->~Cell();
    return slot;
  }
  // mUsed counts only the last block, so it restarts with each new one. Sizes run 16, 32 and so on
  // to 512, then stay at 1024.
  if (mBlocks.empty() || mUsed == blockSize(mBlocks.size() - 1)) {
    std::unique_ptr<Slot[]> block(new Slot[blockSize(mBlocks.size())]);
    mBlocks.push_back(std::move(block));
    mUsed = 0;
  }
  slot = reinterpret_cast<Cell*>(mBlocks.back()[mUsed++].bytes);
  return slot;
}

template <class Value>
const Grid::Cell& Grid::insertCell(const unsigned int row, const unsigned int col, Value&& value) {
  return *new (placeOf(row, col)) Cell(std::forward<Value>(value));
}

const Grid::Cell& Grid::insertText(const unsigned int row, const unsigned int col,
                                   std::string_view text) {
  // A text set again over one at least as long takes its room, so setting
  // one cell over and over takes no more.
  Cell* old = byRow(row, col);
  const char* kept = nullptr;
  // Text that a cell owns is left out, since ~Cell frees it. Over 5 kept bytes, 3 new ones reuse
  // the room and 6 go to keep().
  if (old && old->type() == Cell::CELL_STRING && !(old->mLayout & Cell::kOwned) &&
      old->mLength >= text.size()) {
    kept = old->mText;
    // The new text may overlap the old, which memmove allows and memcpy does not.
    if (!text.empty()) std::memmove(const_cast<char*>(kept), text.data(), text.size());
  } else {
    kept = keep(text);
  }
  // `old` must not be used past this point: placeOf() destroys that cell, though its text stays in
  // the grid's block.
  return *new (placeOf(row, col)) Cell(kept, static_cast<uint32_t>(text.size()), false);
}

const char* Grid::keep(std::string_view text) {
  if (text.empty()) return nullptr;
  if (mTexts.empty() || mTextRoom - mTextUsed < text.size()) {
    // Blocks double from 4 KiB to 1 MiB; a longer text has one of its own.
    const size_t block = mTexts.empty() ? 4096 : std::min<size_t>(2 * mTextRoom, 1 << 20);
    mTextRoom = std::max(block, text.size());
    mTexts.emplace_back(new char[mTextRoom]);
    mTextUsed = 0;
  }
  char* at = mTexts.back().get() + mTextUsed;
  std::memcpy(at, text.data(), text.size());
  mTextUsed += text.size();
  return at;
}

Grid::Cell::Cell(const bool value) : mBool(value), mLayout(layout(CELL_BOOL)) {}
Grid::Cell::Cell(const char value) : mChar(value), mLayout(layout(CELL_CHAR)) {}
Grid::Cell::Cell(const int value) : mInt(value), mLayout(layout(CELL_INT)) {}
Grid::Cell::Cell(const float value) : mFloat(value), mLayout(layout(CELL_FLOAT)) {}
Grid::Cell::Cell(const double value) : mDouble(value), mLayout(layout(CELL_DOUBLE)) {}

Grid::Cell::Cell(const char* text, uint32_t length, bool owned)
    : mText(text),
      mLength(length),
      mLayout(layout(CELL_STRING, measure(std::string_view(text, length)) |
                                      (owned ? kOwned : 0))) {}

namespace {

char* copyOf(const std::string& value) {
  if (value.empty()) return nullptr;
  char* copy = new char[value.size()];
  std::memcpy(copy, value.data(), value.size());
  return copy;
}

}  // namespace

Grid::Cell::Cell(const std::string& value)
    : Cell(copyOf(value), static_cast<uint32_t>(value.size()), true) {}
Grid::Cell::Cell(std::string&& value) : Cell(static_cast<const std::string&>(value)) {}

Grid::Cell::~Cell() {
  if (type() == CELL_STRING && (mLayout & kOwned)) delete[] mText;
}

uint32_t Grid::Cell::measure(std::string_view text) {
  // The bytes of a line less its UTF-8 continuation bytes (10xxxxxx),
  // eight at a time: most texts are plain ASCII on one line, which takes
  // two tests a word.
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const char* bytes = text.data();
  const size_t size = text.size();
  size_t continuations = 0;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    // XOR turns a line feed byte into 0. Subtracting 1 from a 0 byte sets its high bit, which the
    // next test looks for; 'a' gives 0x6B, then 0x6A, with that bit clear.
    const uint64_t lineFeeds = word ^ (kOnes * '\n');
    if ((lineFeeds - kOnes) & ~lineFeeds & kHigh) break;  // a line feed in this word
    // A continuation byte has bit 7 set and bit 6 clear; the shift brings bit 6 under bit 7. In
    // "é" (C3 A9) only A9 counts, so the 8 bytes of "caféine" give 7 columns.
    if (word & kHigh) continuations += __builtin_popcountll(word & ~(word << 1) & kHigh);
  }
  // All before `i` is on one line, so its characters start the count. The byte loop takes over
  // from the word with a line feed, or for the last bytes when fewer than 8 remain.
  uint32_t widest = 0, count = static_cast<uint32_t>(i - continuations);
  bool lines = false;
  for (; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      widest = std::max(widest, count);
      count = 0;
      lines = true;
    } else if ((c & 0xC0) != 0x80) {
      ++count;
    }
  }
  // A width past the mask (a text of 128 million characters) is cut to it.
  return std::min(std::max(widest, count), kWidthMask) | (lines ? kMultiLine : 0);
}

// Text is true whenever it is non-empty, so the text "0" is true while the char '0' is false.
Grid::Cell::operator bool() const {
  switch (type()) {
    case CELL_BOOL: return mBool;
    case CELL_CHAR: return mChar != ' ' && mChar != '\0' && mChar != '0';
    case CELL_INT: return mInt != 0;
    case CELL_FLOAT: return mFloat != 0.0f;
    case CELL_DOUBLE: return mDouble != 0.0;
    case CELL_STRING: return mLength != 0;
  }
  return false;
}

Grid::Cell::operator char() const {
  switch (type()) {
    case CELL_BOOL: return mBool ? 'Y' : 'N';
    case CELL_CHAR: return mChar;
    case CELL_INT: return static_cast<char>(mInt);
    case CELL_FLOAT: return static_cast<char>(static_cast<int>(mFloat));
    case CELL_DOUBLE: return static_cast<char>(static_cast<int>(mDouble));
    case CELL_STRING: return mLength == 0 ? '\0' : mText[0];
  }
  return '\0';
}

Grid::Cell::operator int() const {
  switch (type()) {
    case CELL_BOOL: return mBool ? 1 : 0;
    case CELL_CHAR: return static_cast<int>(mChar);
    case CELL_INT: return mInt;
    case CELL_FLOAT: return static_cast<int>(mFloat);
    case CELL_DOUBLE: return static_cast<int>(mDouble);
    case CELL_STRING:
      // The copy supplies the NUL that strtol needs, as a cell's text has none of its own. "12abc"
      // gives 12 and "abc" gives 0.
      return static_cast<int>(std::strtol(std::string(text()).c_str(), nullptr, 10));
  }
  return 0;
}

Grid::Cell::operator float() const {
  return static_cast<float>(static_cast<double>(*this));
}

Grid::Cell::operator double() const {
  switch (type()) {
    case CELL_BOOL: return mBool ? 1.0 : 0.0;
    case CELL_CHAR: return static_cast<double>(mChar);
    case CELL_INT: return static_cast<double>(mInt);
    case CELL_FLOAT: return static_cast<double>(mFloat);
    case CELL_DOUBLE: return mDouble;
    case CELL_STRING: return std::strtod(std::string(text()).c_str(), nullptr);
  }
  return 0.0;
}

Grid::Cell::operator std::string() const {
  char s[64];
  switch (type()) {
    case CELL_BOOL: return mBool ? "true" : "false";
    case CELL_CHAR: return mChar ? std::string(1, mChar) : std::string();  // as "%c"
    case CELL_INT: std::snprintf(s, sizeof(s), "%d", mInt); return s;
    // The largest float has 39 digits before the point; with sign, point, 6 decimals and NUL that
    // is 48 bytes, inside the 64.
    case CELL_FLOAT: std::snprintf(s, sizeof(s), "%f", static_cast<double>(mFloat)); return s;
    case CELL_DOUBLE: {
      // "%f" of a huge double runs to over 300 digits.
      int n = std::snprintf(nullptr, 0, "%f", mDouble);
      std::string text(n, '\0');
      std::snprintf(&text[0], n + 1, "%f", mDouble);
      return text;
    }
    case CELL_STRING: return std::string(text());
  }
  return "";
}

// A scalar of another cell's type reads as zero here, as a member that
// its cell never set would.
bool Grid::Cell::operator==(const Cell& rhs) const {
  // `same` also keeps the code from reading a union member that the other cell never set. The
  // order of operands can matter: int 0 == text "a" is true, text "a" == int 0 is false.
  const bool same = rhs.type() == type();
  switch (type()) {
    case CELL_BOOL: return mBool == (same && rhs.mBool);
    case CELL_CHAR: return mChar == (same ? rhs.mChar : '\0');
    case CELL_INT: return mInt == (same ? rhs.mInt : 0);
    case CELL_FLOAT: return mFloat == (same ? rhs.mFloat : 0.0f);
    case CELL_DOUBLE: return mDouble == (same ? rhs.mDouble : 0.0);
    case CELL_STRING: return text() == rhs.text();
  }
  return false;
}

bool Grid::Cell::operator!=(const Cell& rhs) const { return !(*this == rhs); }

