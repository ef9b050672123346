// Rendering goes in three steps: the column widths, the row order, then the
// lines of every shown row.  Each step reads every cell it needs once.  The
// row order is worked out in tablesort.cpp.
#include "Table.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "Timer.h"
#include "text.h"

namespace {

// UTF-8 characters outside terminal escape sequences, the columns a text
// takes on screen.
int visibleCharacters(const std::string& text) {
  int count = 0;
  bool escape = false;
  for (unsigned char c : text) {
    if (escape) {
      if (c == 'm') escape = false;
    } else if (c == 27) {
      escape = true;
    } else if ((c & 0xC0) != 0x80) {
      ++count;
    }
  }
  return count;
}

// Drops the trailing blanks of `line`, then appends it and a line feed.
void appendLine(std::string& output, const std::string& line) {
  std::string::size_type end = line.find_last_not_of(' ');
  output.append(line, 0, end == std::string::npos ? 0 : end + 1);
  output += '\n';
}

// The rendered text.  Each line is written through a pointer into a buffer
// of its own, then appended whole: a report writes some hundred thousand
// pieces, and one append call per piece would cost more than the bytes
// themselves.  Blanks are held back until something follows them, so the
// blanks that end a line are never written at all.
class Output {
 public:
  explicit Output(std::string& text) : mText(text) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Room for a line of up to `bytes`, which the writers below take without
  // checking; starts the line.
  void startLine(size_t bytes) {
    if (bytes > mLine.size()) mLine.resize(std::max(bytes, 2 * mLine.size()));
    mAt = &mLine[0];
    mBlanks = 0;
  }
  void blanks(size_t count) { mBlanks += count; }
  void put(const char* text, size_t bytes) {
    if (mBlanks) {
      std::memset(mAt, ' ', mBlanks);
      mAt += mBlanks;
      mBlanks = 0;
    }
    std::memcpy(mAt, text, bytes);
    mAt += bytes;
  }
  void put(const std::string& text) { put(text.data(), text.size()); }
  // Drops the trailing blanks of the line, then appends it with a line feed.
  void endLine() {
    const char* start = mLine.data();
    while (mAt > start && mAt[-1] == ' ') --mAt;
    *mAt++ = '\n';
    mText.append(start, mAt - start);
  }

 private:
  std::string& mText;
  std::string mLine;
  char* mAt = nullptr;
  size_t mBlanks = 0;
};

// The escape sequences that Color::colorize puts around a text, split once
// per colour so that each cell line is wrapped without building the pair
// again.
struct Escapes {
  std::string before;
  std::string after;
};

class EscapeCache {
 public:
  const Escapes& of(const Color& color) {
    const unsigned int key = static_cast<unsigned int>(static_cast<int>(color));
    auto found = mKnown.find(key);
    if (found != mKnown.end()) return found->second;
    // No escape sequence holds a NUL: it marks where the text goes.
    const std::string marked = color.colorize(std::string(1, '\0'));
    const std::string::size_type at = marked.find('\0');
    Escapes& escapes = mKnown[key];
    escapes.before = marked.substr(0, at);
    escapes.after = marked.substr(at + 1);
    return escapes;
  }

 private:
  std::unordered_map<unsigned int, Escapes> mKnown;
};

}  // namespace

Table::Table()
    : mRows(0),
      mIntraPadding(1),
      mDashedUnderline(false),
      mTablePadding(0),
      mTableWidth(0) {}

Table::~Table() = default;

int Table::addColumn(const std::string& label) {
  mColumns.push_back(label.empty() ? " " : label);
  mMaxDataWidth.push_back(label.empty() ? 1 : characters(label));
  mSpecifiedWidth.push_back(minimum);
  mColumnPadding.push_back(0);
  mCalculatedWidth.push_back(0);
  mUnderline.push_back(Color());
  return static_cast<int>(mColumns.size()) - 1;
}

int Table::addRow() { return mRows++; }

