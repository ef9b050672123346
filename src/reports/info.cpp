// The info report: a table of name and value rows per task.
#include "info.h"

#include <cstdio>
#include <vector>

#include "Color.h"
#include "Context.h"
#include "Date.h"
#include "Duration.h"
#include "NamedPending.h"
#include "Table.h"
#include "Task.h"
#include "rules.h"
#include "text.h"
#include "values.h"

extern Context context;

namespace {

std::string dateText(const std::string& stored, const std::string& format) {
  return Date(storedEpoch(stored)).toString(format);
}

// Fixes the layout that each info table shares: the name column is only as wide as its longest
// label, and the value column gets the rest of the context's width. Headers are underlined by font
// where the context allows it, else by a line of dashes.
class InfoTable {
 public:
  InfoTable() {
    mTable.setTableWidth(context.getWidth());
    mTable.setDateFormat(context.config.get("dateformat"));
    mTable.addColumn("Name");
    mTable.addColumn("Value");
    mTable.setColumnWidth(0, Table::minimum);
    mTable.setColumnWidth(1, Table::flexible);
    mTable.setColumnJustification(0, Table::left);
    mTable.setColumnJustification(1, Table::left);

    if (context.underlineOn()) {
      mTable.setColumnUnderline(0);
      mTable.setColumnUnderline(1);
    } else {
      mTable.setTableDashedUnderline();
    }
  }

  // Adds a row and returns its index.
  int row(const std::string& name, const std::string& value) {
    const int row = mTable.addRow();
    mTable.addCell(row, 0, name);
    mTable.addCell(row, 1, value);
    return row;
  }

  // A row whose value the field event of `field` may rewrite first.
  int row(const std::string& name, const std::string& field, std::string value) {
    // The hook works on this method's own copy of the value, so the caller's string and the stored
    // task keep their text; the result of the trigger is not consulted.
    context.hooks.trigger("format-" + field, field, value);
    return row(name, value);
  }

  Table& table() { return mTable; }

 private:
  Table mTable;
};

std::string renderTask(Task& task, const NamedPending& named) {
  const std::string dateformat = context.config.get("dateformat");
  std::string reportformat = context.config.get("reportdateformat");
  // Only Due and Recur until use this format; wait, start, end and entry stay with dateformat.
  if (reportformat.empty()) reportformat = dateformat;

  InfoTable info;
  const time_t now = Date().toEpoch();
  context.hooks.trigger("pre-display", task);

  info.row("ID", "id", std::to_string(task.id));

  const int description = info.row("Description", getFullDescription(task, "info"));
  Color rowColor;
  autoColorize(task, rowColor);
  info.table().setCellColor(description, 1, rowColor);

  info.row("Status", ucFirst(Task::statusToText(task.getStatus())));

  if (task.has("project")) info.row("Project", task.get("project"));
  if (task.has("priority")) info.row("Priority", "priority", task.get("priority"));

  const std::string uuid = task.get("uuid");
  // Being blocked is read off the task itself, so the row appears even when the tasks it names are
  // gone and its value is empty; the blocking row below needs a nonempty text.
  if (task.has("depends")) info.row("This task blocked by", named.blockedBy(task));
  const std::string blocking = named.blocking(task);
  if (!blocking.empty()) info.row("This task is blocking", blocking);

  if (task.has("recur")) info.row("Recurrence", "recur", task.get("recur"));
  if (task.has("until")) info.row("Recur until", dateText(task.get("until"), reportformat));
  // Chosen by status, not by has(), so a template whose mask is still empty gets the row too.
  if (task.getStatus() == Task::recurring) info.row("Mask", task.get("mask"));
  if (task.has("parent")) {
    info.row("Parent task", task.get("parent"));
    info.row("Mask Index", task.get("imask"));
  }

  if (task.has("due")) info.row("Due", "due", getDueDate(task, reportformat));
  if (task.has("wait")) info.row("Waiting until", "wait", dateText(task.get("wait"), dateformat));
  if (task.has("start")) info.row("Start", "start", dateText(task.get("start"), dateformat));
  if (task.has("end")) info.row("End", "end", dateText(task.get("end"), dateformat));

  if (task.getTagCount() > 0) {
    std::vector<std::string> tags;
    task.getTags(tags);
    std::string joined;
    join(joined, " ", tags);
    info.row("Tags", joined);
  }

  info.row("UUID", "uuid", uuid);

  const std::string entry = task.get("entry");
  std::string entered = dateText(entry, dateformat);
  // Triggered by hand because the age is appended afterwards; the three-argument row() would hand
  // the hook the date and age together.
  context.hooks.trigger("format-entry", "entry", entered);
  // Without an entry the date is that of epoch 0, and an age counted from there would be over
  // fifty years, so the parentheses stay empty: "1/1/1970 ()".
  const std::string age =
      entry.empty() ? "" : Duration(now - storedEpoch(entry)).format();
  info.row("Entered", entered + " (" + age + ")");

  if (!task.get("fg").empty()) info.row("Foreground color", task.get("fg"));
  if (!task.get("bg").empty()) info.row("Background color", task.get("bg"));

  char urgency[64];
  snprintf(urgency, sizeof urgency, "%.6f", named.urgency(task));
  info.row("Urgency", urgency);

  if (context.colorOn()) {
    // Parsed only with colour on; an unknown colour word throws here and no report comes out.
    const Color alternate(context.config.get("color.alternate"));
    if (alternate.nontrivial()) info.table().setTableAlternateColor(alternate);
  }

  return info.table().render();
}

}  // namespace

int handleInfo(std::string& outs) {
  if (!context.hooks.trigger("pre-info-command")) return 0;

  NamedPending named;

  // Collected locally, so an exception while rendering leaves outs as it was.
  std::string out;
  for (Task& task : named.tasks) out += optionalBlankLine() + renderTask(task, named) + "\n";

  int status = 0;
  if (named.tasks.empty()) {
    out = "No matches.\n";
    status = 1;
  }

  outs = out;
  // Fires after outs is set, for the empty result too.
  context.hooks.trigger("post-info-command");
  return status;
}
