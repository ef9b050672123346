// Rendering goes in three steps: the column widths, the row order, then the
// lines of every shown row.  Each step reads every cell it needs once.  The
// sort ranks each key's rows and orders them by counting; a key whose ranks
// cannot stand for the comparison falls back to comparing cells.
#include "Table.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Context.h"
#include "Date.h"
#include "Duration.h"
#include "Timer.h"
#include "text.h"

extern Context context;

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

void Table::setReportName(const std::string& reportName) { mReportName = reportName; }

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

// ---------------------------------------------------------------------------
// Row order.

namespace {

// One sort key's view of one row: the cell, its text, and the value that the
// key's order reads from the text, worked out the first time it is needed.
// Parsing a date or a duration on every comparison would make the sort of
// ten thousand rows parse each cell some thirty times.
struct SortCell {
  const Grid::Cell* cell = nullptr;
  const std::string* text = nullptr;  // a cell that is no text cell has its text elsewhere
  long long value = 0;                // epoch seconds, or signed seconds of a span
  float number = 0;
  bool known = false;
};

struct SortKey {
  Table::order order;
  int column;
  std::vector<SortCell> rows;  // filled only for the comparison of cells
  // Where not empty, the key's verdict on every row as one number: rows of
  // equal rank go on to the next key, any other pair is in rank order.
  std::vector<uint32_t> rank;
};

// The table being sorted and its keys, set by render() around the sort.
Table* table = nullptr;
std::vector<SortKey>* keys = nullptr;

// The format of the due-date orders, read from the configuration once a sort
// first needs it.
struct DueFormat {
  bool known = false;
  std::string format;
};
DueFormat* dueFormat = nullptr;

const std::string& dueDateFormat(const std::string& reportName, DueFormat& due) {
  if (!due.known) {
    if (!reportName.empty())
      due.format = context.config.get("report." + reportName + ".dateformat");
    if (due.format.empty()) due.format = context.config.get("dateformat.report");
    if (due.format.empty()) due.format = context.config.get("dateformat");
    due.known = true;
  }
  return due.format;
}

int priorityRank(const std::string& priority) {
  if (priority == "L") return 1;
  if (priority == "M") return 2;
  if (priority == "H") return 3;
  return 0;
}

float numberOf(SortCell& c) {
  if (!c.known) {
    c.number = static_cast<float>(std::strtod(c.text->c_str(), nullptr));
    c.known = true;
  }
  return c.number;
}

long long dateOf(SortCell& c, const std::string& format) {
  if (!c.known) {
    c.value = static_cast<long long>(Date(*c.text, format).toEpoch());
    c.known = true;
  }
  return c.value;
}

long long spanOf(SortCell& c) {
  if (!c.known) {
    Duration span(*c.text);
    long long seconds = static_cast<long long>(static_cast<time_t>(span));
    c.value = span.negative() ? -seconds : seconds;
    c.known = true;
  }
  return c.value;
}

bool missingFirst(Table::order o) {
  return o <= Table::ascendingDate || o == Table::ascendingPeriod;
}

bool descending(Table::order o) { return o >= Table::descendingNumeric; }

// Where an empty text stands among the present cells of a column, for the
// orders that single it out: -1 before the values, 1 after them, 0 for the
// orders that read it as a value.
int emptyPlace(Table::order o) {
  switch (o) {
    case Table::ascendingPriority:
    case Table::ascendingDate:
    case Table::ascendingPeriod:
    case Table::descendingPeriod:
      return -1;
    case Table::descendingPriority:
    case Table::descendingDate:
    case Table::ascendingDueDate:
    case Table::descendingDueDate:
      return 1;
    default:
      return 0;
  }
}

// Ranks the rows by one key, so that the sort compares two numbers instead
// of reaching into scattered cells ten thousand times over.  Reads each
// distinct text once.  Gives false, and leaves the key to the comparison of
// cells, wherever one rank could not stand for what sort_compare decides:
// cells that are no text, priorities other than L, M and H, numbers that are
// no number, dates or periods that do not parse, and two texts of one
// number or date, whose comparison ends the whole comparison at this key.
// `dateFormat` gives the format of the date orders when one is needed.
template <class DateFormat>
bool rankRows(SortKey& key, const Grid& grid, int rows, DateFormat dateFormat) {
  const Table::order o = key.order;
  const size_t count = static_cast<size_t>(rows);

  // Each distinct text that the order reads as a value is read once: a
  // column holds few of them (dates, priorities, projects) among many rows.
  struct Distinct {
    const std::string* text;
    double value;
    long long rank;
  };
  std::vector<Distinct> distinct;
  std::unordered_map<std::string_view, uint32_t> index;
  std::vector<uint32_t> of(count, 0);     // the row's entry in `distinct`
  std::vector<signed char> place(count, 0);  // -2 missing first, -1, 0 values, 1, 2 missing last
  for (size_t row = 0; row < count; ++row) {
    const Grid::Cell* cell = key.column >= 0 ? grid.byRow(row, key.column) : nullptr;
    if (!cell) {
      place[row] = missingFirst(o) ? -2 : 2;
      continue;
    }
    if (cell->type() != Grid::Cell::CELL_STRING) return false;
    const std::string& text = cell->text();
    if (text.empty() && emptyPlace(o) != 0) {
      place[row] = emptyPlace(o);
      continue;
    }
    // try_emplace makes no node for a text already known.
    auto found = index.try_emplace(text, static_cast<uint32_t>(distinct.size()));
    if (found.second) distinct.push_back({&text, 0, 0});
    of[row] = found.first->second;
  }

  const bool byText = o == Table::ascendingCharacter || o == Table::descendingCharacter;
  if (!byText && distinct.size() > 1) {
    try {
      for (Distinct& d : distinct) {
        SortCell probe;
        probe.text = d.text;
        switch (o) {
          case Table::ascendingNumeric:
          case Table::descendingNumeric:
            d.value = numberOf(probe);
            if (d.value != d.value) return false;  // not a number
            break;
          case Table::ascendingPriority:
          case Table::descendingPriority:
            d.value = priorityRank(*d.text);
            if (d.value == 0) return false;
            break;
          case Table::ascendingPeriod:
          case Table::descendingPeriod:
            d.value = static_cast<double>(spanOf(probe));
            break;
          default:
            d.value = static_cast<double>(dateOf(probe, dateFormat(o)));
            break;
        }
      }
    } catch (const std::string&) {
      return false;
    }
  }

  // Ranks of the distinct texts: equal values share one (periods of one
  // length in other words), and descending orders count down.
  std::vector<size_t> sorted(distinct.size());
  std::iota(sorted.begin(), sorted.end(), 0);
  std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
    return byText ? *distinct[a].text < *distinct[b].text : distinct[a].value < distinct[b].value;
  });
  const bool periods = o == Table::ascendingPeriod || o == Table::descendingPeriod;
  long long next = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    Distinct& d = distinct[sorted[i]];
    if (i > 0 && !byText && d.value == distinct[sorted[i - 1]].value) {
      if (!periods) return false;
    } else if (i > 0) {
      ++next;
    }
    d.rank = next;
  }
  if (descending(o))
    for (Distinct& d : distinct) d.rank = next - d.rank;

  // Places before and after the values take the ranks around them:
  // missing first, empty first, the values, empty last, missing last.
  const uint32_t values = distinct.empty() ? 0 : static_cast<uint32_t>(next) + 1;
  const uint32_t placeRank[] = {0, 1, 0, values + 2, values + 3};
  key.rank.assign(count, 0);
  for (size_t row = 0; row < count; ++row)
    key.rank[row] = place[row] == 0 ? 2 + static_cast<uint32_t>(distinct[of[row]].rank)
                                    : placeRank[place[row] + 2];
  return true;
}

