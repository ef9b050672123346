/*
 * Carries out the commands that change the task database. Each is framed by a pre-command hook
 * that may refuse it and a post-command hook. In between, add and log complete the task of the
 * command line itself, while the other commands take the tasks named by ID from a Selection,
 * change copies of them and queue the result. This happens under a DatabaseLock, and the collected
 * text is assigned to `outs` only after the locked part. Whatever needs the selection or the
 * queued tasks must therefore be worked out before the commit, and a throw before it leaves `outs`
 * alone.
 */
#include "command.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <vector>

#include "Att.h"
#include "Context.h"
#include "DatabaseLock.h"
#include "Filter.h"
#include "Permission.h"
#include "Selection.h"
#include "Task.h"
#include "delta.h"
#include "dependency.h"
#include "diff.h"
#include "progress.h"
#include "recur.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

// An attribute counts as given only with a value: empty values are never
// stored.
bool present(const Task& task, const std::string& name) { return !task.get(name).empty(); }

// strtol gives 0 for text without a number, so the callers rule out an empty value first; it would
// otherwise pass for a very early date.
long epochOf(const std::string& value) { return std::strtol(value.c_str(), nullptr, 10); }

std::string now() { return std::to_string(static_cast<long>(time(nullptr))); }

bool echo() { return context.config.getBoolean("echo.command"); }

// "7 'Buy milk'", as the per-task lines show a task.
std::string idAndDescription(const Task& task) {
  return std::to_string(task.id) + " '" + task.get("description") + "'";
}

// "Appended 3 tasks.", "Duplicated 1 task."
std::string countLine(const std::string& verb, int count) {
  return verb + std::to_string(count) + (count == 1 ? " task.\n" : " tasks.\n");
}

// Asks the gate about a change, when there is one.
bool consented(Permission& permission, const Task& before, const Task& after,
               const std::string& ending) {
  // taskDiff comes first: a change that left the task as it was is not asked about and, as the
  // callers go by this result, neither queued nor counted.
  return taskDiff(before, after) &&
         permission.confirmed(before, taskDifferences(before, after) + ending);
}

// Default project and priority, and the +tags: the part of completing a new
// task that add and log share.  The default priority is checked but stored
// as written.
void completeNewTask(Task& task) {
  if (task.get("project").empty()) {
    const std::string project = context.config.get("default.project");
    if (!project.empty()) task.set("project", project);
  }

  if (task.get("priority").empty()) {
    const std::string priority = context.config.get("default.priority");
    Att::validNameValue("priority", "", priority);
    if (!priority.empty()) task.set("priority", priority);
  }

  for (const auto& tag : context.tagAdditions) task.addTag(tag);
}

void warnWaitAfterDue(const std::string& wait, const std::string& due) {
  // Only a warning, and equal dates pass: due 100 with wait 200 warns, 200 with 200 does not.
  if (!wait.empty() && !due.empty() && epochOf(due) < epochOf(wait))
    context.footnote("Warning: the wait date falls after the due date.");
}

}  // namespace

int handleAdd(std::string& outs) {
  if (!context.hooks.trigger("pre-add-command")) return 0;

  Task& task = context.task;
  task.set("uuid", uuid());
  task.setEntry();

  // Recurrence outranks waiting: with due, recur and wait all given, the task becomes recurring. A
  // recur without a due date falls through to another status here, but is refused below before
  // anything is queued.
  if (present(task, "due") && present(task, "recur")) {
    task.setStatus(Task::recurring);
    task.set("mask", "");
  } else if (present(task, "wait")) {
    task.setStatus(Task::waiting);
  } else {
    task.setStatus(Task::pending);
  }

  completeNewTask(task);
  warnWaitAfterDue(task.get("wait"), task.get("due"));

  // These checks stand before the lock, so a refused command line never takes it.
  if (present(task, "recur") && !present(task, "due"))
    throw std::string("You cannot specify a recurring task without a due date.");
  if (present(task, "until") && !present(task, "recur"))
    throw std::string("You cannot specify an until date for a non-recurring task.");
  checkRecurrencePeriod(task.get("recur"));

  DatabaseLock lock;
  // The dependencies walk the pending tasks; the new ID and the uuid check
  // need only what the view reads of them.
  PendingView& pending = context.tdb.pendingView();
  if (present(task, "depends"))
    pending.tasks();
  else
    pending.read();

  if (present(task, "depends")) {
    // The typed list is taken off first, so applyDependencies works on a task that has no depends
    // value yet. It comes after the lock because it needs the pending tasks read above.
    const std::string list = task.get("depends");
    task.remove("depends");
    applyDependencies(task, list);
  }

  task.validate();
  context.tdb.add(task);

  std::ostringstream out;
  // Asked before the commit, which changes the database's lists; until then the next ID is the one
  // the new task gets.
  out << "Created task " << pending.nextId() << ".\n";
  out << onProjectChange(task, true);

  lock.commit();
  outs = out.str();
  context.hooks.trigger("post-add-command");
  return 0;
}

