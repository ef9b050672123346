// The table of a custom report.  Every setting and every per-column constant
// (formats, indicators, the event names, the current time) is resolved once
// per column, so a report over many tasks costs the same per row whatever
// the configuration holds.
#include "customTable.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Color.h"
#include "Context.h"
#include "Date.h"
#include "Duration.h"
#include "Table.h"
#include "Task.h"
#include "rules.h"
#include "text.h"
#include "values.h"

extern Context context;

namespace {

enum class Kind {
  id, uuid, project, priority, priorityLong, entry, start, end, due, countdown,
  countdownCompact, age, ageCompact, active, tags, descriptionOnly, description,
  recur, recurrenceIndicator, tagIndicator, wait, depends,
};

struct ColumnSpec {
  const char* name;
  Kind kind;
  const char* label;
  bool flexible;
  bool right;
  // The field event fired before each cell and its field name, or nullptr
  // for columns that fire none.
  const char* event;
  const char* field;
  Table::order ascending;
  Table::order descending;
};

constexpr Table::order kNumA = Table::ascendingNumeric, kNumD = Table::descendingNumeric;
constexpr Table::order kChrA = Table::ascendingCharacter, kChrD = Table::descendingCharacter;
constexpr Table::order kPriA = Table::ascendingPriority, kPriD = Table::descendingPriority;
constexpr Table::order kDatA = Table::ascendingDate, kDatD = Table::descendingDate;
constexpr Table::order kDueA = Table::ascendingDueDate, kDueD = Table::descendingDueDate;
constexpr Table::order kPerA = Table::ascendingPeriod, kPerD = Table::descendingPeriod;

// The column vocabulary.  A countdown sorts the opposite way of an age: the
// nearer the due date, the smaller the span left.
const ColumnSpec kSpecs[] = {
    // name, kind, label, flexible, right-justified, event, field, "+", "-"
    {"id", Kind::id, "ID", false, true, "format-id", "id", kNumA, kNumD},
    {"uuid", Kind::uuid, "UUID", false, false, "format-uuid", "uuid", kChrA, kChrD},
    {"project", Kind::project, "Project", false, false,
     "format-project", "project", kChrA, kChrD},
    {"priority", Kind::priority, "Pri", false, false,
     "format-priority", "priority", kPriA, kPriD},
    {"priority_long", Kind::priorityLong, "Pri", false, false,
     "format-priority_long", "priority", kChrA, kChrD},
    {"entry", Kind::entry, "Added", false, true, "format-entry", "entry", kDatA, kDatD},
    {"entry_time", Kind::entry, "Added", false, true, "format-entry", "entry", kDatA, kDatD},
    {"start", Kind::start, "Started", false, true, "format-start", "start", kDatA, kDatD},
    {"start_time", Kind::start, "Started", false, true, "format-start", "start", kDatA, kDatD},
    {"end", Kind::end, "Completed", false, true, "format-end", "end", kDatA, kDatD},
    {"end_time", Kind::end, "Completed", false, true, "format-end", "end", kDatA, kDatD},
    {"due", Kind::due, "Due", false, false, "format-due", "due", kDueA, kDueD},
    {"countdown", Kind::countdown, "Countdown", false, true,
     "format-countdown", "countdown", kPerD, kPerA},
    {"countdown_compact", Kind::countdownCompact, "Countdown", false, true,
     "format-countdown_compact", "countdown_compact", kPerD, kPerA},
    {"age", Kind::age, "Age", false, true, "format-age", "age", kPerA, kPerD},
    {"age_compact", Kind::ageCompact, "Age", false, true,
     "format-age_compact", "age_compact", kPerA, kPerD},
    {"active", Kind::active, "Active", false, false, nullptr, nullptr, kChrA, kChrD},
    {"tags", Kind::tags, "Tags", false, false, "format-tags", "tags", kChrA, kChrD},
    {"recur", Kind::recur, "Recur", false, true, "format-recur", "recur", kPerA, kPerD},
    {"recurrence_indicator", Kind::recurrenceIndicator, "R", false, true,
     nullptr, nullptr, kChrA, kChrD},
    {"tag_indicator", Kind::tagIndicator, "T", false, true, nullptr, nullptr, kChrA, kChrD},
    {"description_only", Kind::descriptionOnly, "Description", true, false,
     "format-description_only", "description_only", kChrA, kChrD},
    {"description", Kind::description, "Description", true, false,
     "format-description", "description", kChrA, kChrD},
    {"wait", Kind::wait, "Wait", false, true, "format-wait", "wait", kDatA, kDatD},
    {"depends", Kind::depends, "Deps", false, false,
     "format-depends", "depends", kChrA, kChrD},
};

const ColumnSpec* specOf(const std::string& name) {
  for (const ColumnSpec& spec : kSpecs)
    if (name == spec.name) return &spec;
  return nullptr;
}

// The attributes that the columns read.
enum Slot { kUuid, kProject, kPriority, kEntry, kStart, kEnd, kWait, kDue, kRecur,
            kDescription, kTags, kFg, kBg, kSlots };

// One task's values, found in one walk over its attributes rather than one
// lookup per column; a null value is an attribute the task does not have.
struct RowValues {
  const std::string* value[kSlots];
  Task::const_iterator firstNote;  // the annotations, in name order
  Task::const_iterator endNote;

