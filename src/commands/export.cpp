#include "export.h"

#include <sys/stat.h>

#include <vector>

#include "Att.h"
#include "Context.h"
#include "DatabaseLock.h"
#include "Date.h"
#include "Task.h"
#include "Path.h"
#include "auto.h"
#include "datafiles.h"
#include "locations.h"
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

// The bytes of the data files that an export reads.
std::size_t storedBytes() {
  std::size_t bytes = 0;
  for (const auto& directory : dataDirectories(Path::expand(context.config.get("data.location"))))
    for (const char* name : {kPendingName, kCompletedName}) {
      struct stat status;
      if (stat((directory + "/" + name).c_str(), &status) == 0)
        bytes += static_cast<std::size_t>(status.st_size);
    }
  return bytes;
}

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

  std::string out;
  out.reserve(storedBytes() / 4 * static_cast<std::size_t>(quarters));
  out = opening;
  auto write = [&](const Task& task) {
    context.hooks.trigger("pre-display", task);
    if (!withTemplates && task.getStatus() == Task::recurring) return;
    entry(out, task);
  };
  {
    // A failure before the commit releases the files and stores nothing.
    DatabaseLock lock;
    // Without a template the pass has nothing to do, and it would parse
    // every pending task to find none.
    if (context.tdb.pendingMayHoldTemplates()) handleRecurrence();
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

// A stored time (epoch seconds) in the compact UTC form.
std::string isoTime(const std::string& stored) { return Date(storedEpoch(stored)).toISO(); }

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
      [&](std::string& out, const Task& task) { out += composeVTODO(task, taskClass); },
      kICalClosing);
}

std::string composeVTODO(const Task& task, const std::string& taskClass) {
  // An attribute stored with an empty value counts as absent: it holds no
  // time and no priority to write.
  const std::string& start = task.value("start");
  const std::string& due = task.value("due");
  const std::string& end = task.value("end");
  const std::string& priority = task.value("priority");
  const Task::status status = task.getStatus();

  std::string out = "BEGIN:VTODO\n";
  out += "UID:" + task.value("uuid") + "\n";
  out += "DTSTAMP:" + isoTime(task.value("entry")) + "\n";
  if (!start.empty()) out += "DTSTART:" + isoTime(start) + "\n";
  if (!due.empty()) out += "DUE:" + isoTime(due) + "\n";
  if (!end.empty() && status == Task::completed) out += "COMPLETED:" + isoTime(end) + "\n";
  out += "SUMMARY:" + task.value("description") + "\n";
  out += "CLASS:" + taskClass + "\n";

  std::vector<std::string> tags;
  task.getTags(tags);
  if (!tags.empty()) {
    std::string categories;
    join(categories, ",", tags);
    out += "CATEGORIES:" + categories + "\n";
  }

  if (!priority.empty())
    out += std::string("PRIORITY:") +
           (priority == "H" ? "1" : priority == "M" ? "5" : "9") + "\n";

  out += "STATUS:";
  switch (status) {
    case Task::completed: out += "COMPLETED\n"; break;
    case Task::deleted: out += "CANCELLED\n"; break;
    default: out += start.empty() ? "NEEDS-ACTION\n" : "IN-PROCESS\n"; break;
  }

  std::vector<Att> annotations;
  task.getAnnotations(annotations);
  for (const auto& annotation : annotations) out += "COMMENT:" + annotation.value() + "\n";

  out += "END:VTODO\n";
  return out;
}
