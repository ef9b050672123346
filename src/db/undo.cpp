// Undo: the last transaction of the undo log shown (beside or as a diff)
// and taken back.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "Color.h"
#include "Context.h"
#include "Date.h"
#include "File.h"
#include "TDB.h"
#include "Table.h"
#include "datafiles.h"
#include "diff.h"
#include "journal.h"
#include "main.h"
#include "tasklines.h"
#include "util.h"

// Reads the block at the end of the undo log, shows its two task states, and after a yes puts the
// earlier one back into the data. A block is read from its end: the `---` line, the `new ` line,
// an `old ` line if there is one, then the `time ` line. Until the question is answered, only
// lists in memory change, so a malformed block or a refusal leaves the files as they were. The
// task's line is then looked for by UUID, first among the pending lines and then among the
// completed ones, and the changed lists go to applyChanges together with the shortened log.
extern Context context;

namespace {

struct UndoColors {
  Color before;
  Color after;
};

// With color off, both members stay default-constructed Colors, so callers can set cell colors
// without asking about color themselves.
UndoColors undoColors() {
  UndoColors colors;
  if (context.colorOn()) {
    colors.before = Color(context.config.get("color.undo.before"));
    colors.after = Color(context.config.get("color.undo.after"));
  }
  return colors;
}

// Fills the table in three passes: names only the prior task has, names with a current value, and
// names only the current task has. An empty `prior` means the block held no `old ` line.
void showSide(const std::string& prior, const std::string& current, time_t when) {
  const UndoColors colors = undoColors();
  std::cout << "\n"
            << "The last modification was made " << Date(when).toString("m/d/Y") << "\n";

  Table table;
  table.setTableWidth(context.getWidth());
  table.setTableIntraPadding(2);
  table.addColumn(" ");
  table.addColumn("Prior Values");
  table.addColumn("Current Values");
  table.setColumnUnderline(1);
  table.setColumnUnderline(2);
  table.setColumnWidth(0, Table::minimum);
  table.setColumnWidth(1, Table::flexible);
  table.setColumnWidth(2, Table::flexible);

  Task after(current);
  if (!prior.empty()) {
    Task before(prior);
    std::vector<std::string> beforeNames, afterNames, beforeOnly, afterOnly;
    for (const auto& att : before) beforeNames.push_back(att.first);
    for (const auto& att : after) afterNames.push_back(att.first);
    // Sorts out names only; values are compared in the second pass below.
    listDiff(beforeNames, afterNames, beforeOnly, afterOnly);

    for (const auto& name : beforeOnly) {
      int row = table.addRow();
      table.addCell(row, 0, name);
      table.addCell(row, 1, renderAttribute(name, before.get(name)));
      table.setCellColor(row, 1, colors.before);
    }
    for (const auto& name : beforeNames) {
      const std::string priorValue = before.get(name);
      const std::string currentValue = after.get(name);
      // Names that only the prior task has already got their row in the pass above; without this
      // skip they would appear twice.
      if (currentValue.empty()) continue;
      int row = table.addRow();
      table.addCell(row, 0, name);
      table.addCell(row, 1, renderAttribute(name, priorValue));
      table.addCell(row, 2, renderAttribute(name, currentValue));
      // Unchanged attributes are listed too, but without color, so the colored cells mark what
      // undo would alter.
      if (priorValue != currentValue) {
        table.setCellColor(row, 1, colors.before);
        table.setCellColor(row, 2, colors.after);
      }
    }
    for (const auto& name : afterOnly) {
      int row = table.addRow();
      table.addCell(row, 0, name);
      table.addCell(row, 2, renderAttribute(name, after.get(name)));
      table.setCellColor(row, 2, colors.after);
    }
  } else {
    // There is nothing to compare with, so only the current column is filled.
    for (const auto& att : after) {
      int row = table.addRow();
      table.addCell(row, 0, att.first);
      table.addCell(row, 2, renderAttribute(att.first, att.second.value()));
      table.setCellColor(row, 2, colors.after);
    }
  }

  std::cout << "\n" << table.render() << "\n";
}

// Shows only what differs, as a pair of rows for each name. If project went from home to work, the
// rows are `-project:` with home and `+project:` with work.
void showDiff(const std::string& prior, const std::string& current, time_t when) {
  const UndoColors colors = undoColors();
  Task before;
  // An empty text holds no task to parse, so `before` then stays a default Task.
  if (!prior.empty()) before.parse(prior);
  Task after(current);

  Table table;
  table.setTableWidth(context.getWidth());
  table.setTableIntraPadding(2);
  table.addColumn(" ");
  table.addColumn(" ");
  table.setColumnWidth(0, Table::minimum);
  table.setColumnWidth(1, Table::flexible);
  table.setColumnJustification(0, Table::right);
  table.setColumnJustification(1, Table::left);

  auto addPair = [&](const std::string& left, const std::string& right, const Color& color) {
    int row = table.addRow();
    table.addCell(row, 0, left);
    table.addCell(row, 1, right);
    table.setRowColor(row, color);
  };
  addPair("--- previous state", "Undo will restore this state", colors.before);
  addPair("+++ current state ",
          "Change made " + Date(when).toString(context.config.get("dateformat")), colors.after);
  table.addRow();

  // Annotation names are made per task, so they are gathered from both tasks and added to the
  // fixed list; one found on a single side still gets its rows.
  std::vector<std::string> names;
  Att::allNames(names);
  for (const Task* task : {&before, &after})
    for (const auto& att : *task)
      if (att.first.compare(0, 11, "annotation_") == 0) names.push_back(att.first);
  // std::unique drops only neighbouring duplicates, so the sort must come first. It also sets the
  // order of the rows.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  for (const auto& name : names) {
    const std::string priorValue = before.get(name);
    const std::string currentValue = after.get(name);
    // The uuid pair is shown even when unchanged, so the reader can tell which task is meant.
    if (name != "uuid" && priorValue == currentValue) continue;
    addPair("-" + name + ":", priorValue, colors.before);
    addPair("+" + name + ":", currentValue, colors.after);
  }