  const std::string& operator[](Slot slot) const {
    static const std::string none;
    return value[slot] ? *value[slot] : none;
  }
};

template <size_t N>
bool named(const std::string& name, const char (&word)[N]) {
  return std::char_traits<char>::compare(name.data(), word, N - 1) == 0;
}

int slotOf(const std::string& name) {
  switch (name.size()) {
    case 2:
      if (named(name, "fg")) return kFg;
      if (named(name, "bg")) return kBg;
      break;
    case 3:
      if (named(name, "due")) return kDue;
      if (named(name, "end")) return kEnd;
      break;
    case 4:
      if (named(name, "uuid")) return kUuid;
      if (named(name, "wait")) return kWait;
      if (named(name, "tags")) return kTags;
      break;
    case 5:
      if (named(name, "entry")) return kEntry;
      if (named(name, "start")) return kStart;
      if (named(name, "recur")) return kRecur;
      break;
    case 7:
      if (named(name, "project")) return kProject;
      break;
    case 8:
      if (named(name, "priority")) return kPriority;
      break;
    case 11:
      if (named(name, "description")) return kDescription;
      break;
  }
  return -1;
}

void readValues(const Task& task, RowValues& row) {
  static const std::string kAnnotation = "annotation_";
  std::fill(std::begin(row.value), std::end(row.value), nullptr);
  row.firstNote = row.endNote = task.end();
  bool inNotes = false;
  for (auto it = task.begin(); it != task.end(); ++it) {
    const std::string& name = it->first;
    // The annotations stand together in name order.
    if (name.size() >= kAnnotation.size() && name[0] == 'a' && named(name, "annotation_")) {
      if (!inNotes) row.firstNote = it;
      inNotes = true;
      row.endNote = std::next(it);
      continue;
    }
    const int slot = slotOf(name);
    if (slot >= 0) row.value[slot] = &it->second.value();
  }
}

// The texts of stored times written with one format.  A column of due dates
// holds few distinct days among many rows, so each distinct stored value is
// written once; a column whose values hardly repeat (entry times to the
// second) soon stops remembering them.
class DateTexts {
 public:
  void setFormat(const std::string& format) { mFormat = format; }

  const std::string& of(const std::string& stored) {
    if (mRemember) {
      auto known = mKnown.find(stored);
      if (known != mKnown.end()) {
        ++mHits;
        return known->second;
      }
    }
    ++mMisses;
    std::string text = Date(storedEpoch(stored)).toString(mFormat);
    if (mRemember && mMisses > 64 && mMisses > 4 * mHits) {
      mRemember = false;
      mKnown.clear();
    }
    if (!mRemember) {
      mLast = std::move(text);
      return mLast;
    }
    // The key is a copy: the task may be gone before the next row.
    return mKnown.emplace(stored, std::move(text)).first->second;
  }