int handleLog(std::string& outs) {
  if (!context.hooks.trigger("pre-log-command")) return 0;

  Task& task = context.task;
  task.setStatus(Task::completed);
  task.set("uuid", uuid());
  task.setEntry();
  task.set("end", now());

  // What is logged is already finished, so attributes that speak of its future are refused. With
  // no dependencies to resolve against the pending tasks, the checks, validate included, can all
  // be done before the lock.
  if (present(task, "recur")) throw std::string("You cannot log recurring tasks.");
  if (present(task, "wait")) throw std::string("You cannot log waiting tasks.");
  if (present(task, "depends"))
    throw std::string("You cannot specify dependencies on a completed task.");

  completeNewTask(task);
  task.validate();

  DatabaseLock lock;
  context.tdb.add(task);
  // Formed while the task is queued, so that it counts as completed.
  const std::string progress = onProjectChange(task, true);
  lock.commit();

  std::ostringstream out;
  if (echo()) out << "Logged task.\n";
  out << progress;

  outs = out.str();
  context.hooks.trigger("post-log-command");
  return 0;
}

int handleStart(std::string& outs) {
  if (!context.hooks.trigger("pre-start-command")) return 0;
  context.disallowModification();

  DatabaseLock lock;
  Selection selection(context.sequence);

  const bool journal = context.config.getBoolean("journal.time");
  const bool verbose = echo();
  bool nagged = false;
  int status = 0;
  std::ostringstream out;

  for (auto& task : selection.tasks) {
    // A task already started is reported and skipped without ending the command: of tasks 2
    // (started) and 3, task 3 is still started and committed, while the command returns 1.
    if (present(task, "start")) {
      out << "Task " << idAndDescription(task) << " already started.\n";
      status = 1;
      continue;
    }

    task.set("start", now());
    // Added before the update, so the start and its annotation are queued as one change.
    if (journal) task.addAnnotation(context.config.get("journal.time.start.annotation"));
    context.tdb.update(task);
    if (verbose) out << "Started " << idAndDescription(task) << ".\n";
    if (!nagged) nagged = nag(task);
    out << dependencyNag(task);
  }

  lock.commit();
  outs = out.str();
  context.hooks.trigger("post-start-command");
  return status;
}

int handleStop(std::string& outs) {
  if (!context.hooks.trigger("pre-stop-command")) return 0;
  context.disallowModification();

  DatabaseLock lock;
  Selection selection(context.sequence);

  const bool journal = context.config.getBoolean("journal.time");
  const bool verbose = echo();
  int status = 0;
  std::ostringstream out;

  for (auto& task : selection.tasks) {
    // The mirror of handleStart: a task without a start is reported, sets the status to 1 and does
    // not hold up the others.
    if (!present(task, "start")) {
      out << "Task " << idAndDescription(task) << " not started.\n";
      status = 1;
      continue;
    }

    task.remove("start");
    if (journal) task.addAnnotation(context.config.get("journal.time.stop.annotation"));
    context.tdb.update(task);
    if (verbose) out << "Stopped " << idAndDescription(task) << ".\n";
  }

  lock.commit();
  outs = out.str();
  context.hooks.trigger("post-stop-command");
  return status;
}

