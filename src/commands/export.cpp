#include "export.h"

#include <vector>

#include "Att.h"
#include "Context.h"
#include "DatabaseLock.h"
#include "Task.h"
#include "auto.h"
#include "recur.h"
#include "text.h"
#include "values.h"

extern Context context;

namespace {

const char kCSVHeader[] =
    "'uuid','status','tags','entry','start','due','recur','end','project','priority','fg','bg',"
    "'description'\n";

const char kYAMLOpening[] = "%YAML 1.1\n---\n";
const char kYAMLClosing[] = "...\n";

const char kICalOpening[] =
    "BEGIN:VCALENDAR\n"
    "VERSION:2.0\n"
    "PRODID:-//ZQM//" PACKAGE_STRING "//EN\n";
const char kICalClosing[] = "END:VCALENDAR\n";

// The frame the three formats share.  `entry` appends one task's text; the
// opening and closing texts stand around the entries.  Each task is written
// as it is read and let go: the text is all that grows.  It is reserved
// once, at `quarters` / 4 of the data files' size: a text that grew by
// doubling would hold up to twice its size while copied, and the part of a
// reserve never written costs no memory.
template <class Entry>
int exportTasks(std::string& outs, const char* opening, bool withTemplates, int quarters,
                Entry entry, const char* closing) {
  if (!context.hooks.trigger("pre-export-command")) return 0;

  std::string out = opening;
  auto write = [&](const Task& task) {
    context.hooks.trigger("pre-display", task);
    if (!withTemplates && task.getStatus() == Task::recurring) return;
    entry(out, task);
  };
  {
    // A failure before the commit releases the files and stores nothing.
    DatabaseLock lock;
    out.reserve(context.tdb.storedBytes() / 4 * static_cast<std::size_t>(quarters));
    handleRecurrence();
    if (context.tdb.getAllNew().empty() && context.tdb.getAllModified().empty()) {
      context.tdb.loadEach(context.filter, write);
      lock.commit();
    } else {
      // The pass parsed the pending tasks already.  The load comes first,
      // so that a line it cannot read stores nothing; the loaded lists
      // still hold the templates as they were read, and once committed
      // they hold every task as the pass left it (a template whose mask
      // grew, with its new mask), in the same order.
      std::vector<const Task*> tasks;
      context.tdb.loadInPlace(tasks, context.filter);
      context.tdb.commit();
      tasks.clear();
      context.tdb.loadInPlace(tasks, context.filter);
      lock.unlock();
      for (const Task* task : tasks) write(*task);
    }
  }
  out += closing;

  outs = std::move(out);
  context.hooks.trigger("post-export-command");
  context.headers.clear();
  return 0;
}

// Appends a stored time (epoch seconds) in the compact UTC form that
// Date::toISO gives, as 20110704T093000Z, without the library's broken-down
// time and format for each of the up to three times of every task.
void appendISOTime(std::string& out, const std::string& stored) {
  const long long epoch = storedEpoch(stored);
  long long days = epoch / 86400;
  long long seconds = epoch % 86400;
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  // The civil date of a day count, in eras of 400 years from 0000-03-01.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
  const long long day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const long long month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

  // A stored time is 32 bits wide: the year always has four digits.
  char text[] = "00000000T000000Z";
  auto put = [&](int at, long long value, int width) {
    for (int i = at + width - 1; i >= at; --i, value /= 10)
      text[i] = static_cast<char>('0' + value % 10);
  };
  put(0, year, 4);
  put(4, month, 2);
  put(6, day, 2);
  put(9, seconds / 3600, 2);
  put(11, seconds / 60 % 60, 2);
  put(13, seconds % 60, 2);
  out.append(text, sizeof text - 1);
}

// Appends `label`, `value` and the line end.
void appendLine(std::string& out, const char* label, const std::string& value) {
  out += label;
  out += value;
  out += '\n';
}

// Appends `label`, a stored time and the line end.
void appendTimeLine(std::string& out, const char* label, const std::string& stored) {
  out += label;
  appendISOTime(out, stored);
  out += '\n';
}

// The VTODO lines of one task appended to `out`.
void appendVTODO(std::string& out, const Task& task, const std::string& taskClass) {
  static const std::string kStart = "start", kDue = "due", kEnd = "end", kPriority = "priority",
                           kUuid = "uuid", kEntry = "entry", kDescription = "description";
  // An attribute stored with an empty value counts as absent: it holds no
  // time and no priority to write.
  const std::string& start = task.value(kStart);
  const std::string& due = task.value(kDue);
  const std::string& end = task.value(kEnd);
  const std::string& priority = task.value(kPriority);
  const Task::status status = task.getStatus();

  out += "BEGIN:VTODO\n";
  appendLine(out, "UID:", task.value(kUuid));
  appendTimeLine(out, "DTSTAMP:", task.value(kEntry));
  if (!start.empty()) appendTimeLine(out, "DTSTART:", start);
  if (!due.empty()) appendTimeLine(out, "DUE:", due);
  if (!end.empty() && status == Task::completed) appendTimeLine(out, "COMPLETED:", end);
  appendLine(out, "SUMMARY:", task.value(kDescription));
  appendLine(out, "CLASS:", taskClass);

  std::vector<std::string> tags;
  task.getTags(tags);
  if (!tags.empty()) {
    std::string categories;
    join(categories, ",", tags);
    appendLine(out, "CATEGORIES:", categories);
  }

  if (!priority.empty())
    out += priority == "H" ? "PRIORITY:1\n" : priority == "M" ? "PRIORITY:5\n" : "PRIORITY:9\n";

  switch (status) {
    case Task::completed: out += "STATUS:COMPLETED\n"; break;
    case Task::deleted: out += "STATUS:CANCELLED\n"; break;
    default: out += start.empty() ? "STATUS:NEEDS-ACTION\n" : "STATUS:IN-PROCESS\n"; break;
  }

  std::vector<Att> annotations;
  task.getAnnotations(annotations);
  for (const auto& annotation : annotations) appendLine(out, "COMMENT:", annotation.value());

  out += "END:VTODO\n";
}

}  // namespace

int handleExportCSV(std::string& outs) {
  return exportTasks(
      outs, kCSVHeader, false, 3,
      [](std::string& out, const Task& task) { out += task.composeCSV(); }, "");
}

int handleExportYAML(std::string& outs) {
  return exportTasks(
      outs, kYAMLOpening, true, 6,
      [](std::string& out, const Task& task) { out += task.composeYAML(); }, kYAMLClosing);
}

int handleExportiCal(std::string& outs) {
  std::string taskClass = context.config.get("export.ical.class");
  if (taskClass.empty()) taskClass = "PRIVATE";
  return exportTasks(
      outs, kICalOpening, false, 6,
      [&](std::string& out, const Task& task) { appendVTODO(out, task, taskClass); }, kICalClosing);
}

std::string composeVTODO(const Task& task, const std::string& taskClass) {
  std::string out;
  appendVTODO(out, task, taskClass);
  return out;
}