 private:
  std::string mFormat;
  bool mRemember = true;
  size_t mHits = 0;
  size_t mMisses = 0;
  std::unordered_map<std::string, std::string> mKnown;
  std::string mLast;
};

// The slot a column shows or measures.
Slot slotOfKind(Kind kind) {
  switch (kind) {
    case Kind::uuid: return kUuid;
    case Kind::project: return kProject;
    case Kind::priority:
    case Kind::priorityLong: return kPriority;
    case Kind::entry:
    case Kind::age:
    case Kind::ageCompact: return kEntry;
    case Kind::start:
    case Kind::active: return kStart;
    case Kind::end: return kEnd;
    case Kind::wait: return kWait;
    case Kind::due:
    case Kind::countdown:
    case Kind::countdownCompact: return kDue;
    case Kind::recur:
    case Kind::recurrenceIndicator: return kRecur;
    case Kind::tags:
    case Kind::tagIndicator: return kTags;
    default: return kDescription;
  }
}

bool isSpan(Kind kind) {
  return kind == Kind::countdown || kind == Kind::countdownCompact || kind == Kind::age ||
         kind == Kind::ageCompact;
}

// The texts of many spans, through Duration's long or compact form.  Both
// forms are step functions of the signed span: one text stands for one run
// of spans, and a longer span never goes back to a text of shorter ones.  So
// where two spans of one sign share a text, every span between them has it
// too, and the texts of a sorted column are found by halving the runs
// between the spans already written: a few hundred writes where ten
// thousand spans hold a few dozen texts, instead of one write per span.
void spanTexts(const std::vector<time_t>& spans, bool compact, std::vector<std::string>& texts) {
  const size_t count = spans.size();
  texts.assign(count, std::string());
  if (count == 0) return;

  // The spans in order, each with its place in `spans`.
  std::vector<std::pair<time_t, size_t>> sorted(count);
  for (size_t i = 0; i < count; ++i) sorted[i] = {spans[i], i};
  std::sort(sorted.begin(), sorted.end());

  std::vector<std::string> pool;
  std::vector<int> text(count, -1);  // the entry of `pool` for each sorted span
  auto write = [&](size_t i) {
    const Duration span(sorted[i].first);
    pool.push_back(compact ? span.formatCompact() : span.format());
    text[i] = static_cast<int>(pool.size()) - 1;
  };
  auto sign = [](time_t span) { return span < 0 ? -1 : span > 0 ? 1 : 0; };

  write(0);
  if (count > 1) write(count - 1);
  // The runs still to fill, each between two spans already written.
  std::vector<std::pair<size_t, size_t>> runs;
  if (count > 2) runs.emplace_back(0, count - 1);
  while (!runs.empty()) {
    const auto [lo, hi] = runs.back();
    runs.pop_back();
    if (pool[text[lo]] == pool[text[hi]] && sign(sorted[lo].first) == sign(sorted[hi].first)) {
      for (size_t i = lo + 1; i < hi; ++i) text[i] = text[lo];
      continue;
    }
    const size_t mid = lo + (hi - lo) / 2;
    write(mid);
    if (mid - lo > 1) runs.emplace_back(lo, mid);
    if (hi - mid > 1) runs.emplace_back(mid, hi);
  }

  for (size_t i = 0; i < count; ++i) texts[sorted[i].second] = pool[text[i]];
}

// Makes the cells of one column.  cell() returns false for a task that gets
// no cell in the column.
class CellMaker {
 public:
  CellMaker(const ColumnSpec& spec, const std::string& report)
      : mKind(spec.kind), mSlot(slotOfKind(spec.kind)), mDescription(report) {
    switch (mKind) {
      case Kind::entry:
      case Kind::start:
      case Kind::end:
      case Kind::wait:
        mDates.setFormat(context.config.get("dateformat"));
        break;
      case Kind::due:
        mDates.setFormat(dueDateFormat(report));
        break;
      case Kind::countdown:
      case Kind::countdownCompact:
      case Kind::age:
      case Kind::ageCompact:
        mNow = Date().toEpoch();
        break;
      case Kind::active:
        mIndicator = context.config.get("active.indicator");
        break;
      case Kind::recurrenceIndicator:
        mIndicator = context.config.get("recurrence.indicator");
        break;
      case Kind::tagIndicator:
        mIndicator = context.config.get("tag.indicator");
        break;
      default:
        break;
    }
  }

