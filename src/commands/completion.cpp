// The listing commands and the helper commands for completion scripts.
#include "completion.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "Color.h"
#include "Context.h"
#include "DatabaseLock.h"
#include "Filter.h"
#include "NamedPending.h"
#include "Table.h"
#include "Task.h"
#include "auto.h"
#include "recur.h"
#include "text.h"

// Handlers that turn the stored tasks, the command vocabulary or the configuration into text.
// Those that count or list tasks pass a callback to eachTask, which fills a local container while
// the lock is held; the text is built from that container after eachTask returns. The two table
// commands also run between a pre hook, which can stop them, and a post hook. The urgency handler
// takes its tasks from NamedPending instead.
extern Context context;

namespace {

// Hands the tasks under the lock to `take`, one at a time and valid only
// during the call, so that they are never all held: all of them (pending
// and completed files) when `all`, else the pending files only.  Nothing
// changes, but the commit keeps the protocol every command follows.
// Returns the number handed over.
int eachTask(Filter& filter, bool all, const std::function<void(const Task&)>& take) {
  // Taken before loading and held while the callbacks run, so a callback should only count or copy
  // what it needs.
  DatabaseLock lock;
  const int count =
      all ? context.tdb.loadEach(filter, take) : context.tdb.loadPendingEach(filter, take);
  lock.commit();
  return count;
}

// "2 tags (3 tasks)" and the like.
std::string countLine(int items, const std::string& noun, int tasks) {
  std::ostringstream out;
  // Each number picks its own plural: 1 item and 3 tasks give "1 tag (3 tasks)". The noun must be
  // one that takes a plain "s".
  out << items << " " << noun << (items == 1 ? "" : "s") << " (" << tasks
      << (tasks == 1 ? " task" : " tasks") << ")\n";
  return out.str();
}

// One item a line, as completion scripts read them.
template <typename Items>
std::string lines(const Items& items) {
  std::string out;
  for (const auto& item : items) out += item + "\n";
  return out;
}

// Sorts its own copy, so the caller's vector keeps its order. Duplicates stay, and capitals come
// before small letters.
std::string sortedLines(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return lines(items);
}

// Starts at zero because the map creates an entry on a project's first task. Each task raises
// `tasks` and exactly one priority field, so the four always add up to `tasks`.
struct ProjectCounts {
  int tasks = 0;
  int none = 0;
  int low = 0;
  int medium = 0;
  int high = 0;
};

}  // namespace

int handleTags(std::string& outs) {
  // A refusing hook ends the command with status 0, leaves `outs` as it was and skips the post
  // hook.
  if (!context.hooks.trigger("pre-tags-command")) return 0;

  std::map<std::string, int> counts;
  std::vector<std::string> tags;
  // The quantity includes tasks without tags: tasks tagged "home", "home,work" and nothing give 2
  // tags but 3 tasks.
  const int quantity = eachTask(context.filter, context.config.getBoolean("list.all.tags"),
                                [&](const Task& task) {
                                  // The vector is reused for every task, so the counts rely on
                                  // getTags replacing its contents; appending would count earlier
                                  // tags again.
                                  task.getTags(tags);
                                  for (const auto& tag : tags) ++counts[tag];
                                });

  std::string out;
  int status = 0;
  if (!counts.empty()) {
    const bool color = context.colorOn();
    Table table;
    table.addColumn("Tag");
    table.addColumn("Count");
    table.setColumnJustification(1, Table::right);
    if (color) {
      table.setColumnUnderline(0);
      table.setColumnUnderline(1);
    }

    const Color bold("bold");
    for (const auto& entry : counts) {
      const int row = table.addRow();
      table.addCell(row, 0, entry.first);
      table.addCell(row, 1, entry.second);
      if (color && (entry.first == "nocolor" || entry.first == "nonag"))
        table.setRowColor(row, bold);
    }

    out = optionalBlankLine() + table.render() + optionalBlankLine() +
          countLine(static_cast<int>(counts.size()), "tag", quantity);
  } else {
    out = "No tags.\n";
    status = 1;
  }

  outs = out;
  context.hooks.trigger("post-tags-command");
  return status;
}