template <class Text>
void Table::storeText(const int row, const int col, Text&& text) {
  // The rows and columns are mostly all there before the first cell.
  if (mData.height() == 0) mData.reserve(mRows, columnCount());
  const Grid::Cell& cell = mData.add(row, col, std::forward<Text>(text));
  mMaxDataWidth[col] = std::max(mMaxDataWidth[col], cell.width());
}

void Table::addCell(const int row, const int col, const std::string& data) {
  assert(row >= 0 && col >= 0 && col < columnCount());
  if (row < 0 || col < 0 || col >= columnCount()) return;

  // Measured as shown: 1234567 takes nine columns, not seven.
  if (static_cast<size_t>(col) < mCommify.size() && mCommify[col])
    storeText(row, col, commify(data));
  else
    storeText(row, col, data);
}

void Table::addCell(const int row, const int col, std::string&& data) {
  assert(row >= 0 && col >= 0 && col < columnCount());
  if (row < 0 || col < 0 || col >= columnCount()) return;

  if (static_cast<size_t>(col) < mCommify.size() && mCommify[col])
    storeText(row, col, commify(data));
  else
    storeText(row, col, std::move(data));
}

void Table::addCell(const int row, const int col, const char data) {
  assert(row >= 0 && col >= 0 && col < columnCount());
  if (row < 0 || col < 0 || col >= columnCount()) return;

  mData.add(row, col, data);
  mMaxDataWidth[col] = std::max(mMaxDataWidth[col], 1);
}

void Table::addCell(const int row, const int col, const int data) {
  char value[16];
  std::snprintf(value, sizeof(value), "%d", data);
  addCell(row, col, std::string(value));
}

void Table::addCell(const int row, const int col, const float data) {
  char value[64];
  std::snprintf(value, sizeof(value), "%.2f", static_cast<double>(data));
  addCell(row, col, std::string(value));
}

void Table::addCell(const int row, const int col, const double data) {
  int length = std::snprintf(nullptr, 0, "%.6f", data);
  std::string value(length, '\0');
  std::snprintf(&value[0], length + 1, "%.6f", data);
  addCell(row, col, std::move(value));
}

void Table::setTableWidth(int width) { mTableWidth = width > 0 ? width : 0; }

void Table::setTableIntraPadding(int padding) { mIntraPadding = std::max(padding, 0); }

void Table::setTableDashedUnderline() { mDashedUnderline = true; }

void Table::setTableAlternateColor(const Color& color) { alternate = color; }

void Table::setTablePadding(int padding) { mTablePadding = std::max(padding, 0); }

void Table::setColumnWidth(int col, int width) {
  assert(width >= 1 && "a fixed column width must be at least 1");
  if (col < 0 || col >= columnCount() || width < 1) return;
  mSpecifiedWidth[col] = width;
}

void Table::setColumnWidth(int col, sizing s) {
  if (col < 0 || col >= columnCount()) return;
  mSpecifiedWidth[col] = s;
}

void Table::setColumnPadding(int col, int padding) {
  if (col < 0 || col >= columnCount()) return;
  mColumnPadding[col] = std::max(padding, 0);
}

void Table::setColumnJustification(int col, just j) { mJustification[col] = j; }

void Table::setColumnCommify(int col) {
  if (col < 0) return;
  if (static_cast<size_t>(col) >= mCommify.size()) mCommify.resize(col + 1, false);
  mCommify[col] = true;
}

void Table::setColumnUnderline(int col) {
  if (col < 0 || col >= columnCount()) return;
  mUnderline[col] = Color(Color::nocolor, Color::nocolor, true, false, false);
}

void Table::setRowColor(const int row, const Color& color) {
  if (row < 0) return;
  if (static_cast<size_t>(row) >= mRowColor.size()) mRowColor.resize(row + 1);
  mRowColor[row] = color;
}

void Table::setCellColor(const int row, const int col, const Color& color) {
  mCellColor[std::make_pair(row, col)] = color;
}

void Table::sortOn(int col, order o) {
  mSortColumns.push_back(col);
  mSortOrder[col] = o;
}