int handleDelete(std::string& outs) {
  if (!context.hooks.trigger("pre-delete-command")) return 0;
  context.disallowModification();
  // Read once, so that the tasks given an end by this run all share it.
  const std::string end = now();

  DatabaseLock lock;
  Selection selection(context.sequence);
  ProjectProgress progress;

  const bool ask = context.config.getBoolean("confirmation");
  const bool verbose = echo();
  int status = 0;
  std::ostringstream out;

  auto markDeleted = [&end](Task& task) {
    task.setStatus(Task::deleted);
    if (!present(task, "end")) task.set("end", end);
  };

  for (auto& task : selection.tasks) {
    // A refusing hook passes over this task alone, together with its post-delete hook; the status
    // stays as it was.
    if (!context.hooks.trigger("pre-delete", task)) continue;

    const std::string question = "Permanently delete task " + idAndDescription(task) + "?";
    if (!ask || confirm(question)) {
      const std::string parent = task.get("parent");
      // This question does not depend on the `confirmation` setting. A yes takes in the template
      // as well: for child 2 of template 1 with sibling 3, relatives gives positions 0, 1 and 2,
      // which include the selected task itself.
      if (!parent.empty() &&
          confirm("This is a recurring task.  Do you want to delete all pending recurrences "
                  "of this same task?")) {
        for (std::size_t index : selection.relatives(parent)) {
          Task& sibling = selection.edit(index);
          markDeleted(sibling);
          context.tdb.update(sibling);
          if (verbose) out << "Deleting recurring task " << idAndDescription(sibling) << ".\n";
        }
      } else {
        // The status is set before the mask is updated, since updateRecurrenceMask is handed the
        // task and must see it as deleted.
        task.setStatus(Task::deleted);
        if (!parent.empty()) updateRecurrenceMask(selection, task);
        markDeleted(task);
        context.tdb.update(task);
        if (!parent.empty())
          out << "Deleting recurring task " << idAndDescription(task) << ".\n";
        else if (verbose)
          out << "Deleting task " << idAndDescription(task) << ".\n";
        out << dependencyNag(task) << progress.message(task, true);
      }
    } else {
      out << "Task not deleted.\n";
      status = 1;
    }

    context.hooks.trigger("post-delete", task);
  }

  lock.commit();
  outs = out.str();
  context.hooks.trigger("post-delete-command");
  return status;
}

int handleDone(std::string& outs) {
  if (!context.hooks.trigger("pre-done-command")) return 0;

  DatabaseLock lock;
  Selection selection(context.sequence);
  Permission permission;
  // The rule is given the size of the typed sequence, not of selection.tasks, which holds each
  // task once.
  applyBulkRule(permission, context.sequence.size());
  ProjectProgress progress;

  const bool verbose = echo();
  bool processed = false;
  bool nagged = false;
  int count = 0;
  std::ostringstream out;

  for (auto& task : selection.tasks) {
    const Task::status status = task.getStatus();
    if (status != Task::pending && status != Task::waiting) {
      out << "Task " << idAndDescription(task) << " is neither pending nor waiting.\n";
      processed = true;
      continue;
    }

    const Task before = task;
    if (deltaDescription(task)) permission.bigChange();
    deltaTags(task);
    deltaAttributes(task);
    deltaSubstitutions(task);
    task.set("end", now());
    task.setStatus(Task::completed);

    if (!context.hooks.trigger("pre-completed", task)) continue;

    // A refused change stays in the selection's copy: it is not queued, gets no post-completed
    // hook and does not count, and the loop goes on with the next task.
    if (consented(permission, before, task, "Proceed with change?")) {
      context.tdb.update(task);
      if (verbose) out << "Completed " << idAndDescription(task) << ".\n";
      out << dependencyNag(task) << progress.message(task, false);
      context.hooks.trigger("post-completed", task);
      ++count;
      updateRecurrenceMask(selection, task);
    }
    processed = true;

    if (!nagged) nagged = nag(task);
  }

  // With nothing completed there is nothing to write, and the lock is given up without a commit.
  if (count) lock.commit();
  lock.unlock();

  if (verbose) out << "Marked " << count << " task" << (count == 1 ? "" : "s") << " as done.\n";

  outs = out.str();
  context.hooks.trigger("post-done-command");
  return processed ? 1 : 0;
}

