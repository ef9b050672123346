// Row order for Table::render: the sort keys rank each key's rows and
// order them by counting; a key whose ranks cannot stand for the
// comparison falls back to comparing cells.
#include "Table.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Date.h"
#include "Duration.h"
#include "Timer.h"

// ---------------------------------------------------------------------------
// Row order.

namespace {

// One sort key's view of one row: the cell, its text, and the value that the
// key's order reads from the text, worked out the first time it is needed.
// Parsing a date or a duration on every comparison would make the sort of
// ten thousand rows parse each cell some thirty times.
struct SortCell {
  const Grid::Cell* cell = nullptr;
  std::string_view text;  // a cell that is no text cell has its text elsewhere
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

int priorityRank(std::string_view priority) {
  if (priority == "L") return 1;
  if (priority == "M") return 2;
  if (priority == "H") return 3;
  return 0;
}

float numberOf(SortCell& c) {
  if (!c.known) {
    c.number = static_cast<float>(std::strtod(std::string(c.text).c_str(), nullptr));
    c.known = true;
  }
  return c.number;
}

long long dateOf(SortCell& c, const std::string& format) {
  if (!c.known) {
    c.value = static_cast<long long>(Date(std::string(c.text), format).toEpoch());
    c.known = true;
  }
  return c.value;
}

long long spanOf(SortCell& c) {
  if (!c.known) {
    Duration span{std::string(c.text)};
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
// `dateFormat` is the format by which the key's order reads dates.
bool rankRows(SortKey& key, const Grid& grid, int rows, const std::string& dateFormat) {
  const Table::order o = key.order;
  const size_t count = static_cast<size_t>(rows);

  // Each distinct text that the order reads as a value is read once: a
  // column holds few of them (dates, priorities, projects) among many rows.
  struct Distinct {
    std::string_view text;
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
    const std::string_view text = cell->text();
    if (text.empty() && emptyPlace(o) != 0) {
      place[row] = emptyPlace(o);
      continue;
    }
    // try_emplace makes no node for a text already known.
    auto found = index.try_emplace(text, static_cast<uint32_t>(distinct.size()));
    if (found.second) distinct.push_back({text, 0, 0});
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
            d.value = priorityRank(d.text);
            if (d.value == 0) return false;
            break;
          case Table::ascendingPeriod:
          case Table::descendingPeriod:
            d.value = static_cast<double>(spanOf(probe));
            break;
          default:
            d.value = static_cast<double>(dateOf(probe, dateFormat));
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
    return byText ? distinct[a].text < distinct[b].text : distinct[a].value < distinct[b].value;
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
  SortScope(Table* t, std::vector<SortKey>* k) {
    table = t;
    keys = k;
  }
  ~SortScope() {
    table = nullptr;
    keys = nullptr;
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

    const std::string_view lt = l.text;
    const std::string_view rt = r.text;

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
        const std::string& format = table->mDueDateFormat;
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

void Table::sortRows(std::vector<int>& order) {
  if (!mSortColumns.empty()) {
    Timer sortTimer("Table::render/sort");

    std::vector<SortKey> sortKeys;
    sortKeys.reserve(mSortColumns.size());
    for (int col : mSortColumns) sortKeys.push_back(SortKey{mSortOrder[col], col, {}, {}});

    SortScope scope(this, &sortKeys);
    bool ranked = true;
    for (SortKey& key : sortKeys) {
      const bool due = key.order == ascendingDueDate || key.order == descendingDueDate;
      ranked = rankRows(key, mData, mRows, due ? mDueDateFormat : mDateFormat) && ranked;
    }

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
            c.text = c.cell->text();
          } else {
            converted.push_back(static_cast<std::string>(*c.cell));
            c.text = converted.back();
          }
        }
      }
    }
    if (ranked)
      sortByRanks(order, sortKeys);
    else
      std::stable_sort(order.begin(), order.end(), sort_compare);
  }
}