void Table::setDateFormat(const std::string& dateFormat) { mDateFormat = dateFormat; }

void Table::setDueDateFormat(const std::string& dueDateFormat) {
  mDueDateFormat = dueDateFormat;
}

int Table::rowCount() const { return mRows; }

int Table::columnCount() const { return static_cast<int>(mColumns.size()); }

std::string Table::getCell(const int row, const int col) const {
  if (row < 0 || col < 0) return "";
  Grid::Cell* cell = mData.byRow(row, col);
  return cell ? static_cast<std::string>(*cell) : "";
}

int Table::getIntraPadding() const { return mIntraPadding; }

int Table::getPadding(const int col) const {
  if (col < 0 || col >= columnCount()) return mTablePadding;
  return std::max(mColumnPadding[col], mTablePadding);
}

Table::just Table::getJustification(const int /*row*/, const int col) const {
  auto j = mJustification.find(col);
  return j == mJustification.end() ? left : j->second;
}

Table::just Table::getHeaderJustification(const int col) const {
  return getJustification(0, col);
}

void Table::calculateColumnWidths() {
  const int columns = columnCount();

  auto sum = [&](const std::vector<int>& widths) {
    int total = 0;
    for (int col = 0; col < columns; ++col)
      total += 2 * mColumnPadding[col] + widths[col] + (col > 0 ? mIntraPadding : 0);
    return total;
  };

  std::vector<int> ideal(columns);
  int flexibles = 0;
  for (int col = 0; col < columns; ++col) {
    int specified = mSpecifiedWidth[col];
    ideal[col] = (specified == minimum || specified == flexible) ? mMaxDataWidth[col] : specified;
    if (specified == flexible) ++flexibles;
  }

  if (mTableWidth == 0 || sum(ideal) < mTableWidth) {
    mCalculatedWidth = ideal;
    return;
  }

  if (flexibles > 0) {
    std::vector<int> widths = ideal;
    for (int col = 0; col < columns; ++col)
      if (mSpecifiedWidth[col] == flexible) widths[col] = 0;

    int fixed = sum(widths);
    if (fixed < mTableWidth) {
      int room = mTableWidth - fixed;
      int share = room / flexibles;
      if (share > 0) {
        int last = -1;
        for (int col = 0; col < columns; ++col) {
          if (mSpecifiedWidth[col] == flexible) {
            widths[col] = share;
            last = col;
          }
        }
        widths[last] += room % flexibles;
        mCalculatedWidth = widths;
        return;
      }
    }
  }

  // Too wide even with the flexible columns squeezed: better too wide than a
  // column of width 0.  The width stays dropped for later renders.
  mTableWidth = 0;
  mCalculatedWidth = ideal;
}

Color Table::getColor(const int index, const int row, const int col) const {
  Color c;
  if (index % 2) c = alternate;
  if (row >= 0 && static_cast<size_t>(row) < mRowColor.size()) c.blend(mRowColor[row]);
  if (!mCellColor.empty()) {
    auto cell = mCellColor.find(std::make_pair(row, col));
    if (cell != mCellColor.end()) c.blend(cell->second);
  }
  return c;
}

std::string Table::formatHeader(const int col, const int width, const int padding) const {
  const std::string& label = mColumns[col];
  std::string pad(padding, ' ');
  int fill = std::max(width - visibleCharacters(label), 0);

  std::string header = mUnderline[col].colorize(pad + label + std::string(fill, ' ') + pad);
  if (col < columnCount() - 1) header += std::string(mIntraPadding, ' ');
  return header;
}

std::string Table::formatHeaderDashedUnderline(const int col, const int width,
                                               const int padding) const {
  std::string pad(padding, ' ');
  std::string dashes = mUnderline[col].colorize(pad + std::string(width, '-') + pad);
  if (col < columnCount() - 1) dashes += std::string(mIntraPadding, ' ');
  return dashes;
}

std::string Table::render(int maxrows, int maxlines) {
  std::string output;
  render(output, maxrows, maxlines);
  return output;
}