// Clears the sort state however the sort ends: a cell that is no date
// throws out of the middle of it.
class SortScope {
 public:
  SortScope(Table* t, std::vector<SortKey>* k, DueFormat* due) {
    table = t;
    keys = k;
    dueFormat = due;
  }
  ~SortScope() {
    table = nullptr;
    keys = nullptr;
    dueFormat = nullptr;
  }
  SortScope(const SortScope&) = delete;
  SortScope& operator=(const SortScope&) = delete;
};

}  // namespace

bool sort_compare(int left, int right) {
  assert(table && keys && "sort_compare is called only while a table sorts");

  for (SortKey& key : *keys) {
    if (!key.rank.empty()) {
      const uint32_t l = key.rank[left], r = key.rank[right];
      if (l == r) continue;
      return l < r;
    }

    SortCell& l = key.rows[left];
    SortCell& r = key.rows[right];

    if (!l.cell && !r.cell) continue;
    if (l.cell && r.cell && *l.cell == *r.cell) continue;

    // A missing cell comes first in the ascending orders but ascending due
    // date, and last in that one and in the descending orders.
    if (!l.cell)
      return key.order <= Table::ascendingDate || key.order == Table::ascendingPeriod;
    if (!r.cell)
      return key.order == Table::ascendingDueDate || key.order >= Table::descendingNumeric;

    const std::string& lt = *l.text;
    const std::string& rt = *r.text;

    switch (key.order) {
      case Table::ascendingNumeric:
        return numberOf(l) < numberOf(r);
      case Table::descendingNumeric:
        return numberOf(l) > numberOf(r);

      case Table::ascendingCharacter:
        return lt < rt;
      case Table::descendingCharacter:
        return lt > rt;

      // A priority other than L, M and H never goes before another, so it
      // counts as equal to all three: this is no strict weak order, and
      // render() sorts with a merge sort, which stays sound without one.
      case Table::ascendingPriority:
        if (lt.empty()) return !rt.empty();
        if (rt.empty()) return false;
        {
          int lr = priorityRank(lt), rr = priorityRank(rt);
          return lr && rr && lr < rr;
        }
      case Table::descendingPriority:
        if (rt.empty()) return !lt.empty();
        if (lt.empty()) return false;
        {
          int lr = priorityRank(lt), rr = priorityRank(rt);
          return lr && rr && lr > rr;
        }

      case Table::ascendingDate:
        if (lt.empty() || rt.empty()) return lt.empty() && !rt.empty();
        return dateOf(l, table->mDateFormat) < dateOf(r, table->mDateFormat);
      case Table::descendingDate:
        if (lt.empty() || rt.empty()) return !lt.empty() && rt.empty();
        return dateOf(l, table->mDateFormat) > dateOf(r, table->mDateFormat);

      case Table::ascendingDueDate:
      case Table::descendingDueDate: {
        if (lt.empty() || rt.empty()) return !lt.empty() && rt.empty();
        const std::string& format = dueDateFormat(table->mReportName, *dueFormat);
        long long ld = dateOf(l, format), rd = dateOf(r, format);
        return key.order == Table::ascendingDueDate ? ld < rd : ld > rd;
      }

      case Table::ascendingPeriod:
      case Table::descendingPeriod: {
        if (lt.empty() || rt.empty()) return lt.empty() && !rt.empty();
        long long ls = spanOf(l), rs = spanOf(r);
        if (ls == rs) continue;
        return key.order == Table::ascendingPeriod ? ls < rs : ls > rs;
      }
    }
  }

  return false;
}