namespace {

// The consistency checks of a modification of `stored` by the command line
// `changes`, and the warning about a wait date after a due date.
void checkModification(const Task& stored, const Task& changes) {
  // The due date may come from either side: a recur added to a task with a stored due date passes.
  if (present(changes, "recur") && !present(changes, "due") && !present(stored, "due"))
    throw std::string("You cannot specify a recurring task without a due date.");
  if (present(changes, "until") && !present(changes, "recur") && !present(stored, "recur"))
    throw std::string("You cannot specify an until date for a non-recurring task.");
  // An attribute that is there but empty was typed with nothing after its name, which asks for its
  // removal. present alone could not tell that from a name not typed, hence the has.
  if (present(stored, "recur") && present(stored, "due") && changes.has("due") &&
      changes.get("due").empty())
    throw std::string("You cannot remove the due date from a recurring task.");
  if (present(stored, "recur") && changes.has("recur") && changes.get("recur").empty())
    throw std::string("You cannot remove the recurrence from a recurring task.");
}

bool waitAfterDue(const std::string& wait, const std::string& due) {
  // A missing date is never late: if either one is empty there is no warning.
  return !wait.empty() && !due.empty() && epochOf(due) < epochOf(wait);
}

// The stored values are compared; the command line's wait date is not held
// against its own due date.
void warnModifiedWait(const Task& stored, const Task& changes) {
  // The pairs are joined with "or", so one call adds at most one footnote. A stored due of 100
  // with a new wait of 200 warns by the second pair.
  if (waitAfterDue(stored.get("wait"), changes.get("due")) ||
      waitAfterDue(changes.get("wait"), stored.get("due")) ||
      waitAfterDue(stored.get("wait"), stored.get("due")))
    context.footnote("Warning: the wait date falls after the due date.");
}

// Before the lock: a modification may set the dates that the write
// commands refuse, and reads them as it reads due; it never changes the
// identifier that ties a task to its undo history, its children and the
// tasks that depend on it; a period that would not recur is refused before
// any notice is written.
void readModification(Task& changes) {
  for (auto& entry : changes) {
    Att& change = entry.second;
    const std::string& name = change.name();
    if (name == "uuid")
      throw "\"" + name + "\" is not an attribute you may modify directly.";
    if (name == "recur") checkRecurrencePeriod(change.value());
    // An empty value asks for the attribute's removal and is left alone, being no date to read.
    if ((name == "start" || name == "entry" || name == "end") && !change.value().empty()) {
      // normaliseDate rewrites its argument, so it works on a copy that is then put back. `change`
      // is a reference, and the new value lands in the caller's task.
      std::string value = change.value();
      Att::normaliseDate(value);
      change.value(value);
    }
  }
}

}  // namespace

int handleModify(std::string& outs) {
  if (!context.hooks.trigger("pre-modify-command")) return 0;
  readModification(context.task);

  DatabaseLock lock;
  Selection selection(context.sequence);
  Permission permission;
  applyBulkRule(permission, context.sequence.size());
  ProjectProgress progress;

  const Task& changes = context.task;
  int count = 0;
  std::ostringstream out;

  for (const auto& selected : selection.tasks) {
    // A refusal for a later task throws before the commit below is reached, for the tasks queued
    // earlier in this loop as well.
    checkModification(selected, changes);
    warnModifiedWait(selected, changes);

    const bool child = present(selected, "parent");
    const bool becomesRecurring = !present(selected, "recur") && present(changes, "recur");

    // A task without a parent is a family of one; for a child the siblings and the template join
    // in. With children 2 and 3 of template 1, selecting 2 gives positions 0, 1 and 2.
    for (std::size_t index : selection.family(selected)) {
      // The copy is kept by the selection, so when children 2 and 3 are both named, the second
      // round starts from the edits of the first; a member it leaves unchanged is dropped by
      // taskDiff in consented.
      Task& task = selection.edit(index);
      // Written straight to std::cout, ahead of the question consented may ask; the text in `out`
      // is handed over only after the commit.
      if (child)
        std::cout << "Task " << selected.id
                  << " is a recurring task, and all other instances of this"
                  << " task will be modified.\n";

      const Task before = task;
      int changed = 0;
      if (becomesRecurring) {
        task.setStatus(Task::recurring);
        task.set("mask", "");
        std::cout << "Task " << task.id << " is now a recurring task.\n";
        changed = 1;
      }

      if (deltaDescription(task)) {
        permission.bigChange();
        ++changed;
      }
      changed += deltaTags(task);
      changed += deltaAttributes(task);
      changed += deltaSubstitutions(task);
      // Told before the consent and whatever its outcome, since the copy at this position already
      // carries the edit and the parent lookups must match it.
      selection.changed(index, before);

      if (changed && consented(permission, before, task, "Proceed with change?")) {
        context.tdb.update(task);
        if (before.get("project") != task.get("project")) out << progress.message(before, task);
        ++count;
      }
    }
  }

  lock.commit();
  if (echo()) out << countLine("Modified ", count);

  outs = out.str();
  context.hooks.trigger("post-modify-command");
  return 0;
}