void Table::render(std::string& output, int maxrows, int maxlines) {
  Timer timer("Table::render");

  calculateColumnWidths();
  const int columns = columnCount();

  std::string line;
  for (int col = 0; col < columns; ++col)
    line += formatHeader(col, mCalculatedWidth[col], mColumnPadding[col]);
  appendLine(output, line);
  int lines = 1;

  if (mDashedUnderline) {
    for (int col = 0; col < columns; ++col)
      output += formatHeaderDashedUnderline(col, mCalculatedWidth[col], mColumnPadding[col]);
    output += '\n';
    ++lines;
  }

  std::vector<int> order(mRows);
  std::iota(order.begin(), order.end(), 0);
  sortRows(order);

  int shown = mRows;
  if (maxrows != 0 && maxrows < shown) shown = std::max(maxrows, 0);

  Timer composeTimer("Table::render/compose");
  composeRows(output, order, shown, maxlines, lines);
}

namespace {

// One line of a cell as it is laid out: the blanks before it (padding and
// justification), its text and the blanks after it (justification, padding
// and the gap to the next column).
struct Piece {
  const char* text;
  size_t bytes;
  size_t lead;
  size_t trail;
};

// What a column puts on every line.
struct ColumnLayout {
  int width;
  int padding;
  int gap;
  Table::just justification;
  size_t fill;  // the blanks of a line the cell does not have
};

Piece layOut(const ColumnLayout& column, const char* text, size_t bytes, int chars) {
  // A line wider than the column has no justifying blanks.
  const size_t n = static_cast<size_t>(std::max(column.width - chars, 0));
  const size_t pad = static_cast<size_t>(column.padding);
  const size_t after = pad + static_cast<size_t>(column.gap);
  switch (column.justification) {
    case Table::right: return {text, bytes, pad + n, after};
    case Table::center: return {text, bytes, pad + n / 2, n - n / 2 + after};
    default: return {text, bytes, pad, n + after};
  }
}

// One column's share of the row being composed.
struct ShownCell {
  size_t count = 0;                  // lines; 0 for a missing or empty cell
  const Piece* pieces = nullptr;     // its lines
  const Escapes* escapes = nullptr;  // null: no colour
  Piece single{};                    // the line of a cell that fits on one
  // The lines of any other cell, one after the other in `lines`.
  std::vector<Piece> wrapped;
  std::string lines;
  std::vector<std::pair<size_t, int>> ends;  // where each line ends, and its width
  std::string converted;             // the text of a cell that is no text cell
  std::string line;                  // wrapping's working text
};

// The lines of `text` wrapped to the column, as wrapText would give them, but
// laid end to end in the cell's own buffers, which the next row reuses.
// Returns the bytes of the lines.
size_t wrapInto(ShownCell& cell, const std::string& text, const ColumnLayout& column) {
  std::string& line = cell.line;
  cell.lines.clear();
  cell.ends.clear();
  std::string::size_type next = 0;
  while (next < text.size()) {
    extractLine(text, next, line, column.width);
    cell.lines += line;
    cell.ends.emplace_back(cell.lines.size(), characters(line));
  }
  cell.wrapped.clear();
  size_t start = 0;
  for (const auto& [end, chars] : cell.ends) {
    cell.wrapped.push_back(layOut(column, cell.lines.data() + start, end - start, chars));
    start = end;
  }
  cell.pieces = cell.wrapped.data();
  cell.count = cell.wrapped.size();
  return cell.lines.size();
}

}  // namespace