int handleProjects(std::string& outs) {
  if (!context.hooks.trigger("pre-projects-command")) return 0;

  std::map<std::string, ProjectCounts> counts;
  const int quantity =
      eachTask(context.filter, context.config.getBoolean("list.all.projects"),
               [&](const Task& task) {
                 // A task without a project is counted under the empty name, which sorts first and
                 // shows as a row with a blank label. "No projects." therefore appears only when
                 // no task at all passes the filter.
                 ProjectCounts& project = counts[task.get("project")];
                 ++project.tasks;
                 const std::string priority = task.get("priority");
                 if (priority == "H")
                   ++project.high;
                 else if (priority == "M")
                   ++project.medium;
                 else if (priority == "L")
                   ++project.low;
                 else
                   ++project.none;
               });

  std::string out;
  int status = 0;
  if (!counts.empty()) {
    const bool color = context.colorOn();
    Table table;
    // The cells below are filled by column number, so this order and theirs must change together.
    for (const char* label : {"Project", "Tasks", "Pri:None", "Pri:L", "Pri:M", "Pri:H"}) {
      const int column = table.addColumn(label);
      if (column > 0) table.setColumnJustification(column, Table::right);
      if (color) table.setColumnUnderline(column);
    }

    for (const auto& entry : counts) {
      const int row = table.addRow();
      table.addCell(row, 0, entry.first);
      table.addCell(row, 1, entry.second.tasks);
      table.addCell(row, 2, entry.second.none);
      table.addCell(row, 3, entry.second.low);
      table.addCell(row, 4, entry.second.medium);
      table.addCell(row, 5, entry.second.high);
    }

    out = optionalBlankLine() + table.render() + optionalBlankLine() +
          countLine(static_cast<int>(counts.size()), "project", quantity);
  } else {
    out = "No projects.\n";
    status = 1;
  }

  outs = out;
  context.hooks.trigger("post-projects-command");
  return status;
}

int handleCompletionTags(std::string& outs) {
  std::set<std::string> unique;
  std::vector<std::string> tags;
  // An empty filter of its own: the command line's filter does not narrow the completion lists.
  Filter none;
  eachTask(none, context.config.getBoolean("complete.all.tags"), [&](const Task& task) {
    task.getTags(tags);
    unique.insert(tags.begin(), tags.end());
  });

  outs = lines(unique);
  return 0;
}

int handleCompletionProjects(std::string& outs) {
  std::set<std::string> unique;
  Filter none;
  eachTask(none, context.config.getBoolean("complete.all.projects"), [&](const Task& task) {
    const std::string project = task.get("project");
    if (!project.empty()) unique.insert(project);
  });

  outs = lines(unique);
  return 0;
}

int handleCompletionIDs(std::string& outs) {
  // Completed and deleted tasks stay in the pending file until the next
  // garbage collection, still numbered; they are no longer to be named.
  std::vector<int> ids;
  Filter none;
  eachTask(none, false, [&](const Task& task) {
    const Task::status status = task.getStatus();
    if (status != Task::completed && status != Task::deleted) ids.push_back(task.id);
  });
  // Sorted as numbers, before conversion to text: 2 comes before 10, which sortedLines would
  // reverse.
  std::sort(ids.begin(), ids.end());

  std::string out;
  for (int id : ids) out += std::to_string(id) + "\n";
  outs = out;
  return 0;
}

int handleCompletionCommands(std::string& outs) {
  std::vector<std::string> commands;
  context.cmd.allCommands(commands);
  outs = sortedLines(commands);
  return 0;
}

int handleCompletionConfig(std::string& outs) {
  std::vector<std::string> keys;
  context.config.all(keys);
  outs = sortedLines(keys);
  return 0;
}

int handleCompletionVersion(std::string& outs) {
  // The built-in constant; a "version" key in the configuration has no effect here.
  outs = std::string(VERSION) + "\n";
  return 0;
}

int handleUrgency(std::string& outs) {
  // An unknown ID throws here, before `outs` is touched, so no partial list comes out.
  const NamedPending named;

  // The stream's default precision rounds scores to six significant digits: 14.23456789 prints as
  // 14.2346.
  std::ostringstream out;
  for (const auto& task : named.tasks)
    out << "task " << task.id << " urgency " << named.urgency(task) << "\n";
  outs = out.str();
  return 0;
}
