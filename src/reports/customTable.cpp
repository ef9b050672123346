// The table of a custom report.  Every setting and every per-column constant
// (formats, indicators, the event names, the current time) is resolved once
// per column, so a report over many tasks costs the same per row whatever
// the configuration holds.
#include "customTable.h"

#include <algorithm>
#include <iterator>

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

bool colorOn() {
  return context.config.getBoolean("color") || context.config.getBoolean("_forcecolor");
}

// The value of an attribute without a copy; "" when absent.
const std::string& valueOf(const Task& task, const std::string& name) {
  static const std::string none;
  auto it = task.find(name);
  return it == task.end() ? none : it->second.value();
}

// The attribute a column shows or measures, if any.
const char* attributeOf(Kind kind) {
  switch (kind) {
    case Kind::uuid: return "uuid";
    case Kind::project: return "project";
    case Kind::priority:
    case Kind::priorityLong: return "priority";
    case Kind::entry:
    case Kind::age:
    case Kind::ageCompact: return "entry";
    case Kind::start:
    case Kind::active: return "start";
    case Kind::end: return "end";
    case Kind::wait: return "wait";
    case Kind::due:
    case Kind::countdown:
    case Kind::countdownCompact: return "due";
    case Kind::recur:
    case Kind::recurrenceIndicator: return "recur";
    case Kind::descriptionOnly: return "description";
    default: return "";
  }
}

// Makes the cells of one column.  cell() returns false for a task that gets
// no cell in the column.
class CellMaker {
 public:
  CellMaker(const ColumnSpec& spec, const std::string& report)
      : mKind(spec.kind), mAttribute(attributeOf(spec.kind)), mDescription(report) {
    switch (mKind) {
      case Kind::entry:
      case Kind::start:
      case Kind::end:
      case Kind::wait:
        mFormat = context.config.get("dateformat");
        break;
      case Kind::due:
        mFormat = context.config.get("report." + report + ".dateformat");
        if (mFormat.empty()) mFormat = context.config.get("dateformat.report");
        if (mFormat.empty()) mFormat = context.config.get("dateformat");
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

  bool cell(const Task& task, std::string& text) {
    const std::string& value = valueOf(task, mAttribute);
    switch (mKind) {
      case Kind::id:
        text = task.id ? std::to_string(task.id) : "-";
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
        text = Date(storedEpoch(value)).toString(mFormat);
        return true;
      case Kind::due:
        text = getDueDate(task, mFormat);
        return true;
      case Kind::countdown:
      case Kind::countdownCompact:
      case Kind::age:
      case Kind::ageCompact: {
        if (value.empty()) return false;
        Duration span(mNow - storedEpoch(value));
        const bool compact = mKind == Kind::countdownCompact || mKind == Kind::ageCompact;
        text = compact ? span.formatCompact() : span.format();
        return true;
      }
      case Kind::active:
      case Kind::recurrenceIndicator:
        text = mIndicator;
        return task.has(mAttribute);
      case Kind::tagIndicator:
        text = mIndicator;
        return task.getTagCount() > 0;
      case Kind::tags: {
        std::vector<std::string> tags;
        task.getTags(tags);
        join(text, " ", tags);
        return true;
      }
      case Kind::description:
        text = mDescription.format(task);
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
  const std::string mAttribute;
  std::string mFormat;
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
};

// Row colours: the task's own fg and bg under the colour rules.  Tasks of one
// list mostly share their fg and bg, so each distinct pair is parsed once.
void colorRows(Table& table, const std::vector<const Task*>& tasks) {
  std::map<std::string, Color> parsed;
  for (size_t i = 0; i < tasks.size(); ++i) {
    const Task& task = *tasks[i];
    const std::string spec = task.get("fg") + " " + task.get("bg");
    auto it = parsed.find(spec);
    if (it == parsed.end()) it = parsed.emplace(spec, Color(spec)).first;
    Color c = it->second;
    autoColorize(task, c);
    table.setRowColor(static_cast<int>(i), c);
  }

  Color alternate(context.config.get("color.alternate"));
  if (alternate.nontrivial()) table.setTableAlternateColor(alternate);
}

}  // namespace

bool isReportColumn(const std::string& name) { return specOf(name) != nullptr; }

void buildCustomTable(Table& table, const std::string& report,
                      const std::vector<const Task*>& tasks,
                      const std::vector<std::string>& columns,
                      const std::map<std::string, std::string>& labels,
                      const std::vector<std::string>& sortKeys) {
  table.setTableWidth(context.getWidth());
  table.setDateFormat(context.config.get("dateformat"));
  table.setReportName(report);

  for (const Task* task : tasks) {
    table.addRow();
    context.hooks.trigger("pre-display", *task);
  }

  const bool color = colorOn();
  const bool underline = color && context.config.getBoolean("fontunderline");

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
  }

  // Row by row, so that each task is read once while it is in the cache,
  // rather than once per column.
  std::string text;
  for (size_t i = 0; i < tasks.size(); ++i) {
    for (size_t c = 0; c < cells.size(); ++c) {
      Column& column = cells[c];
      if (!column.maker.cell(*tasks[i], text)) continue;
      if (column.fires) context.hooks.trigger(column.event, column.field, text);
      table.addCell(static_cast<int>(i), static_cast<int>(c), text);
    }
  }

  for (const std::string& key : sortKeys) {
    const std::string name = key.substr(0, key.size() - 1);
    const ColumnSpec* spec = specOf(name);
    table.sortOn(position[name], key.back() == '+' ? spec->ascending : spec->descending);
  }

  if (color) colorRows(table, tasks);
}

void buildCustomTable(Table& table, const std::string& report, const std::vector<Task>& tasks,
                      const std::vector<std::string>& columns,
                      const std::map<std::string, std::string>& labels,
                      const std::vector<std::string>& sortKeys) {
  std::vector<const Task*> pointers;
  pointers.reserve(tasks.size());
  for (const Task& task : tasks) pointers.push_back(&task);
  buildCustomTable(table, report, pointers, columns, labels, sortKeys);
}

std::string renderCustomTable(Table& table, int rows, int lines, int& status) {
  const int count = table.rowCount();
  if (count == 0) {
    status = 1;
    return "No matches.\n";
  }

  // Built in the rendered text itself: a long report is a large text, and
  // every copy of it would count.
  const std::string blank = optionalBlankLine();
  std::string out = table.render(rows, lines);
  out.insert(0, blank);
  out += blank;
  out += std::to_string(count);
  out += count == 1 ? " task" : " tasks";
  if (rows != 0) out += ", " + std::to_string(rows) + " shown";
  if (lines != 0 && count > lines) out += ", truncated to " + std::to_string(lines - 1) + " lines";
  out += "\n";
  status = 0;
  return out;
}