  std::cout << "\n" << table.render() << "\n";
}

// The payload of an undo-log line after its prefix, or false when the line
// does not have that prefix.
bool payload(const std::string& line, const std::string& prefix, std::string& out) {
  // A line shorter than the prefix simply compares unequal. `out` is set only on a match, so a
  // failed call leaves the caller's text alone.
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  out = line.substr(prefix.size());
  return true;
}

}  // namespace

void TDB::undo() {
  context.hooks.trigger("pre-undo");

  const std::string dir = dataDirectory();
  const std::string undoFile = dir + "/" + kUndoName;
  const std::string pendingName = dir + "/" + kPendingName;
  const std::string completedName = dir + "/" + kCompletedName;

  std::vector<std::string> log;
  File::read(undoFile, log);
  // The smallest block has three lines: time, new and ---. This check also keeps the first back()
  // calls below from meeting an empty list.
  if (log.size() < 3) throw std::string("There are no recorded transactions to undo.");

  // Take the last block off the end of the log.
  const std::string malformed =
      "The last transaction in '" + undoFile + "' is malformed; nothing was undone.";
  std::string current, prior, whenText;
  if (log.back() != "---") throw malformed;
  log.pop_back();
  if (!payload(log.back(), "new ", current)) throw malformed;
  log.pop_back();
  // A block without an `old ` line has its `time ` line here, and `prior` stays empty. That
  // emptiness later tells an added task from a modified one.
  if (log.back().compare(0, 5, "time ") != 0) {
    if (!payload(log.back(), "old ", prior)) throw malformed;
    log.pop_back();
  }
  // A log of just `old `, `new ` and `---` is empty by now, so emptiness must be tested before
  // back() is called.
  if (log.empty() || !payload(log.back(), "time ", whenText)) throw malformed;
  log.pop_back();
  const time_t when = static_cast<time_t>(strtoll(whenText.c_str(), nullptr, 10));

  // Any other style shows nothing and goes straight to the question.
  const std::string style = context.config.get("undo.style");
  if (style == "side")
    showSide(prior, current, when);
  else if (style == "diff")
    showDiff(prior, current, when);

  if (!confirm("The undo command is not reversible.  Are you sure you want to revert to the "
               "previous state?")) {
    std::cout << "No changes made." << std::endl;
    context.hooks.trigger("post-undo");
    return;
  }

  // The key `uuid:"` is six characters long, so the value starts at `at + 6`; 36 is the length of
  // a UUID in its usual text form.
  const std::string::size_type at = current.find("uuid:\"");
  if (at == std::string::npos) throw std::string("Cannot locate UUID in task to undo.");
  const std::string uuid = current.substr(at + 6, 36);

  std::vector<std::string> pending;
  File::read(pendingName, pending);
  int found = findTaskLine(pending, uuid);
  if (found >= 0) {
    context.debug("TDB::undo - task found in pending.data");
    std::string report;
    // With a prior state the line is replaced in place, so the other tasks keep their positions;
    // without one the task was new, and its line goes.
    if (!prior.empty()) {
      pending[found] = prior;
      report = "Modified task reverted.";
    } else {
      pending.erase(pending.begin() + found);
      report = "Task removed.";
    }
    // The task list and the log without its last block go in one call. If only the data were
    // written, the next undo would meet the same block again.
    std::vector<Change> changes(2);
    changes[0].name = kPendingName;
    changes[0].replace = true;
    changes[0].contents = linesText(pending);
    changes[1].name = kUndoName;
    changes[1].replace = true;
    changes[1].contents = linesText(log);
    applyChanges(dir, changes);
    std::cout << report << std::endl;
    context.hooks.trigger("post-undo");
    return;
  }

  std::vector<std::string> completed;
  File::read(completedName, completed);
  found = findTaskLine(completed, uuid);
  if (found >= 0) {
    context.debug("TDB::undo - task found in completed.data");
    std::vector<Change> changes;
    auto replaceFile = [&](const char* name, const std::vector<std::string>& lines) {
      Change c;
      c.name = name;
      c.replace = true;
      c.contents = linesText(lines);
      changes.push_back(std::move(c));
    };
    // The prior status decides which file the task belongs in. A prior line with
    // `status:"completed"` replaces the line here; one with `status:"pending"` leaves this list
    // and is appended to the pending one.
    if (prior.find("status:\"pending\"") == std::string::npos &&
        prior.find("status:\"waiting\"") == std::string::npos &&
        prior.find("status:\"recurring\"") == std::string::npos) {
      completed[found] = prior;
      replaceFile(kCompletedName, completed);
      replaceFile(kUndoName, log);
      applyChanges(dir, changes);
      std::cout << "Modified task reverted." << std::endl;
      context.debug("TDB::undo - task belongs in completed.data");
    } else {
      completed.erase(completed.begin() + found);
      // `pending` still holds the lines as read above, since no match was found there, so
      // appending to it loses nothing.
      pending.push_back(prior);
      replaceFile(kCompletedName, completed);
      replaceFile(kPendingName, pending);
      replaceFile(kUndoName, log);
      applyChanges(dir, changes);
      std::cout << "Modified task reverted." << std::endl;
      context.debug("TDB::undo - task belongs in pending.data");
    }
    std::cout << "Undo complete." << std::endl;
    context.hooks.trigger("post-undo");
    return;
  }

  std::cout << "Task with UUID " << uuid << " not found in data." << std::endl
            << "No undo possible." << std::endl;
}