namespace {

// annotate and denotate: `edit` changes the annotations of each selected
// task, writing its notices to `out`, and returns the line an echoed
// command shows once the change is stored; "" leaves the task alone.
template <class Edit>
int changeAnnotations(std::string& outs, const std::string& command, Edit edit) {
  // The caller has already run the pre-command hook and its own checks; everything from the lock
  // to the post-command hook happens here.
  DatabaseLock lock;
  Selection selection(context.sequence);
  Permission permission;
  applyBulkRule(permission, context.sequence.size());

  const bool verbose = echo();
  std::ostringstream out;

  for (auto& task : selection.tasks) {
    const Task before = task;
    const std::string done = edit(task, out);
    if (done.empty()) continue;
    if (consented(permission, before, task, "Proceed with change?")) {
      context.tdb.update(task);
      if (verbose) out << done;
    }
  }

  lock.commit();
  outs = out.str();
  context.hooks.trigger("post-" + command + "-command");
  return 0;
}

}  // namespace

int handleAnnotate(std::string& outs) {
  if (!context.hooks.trigger("pre-annotate-command")) return 0;
  if (!context.task.has("description"))
    throw std::string("Cannot apply a blank annotation.");
  if (context.sequence.empty()) throw std::string("ID needed to apply an annotation.");

  const std::string text = context.task.get("description");
  // The lambda may hold `text` by reference because changeAnnotations calls it only before it
  // returns. Its line is never empty, so each task goes on to the consent.
  return changeAnnotations(outs, "annotate", [&text](Task& task, std::ostream&) {
    task.addAnnotation(text);
    return "Annotated " + std::to_string(task.id) + " with '" + text + "'.\n";
  });
}

namespace {

// The annotation that denotate removes: the first one equal to `text`
// (always case-sensitive), else the first one that contains it.
std::vector<Att>::iterator findAnnotation(std::vector<Att>& annotations,
                                          const std::string& text, bool sensitive) {
  // Two passes, so that a full match wins even when it stands later: with "milk and eggs" before
  // "milk", the text "milk" picks the second.
  for (auto i = annotations.begin(); i != annotations.end(); ++i)
    if (i->value() == text) return i;
  for (auto i = annotations.begin(); i != annotations.end(); ++i)
    if (find(i->value(), text, sensitive) != std::string::npos) return i;
  return annotations.end();
}

}  // namespace

int handleDenotate(std::string& outs) {
  if (!context.hooks.trigger("pre-denotate-command")) return 0;
  if (!context.task.has("description"))
    throw std::string("Description needed to delete an annotation.");
  if (context.sequence.empty())
    throw std::string("A task ID is needed to delete an annotation.");
  const bool sensitive = context.config.getBoolean("search.case.sensitive");

  const std::string text = context.task.get("description");
  return changeAnnotations(
      outs, "denotate", [&text, sensitive](Task& task, std::ostream& out) -> std::string {
        std::vector<Att> annotations;
        task.getAnnotations(annotations);
        // A task with no annotations at all throws and ends the command; a mere miss below leaves
        // a notice and goes on with the next task.
        if (annotations.empty())
          throw std::string("The specified task has no annotations that can be deleted.");

        auto found = findAnnotation(annotations, text, sensitive);
        if (found == annotations.end()) {
          out << "Did not find any matching annotation to be deleted for '" << text << "'.\n";
          return "";
        }

        // Copied out first, because the erase makes `found` invalid. The erase shortens only the
        // local list, which setAnnotations then puts back into the task.
        const std::string removed = found->value();
        annotations.erase(found);
        task.setAnnotations(annotations);
        return "Found annotation '" + removed + "' and deleted it.\n";
      });
}