  // A span column's cells are written after all rows are read (spanTexts).
  bool spans() const { return isSpan(mKind); }
  bool compact() const { return mKind == Kind::countdownCompact || mKind == Kind::ageCompact; }

  // The span of a span column, or false for a task without one.
  bool span(const RowValues& row, time_t& span) const {
    const std::string& value = row[mSlot];
    if (value.empty()) return false;
    span = mNow - storedEpoch(value);
    return true;
  }

  bool cell(const Task& task, const RowValues& row, std::string& text) {
    const std::string& value = row[mSlot];
    switch (mKind) {
      case Kind::id:
        if (task.id) {
          char digits[16];
          text.assign(digits, std::to_chars(digits, digits + sizeof digits, task.id).ptr);
        } else {
          text = "-";
        }
        return true;
      case Kind::uuid:
      case Kind::project:
      case Kind::priority:
      case Kind::descriptionOnly:
        text = value;
        return true;
      case Kind::priorityLong:
        text = value == "H" ? "High" : value == "M" ? "Medium" : value == "L" ? "Low" : value;
        return true;
      case Kind::entry:
      case Kind::start:
      case Kind::end:
      case Kind::wait:
        if (value.empty()) return false;
        text = mDates.of(value);
        return true;
      case Kind::due:
        // getDueDate, each distinct day written once.
        if (value.empty())
          text.clear();
        else
          text = mDates.of(value);
        return true;
      case Kind::countdown:
      case Kind::countdownCompact:
      case Kind::age:
      case Kind::ageCompact:
        return false;  // made by spanTexts
      case Kind::active:
      case Kind::recurrenceIndicator:
        text = mIndicator;
        return row.value[mSlot] != nullptr;
      case Kind::tagIndicator:
        text = mIndicator;
        return !value.empty();  // a tag list that splits into at least one tag
      case Kind::tags:
        // The tags split at commas and joined by blanks.
        text = value;
        std::replace(text.begin(), text.end(), ',', ' ');
        return true;
      case Kind::description:
        text.clear();
        mDescription.append(text, value, row.firstNote, row.endNote);
        return true;
      case Kind::recur:
        text = value;
        return !value.empty();
      case Kind::depends: {
        std::vector<int> ids;
        task.getDependencies(ids);
        join(text, ", ", ids);
        return true;
      }
    }
    return false;
  }

 private:
  const Kind mKind;
  const Slot mSlot;
  DateTexts mDates;
  std::string mIndicator;
  time_t mNow = 0;
  DescriptionFormat mDescription;
};

// One column of the report: how its cells are made and which event each
// cell fires.
struct Column {
  Column(const ColumnSpec& spec, const std::string& report)
      : maker(spec, report),
        event(spec.event ? spec.event : ""),
        field(spec.field ? spec.field : ""),
        fires(spec.event != nullptr) {}

  CellMaker maker;
  const std::string event;
  const std::string field;
  const bool fires;
  // A span column's rows with a span, and their spans.
  std::vector<int> rows;
  std::vector<time_t> spans;
};

// Row colours: the task's own fg and bg under the colour rules.  Tasks of one
// list mostly share their fg and bg, so each distinct pair is parsed once.
class RowColors {
 public:
  Color of(const Task& task, const RowValues& values) {
    mSpec = values[kFg];
    mSpec += ' ';
    mSpec += values[kBg];
    auto it = mParsed.find(mSpec);
    if (it == mParsed.end()) it = mParsed.emplace(mSpec, Color(mSpec)).first;
    Color c = it->second;
    autoColorize(task, c);
    return c;
  }

 private:
  std::map<std::string, Color> mParsed;
  std::string mSpec;
};

}  // namespace

bool isReportColumn(const std::string& name) { return specOf(name) != nullptr; }