namespace {

// Sorts `order` by the keys' ranks, most significant key first, equal rows
// in their order: one stable counting sort per key, least significant first.
// Ranks are small numbers (the distinct values of a column and four), so
// this is linear where a comparison sort would make some 140,000
// comparisons of ten thousand rows.
void sortByRanks(std::vector<int>& order, const std::vector<SortKey>& sortKeys) {
  std::vector<int> sorted(order.size());
  std::vector<size_t> counts;
  for (auto key = sortKeys.rbegin(); key != sortKeys.rend(); ++key) {
    const std::vector<uint32_t>& rank = key->rank;
    uint32_t highest = 0;
    for (uint32_t r : rank) highest = std::max(highest, r);
    counts.assign(static_cast<size_t>(highest) + 2, 0);
    for (int row : order) ++counts[rank[row] + 1];
    for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    for (int row : order) sorted[counts[rank[row]]++] = row;
    order.swap(sorted);
  }
}

}  // namespace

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
  if (!mSortColumns.empty()) {
    Timer sortTimer("Table::render/sort");

    std::vector<SortKey> sortKeys;
    sortKeys.reserve(mSortColumns.size());
    for (int col : mSortColumns) sortKeys.push_back(SortKey{mSortOrder[col], col, {}, {}});

    DueFormat due;
    SortScope scope(this, &sortKeys, &due);
    bool ranked = true;
    for (SortKey& key : sortKeys)
      ranked = rankRows(key, mData, mRows, [&](Table::order o) -> const std::string& {
                 if (o != ascendingDueDate && o != descendingDueDate) return mDateFormat;
                 return dueDateFormat(mReportName, due);
               }) && ranked;

    // The texts of the cells that are no text cells; a deque keeps them in
    // place.
    std::deque<std::string> converted;
    if (!ranked) {
      // Some key needs the comparison of cells: it reads every key's cells.
      for (SortKey& key : sortKeys) {
        key.rows.assign(mRows, SortCell());
        for (int row = 0; row < mRows; ++row) {
          SortCell& c = key.rows[row];
          if (key.column >= 0) c.cell = mData.byRow(row, key.column);
          if (!c.cell) continue;
          if (c.cell->type() == Grid::Cell::CELL_STRING) {
            c.text = &c.cell->text();
          } else {
            converted.push_back(static_cast<std::string>(*c.cell));
            c.text = &converted.back();
          }
        }
      }
    }
    if (ranked)
      sortByRanks(order, sortKeys);
    else
      std::stable_sort(order.begin(), order.end(), sort_compare);
  }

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

  // Room for every row on one line and as much again for wrapped lines;
  // room never written takes no memory.
  text.reserve(text.size() + 2 * static_cast<size_t>(shown) * lineBytes);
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
      const std::string* content = &data->text();
      bool multiLine = data->multiLine();
      int measured = data->width();
      if (data->type() != Grid::Cell::CELL_STRING) {
        cell.converted = static_cast<std::string>(*data);
        content = &cell.converted;
        multiLine = cell.converted.find('\n') != std::string::npos;
        measured = characters(cell.converted);
      }
      if (content->empty()) continue;

      // Most cells fit on one line: they are shown from their own text.
      if (!multiLine && measured <= std::max(column.width, 1)) {
        cell.single = layOut(column, content->data(), content->size(), measured);
        cell.pieces = &cell.single;
        cell.count = 1;
        textBytes += content->size();
      } else {
        textBytes += wrapInto(cell, *content, column);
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