namespace {

// append and prepend: the description words join each selected task and
// its recurrence family, with the other changes of the command line.
int extendDescriptions(std::string& outs, const std::string& command, int (*join)(Task&),
                       const std::string& ending, const std::string& verb) {
  if (!context.hooks.trigger("pre-" + command + "-command")) return 0;

  DatabaseLock lock;
  Selection selection(context.sequence);
  Permission permission;
  applyBulkRule(permission, context.sequence.size());
  ProjectProgress progress;

  const std::string words = context.task.get("description");
  const bool verbose = echo();
  int count = 0;
  std::ostringstream out;

  for (const auto& selected : selection.tasks) {
    for (std::size_t index : selection.family(selected)) {
      Task& task = selection.edit(index);
      const Task before = task;
      // The words are joined first, so the substitutions below are applied to a task that already
      // has them.
      int changed = join(task);
      changed += deltaTags(task);
      changed += deltaAttributes(task);
      changed += deltaSubstitutions(task);
      selection.changed(index, before);

      if (changed && consented(permission, before, task, ending)) {
        context.tdb.update(task);
        if (verbose) out << verb << " '" << words << "' to task " << task.id << ".\n";
        if (before.get("project") != task.get("project")) out << progress.message(before, task);
        ++count;
      }
    }
  }

  lock.commit();
  if (verbose) out << countLine(verb + " ", count);

  outs = out.str();
  context.hooks.trigger("post-" + command + "-command");
  return 0;
}

}  // namespace

int handleAppend(std::string& outs) {
  return extendDescriptions(outs, "append", deltaAppend, "Proceed with change?", "Appended");
}

int handlePrepend(std::string& outs) {
  return extendDescriptions(outs, "prepend", deltaPrepend, "Are you sure?", "Prepended");
}

int handleDuplicate(std::string& outs) {
  if (!context.hooks.trigger("pre-duplicate-command")) return 0;

  DatabaseLock lock;
  Selection selection(context.sequence);
  ProjectProgress progress;

  const bool verbose = echo();
  int count = 0;
  std::ostringstream out;

  for (const auto& source : selection.tasks) {
    Task copy = source;
    // The copy must not share the source's identity, and it starts as pending without start or
    // end, whatever state the source was in.
    copy.set("uuid", uuid());
    copy.setStatus(Task::pending);
    copy.remove("start");
    copy.remove("end");

    // The source is asked, since the copy was already set to pending above. What ties it to a
    // recurrence is removed, so the copy stands alone.
    if (source.getStatus() == Task::recurring) {
      for (const char* name : {"parent", "recur", "until", "mask", "imask"}) copy.remove(name);
      out << "Note: task " << source.id << " was a recurring task.  The new task is not.\n";
    }

    // The command line's changes come after the removals, so a value typed for one of those
    // attributes is not wiped.
    deltaDescription(copy);
    deltaTags(copy);
    deltaAttributes(copy);
    deltaSubstitutions(copy);
    copy.setEntry();
    context.tdb.add(copy);

    if (verbose) out << "Duplicated " << idAndDescription(source) << ".\n";
    out << progress.message(copy, true);
    ++count;
  }

  if (verbose) out << countLine("Duplicated ", count);
  // Three copies with 10 as the next ID still print just "Created task 10."; with no copy made, no
  // ID is named.
  if (verbose && count) {
    // The copies are numbered after the stored tasks; the first copy's ID
    // is next.
    out << "Created task " << context.tdb.pendingView().nextId() << ".\n";
  }

  lock.commit();
  outs = out.str();
  context.hooks.trigger("post-duplicate-command");
  return 0;
}