void buildCustomTable(Table& table, const std::string& report, const TaskSource& source,
                      const std::vector<std::string>& columns,
                      const std::map<std::string, std::string>& labels,
                      const std::vector<std::string>& sortKeys) {
  table.setTableWidth(context.getWidth());
  table.setDateFormat(context.config.get("dateformat"));

  const bool color = context.colorOn();
  const bool underline = context.underlineOn();

  std::map<std::string, int> position;
  std::vector<Column> cells;
  cells.reserve(columns.size());
  for (const std::string& name : columns) {
    const ColumnSpec* spec = specOf(name);
    auto label = labels.find(name);
    const int c = table.addColumn(label != labels.end() && !label->second.empty()
                                      ? label->second
                                      : spec->label);
    table.setColumnWidth(c, spec->flexible ? Table::flexible : Table::minimum);
    table.setColumnJustification(c, spec->right ? Table::right : Table::left);
    if (underline)
      table.setColumnUnderline(c);
    else
      table.setTableDashedUnderline();
    position[name] = c;
    cells.emplace_back(*spec, report);
    // The column's dates are written in the report's due-date format, so
    // its sort reads them in that format too.
    if (spec->ascending == Table::ascendingDueDate) table.setDueDateFormat(dueDateFormat(report));
  }

  // Row by row, so that each task is read once while it is in the cache,
  // rather than once per column; the table keeps only its cells.
  const std::string preDisplay = "pre-display";
  RowValues values;
  RowColors colors;
  source([&](const Task& task) {
    const int i = table.addRow();
    context.hooks.trigger(preDisplay, task);
    readValues(task, values);
    if (color) table.setRowColor(i, colors.of(task, values));
    for (size_t c = 0; c < cells.size(); ++c) {
      Column& column = cells[c];
      if (column.maker.spans()) {
        time_t span;
        if (column.maker.span(values, span)) {
          column.rows.push_back(i);
          column.spans.push_back(span);
        }
        continue;
      }
      std::string text;
      if (!column.maker.cell(task, values, text)) continue;
      if (column.fires) context.hooks.trigger(column.event, column.field, text);
      table.addCell(i, static_cast<int>(c), std::move(text));
    }
  });

  std::vector<std::string> texts;
  for (size_t c = 0; c < cells.size(); ++c) {
    Column& column = cells[c];
    if (!column.maker.spans()) continue;
    spanTexts(column.spans, column.maker.compact(), texts);
    for (size_t k = 0; k < column.rows.size(); ++k) {
      context.hooks.trigger(column.event, column.field, texts[k]);
      table.addCell(column.rows[k], static_cast<int>(c), std::move(texts[k]));
    }
  }

  for (const std::string& key : sortKeys) {
    const std::string name = key.substr(0, key.size() - 1);
    const ColumnSpec* spec = specOf(name);
    table.sortOn(position[name], key.back() == '+' ? spec->ascending : spec->descending);
  }

  if (color) {
    Color alternate(context.config.get("color.alternate"));
    if (alternate.nontrivial()) table.setTableAlternateColor(alternate);
  }
}

void buildCustomTable(Table& table, const std::string& report, const std::vector<Task>& tasks,
                      const std::vector<std::string>& columns,
                      const std::map<std::string, std::string>& labels,
                      const std::vector<std::string>& sortKeys) {
  buildCustomTable(
      table, report,
      [&tasks](const std::function<void(const Task&)>& take) {
        for (const Task& task : tasks) take(task);
      },
      columns, labels, sortKeys);
}

std::string renderCustomTable(Table& table, int rows, int lines, int& status) {
  const int count = table.rowCount();
  if (count == 0) {
    status = 1;
    return "No matches.\n";
  }

  // Built in one text: a long report is a large text, and every copy of it
  // would count.
  const std::string blank = optionalBlankLine();
  std::string out = blank;
  table.render(out, rows, lines);
  out += blank;
  out += std::to_string(count);
  out += count == 1 ? " task" : " tasks";
  if (rows != 0) out += ", " + std::to_string(rows) + " shown";
  if (lines != 0 && count > lines) out += ", truncated to " + std::to_string(lines - 1) + " lines";
  out += "\n";
  status = 0;
  return out;
}