void Table::composeRows(std::string& text, const std::vector<int>& order, int shown,
                        int maxlines, int lines) const {
  const int columns = columnCount();
  std::vector<ShownCell> cells(columns);
  std::vector<ColumnLayout> layout(columns);
  size_t lineBytes = 1;
  for (int col = 0; col < columns; ++col) {
    ColumnLayout& column = layout[col];
    column.width = mCalculatedWidth[col];
    column.padding = mColumnPadding[col];
    column.gap = col < columns - 1 ? mIntraPadding : 0;
    column.justification = getJustification(0, col);
    column.fill = 2 * column.padding + column.width + column.gap;
    lineBytes += column.fill;
  }

  const bool colored = alternate.nontrivial() || !mRowColor.empty() || !mCellColor.empty();
  EscapeCache escapes;

  // Room for twice the lines that the rows' cells would fill if wrapped
  // without regard to words: a text that outgrows its room is copied whole,
  // and room never written takes no memory.
  size_t estimate = 0;
  for (int k = 0; k < shown; ++k) {
    size_t height = 1;
    for (int col = 0; col < columns; ++col) {
      const Grid::Cell* data = mData.byRow(order[k], col);
      if (!data) continue;
      const size_t width = static_cast<size_t>(std::max(layout[col].width, 1));
      size_t lines = (static_cast<size_t>(data->width()) + width - 1) / width;
      if (data->multiLine()) {
        const std::string_view content = data->text();
        lines += static_cast<size_t>(std::count(content.begin(), content.end(), '\n'));
      }
      height = std::max(height, lines);
    }
    estimate += height;
  }
  text.reserve(text.size() + 2 * estimate * lineBytes);
  Output output(text);

  for (int k = 0; k < shown; ++k) {
    const int row = order[k];

    const Escapes* rowEscapes = nullptr;
    if (colored && mCellColor.empty()) {
      const Color c = getColor(k, row, 0);
      if (c.nontrivial()) rowEscapes = &escapes.of(c);
    }

    // The row's lines, and the most bytes that they can take.
    size_t height = 0;
    size_t textBytes = 0;
    size_t escapeBytes = 0;
    for (int col = 0; col < columns; ++col) {
      ShownCell& cell = cells[col];
      const ColumnLayout& column = layout[col];
      cell.count = 0;
      cell.escapes = rowEscapes;
      if (colored && !mCellColor.empty()) {
        const Color c = getColor(k, row, col);
        cell.escapes = c.nontrivial() ? &escapes.of(c) : nullptr;
      }
      if (cell.escapes) escapeBytes += cell.escapes->before.size() + cell.escapes->after.size();

      const Grid::Cell* data = mData.byRow(row, col);
      if (!data) continue;
      std::string_view content = data->text();
      bool multiLine = data->multiLine();
      int measured = data->width();
      if (data->type() != Grid::Cell::CELL_STRING) {
        cell.converted = static_cast<std::string>(*data);
        content = cell.converted;
        multiLine = cell.converted.find('\n') != std::string::npos;
        measured = characters(cell.converted);
      }
      if (content.empty()) continue;

      // Most cells fit on one line: they are shown from their own text.
      if (!multiLine && measured <= std::max(column.width, 1)) {
        cell.single = layOut(column, content.data(), content.size(), measured);
        cell.pieces = &cell.single;
        cell.count = 1;
        textBytes += content.size();
      } else {
        if (content.data() != cell.converted.data()) cell.converted.assign(content);
        textBytes += wrapInto(cell, cell.converted, column);
      }
      height = std::max(height, cell.count);
    }
    const size_t lineRoom = lineBytes + escapeBytes + textBytes + 1;

    for (size_t i = 0; i < height; ++i) {
      output.startLine(lineRoom);
      for (int col = 0; col < columns; ++col) {
        const ShownCell& cell = cells[col];
        const Escapes* colour = cell.escapes;
        if (colour) output.put(colour->before);
        if (i < cell.count) {
          const Piece& piece = cell.pieces[i];
          output.blanks(piece.lead);
          output.put(piece.text, piece.bytes);
          output.blanks(piece.trail);
        } else {
          output.blanks(layout[col].fill);
        }
        if (colour) output.put(colour->after);
      }
      output.endLine();

      ++lines;
      if (maxlines != 0 && lines >= maxlines) return;
    }

    // A row of empty cells still takes its place, but no line of the limit.
    if (height == 0) {
      output.startLine(lineRoom);
      output.endLine();
    }
  }
}
