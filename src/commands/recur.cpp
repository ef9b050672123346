// Implementation details: a period text is read once per template into a
// Step (months, calendar days, or seconds), and the template's dates are
// produced by applying it repeatedly.  The nag reads the due states of all
// pending tasks through one DueClock.
#include "recur.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "Context.h"
#include "Duration.h"
#include "Selection.h"
#include "Task.h"
#include "due.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

const time_t kDay = 86400;

// One step of a recurrence.  A month count larger than this is refused (it
// would be thousands of years and overflows the month arithmetic), and so
// is a count of days beyond the same span.
const long kMaxMonths = 12L * 10000;
const long kMaxDays = 366L * 10000;

struct Step {
  enum Kind { none, months, weekdays, biannual, annual, days, seconds };
  Kind kind = none;
  long count = 0;
};

// A count of months read from the front of "<n>m" or "<n>q".
Step monthStep(const std::string& period, long factor) {
  long n = std::strtol(period.substr(0, period.size() - 1).c_str(), nullptr, 10);
  Step step;
  if (n > 0 && n <= kMaxMonths / factor) {
    step.kind = Step::months;
    step.count = n * factor;
  }
  return step;
}

Step parseStep(const std::string& period) {
  Step step;
  const bool digitFirst = !period.empty() && std::isdigit(static_cast<unsigned char>(period[0]));
  const char last = period.empty() ? '\0' : period.back();

  if (period == "monthly") {
    step.kind = Step::months;
    step.count = 1;
  } else if (period == "weekdays") {
    step.kind = Step::weekdays;
  } else if (digitFirst && last == 'm') {
    step = monthStep(period, 1);
  } else if (period == "quarterly") {
    step.kind = Step::months;
    step.count = 3;
  } else if (digitFirst && last == 'q') {
    step = monthStep(period, 3);
  } else if (period == "semiannual") {
    step.kind = Step::months;
    step.count = 6;
  } else if (period == "bimonthly") {
    step.kind = Step::months;
    step.count = 2;
  } else if (period == "biannual" || period == "biyearly") {
    step.kind = Step::biannual;
  } else if (period == "annual" || period == "yearly") {
    step.kind = Step::annual;
  } else {
    time_t span = 0;
    try {
      span = static_cast<time_t>(Duration(period));
    } catch (const std::string&) {
      // A period the parser refuses does not advance.
    }
    if (span > 0) {
      // Whole days move by calendar days, so that the time of day survives
      // a daylight-saving change; shorter spans add seconds.
      step.kind = span % kDay == 0 ? Step::days : Step::seconds;
      step.count = span % kDay == 0 ? static_cast<long>(span / kDay) : static_cast<long>(span);
    }
  }
  return step;
}

}  // namespace

void checkRecurrencePeriod(const std::string& period) {
  if (period.empty()) return;
  const Step step = parseStep(period);
  const bool monthForm = std::isdigit(static_cast<unsigned char>(period[0])) &&
                         (period.back() == 'm' || period.back() == 'q');
  const bool span = step.kind == Step::days || step.kind == Step::seconds;
  // A text that is no duration at all gets the parser's message.
  if (step.kind == Step::none && !monthForm) Duration check(period);

  if ((step.kind == Step::days && step.count > kMaxDays) ||
      (step.kind == Step::none && monthForm && std::strtol(period.c_str(), nullptr, 10) > 0))
    throw "The recurrence period '" + period + "' is too long.";
  // A span's sign would be ignored: "-5days" would recur every five days.
  if (step.kind == Step::none || (span && Duration(period).negative()))
    throw "The recurrence period '" + period + "' must be longer than zero.";
}

namespace {

// `count` calendar days after `from`, at the same local time of day.
Date addDays(const Date& from, long count) {
  return Date(from.month(), from.day() + static_cast<int>(count), from.year(), from.hour(),
              from.minute(), from.second());
}

Date nextDate(const Date& current, const Step& step) {
  int m, d, y;
  current.toMDY(m, d, y);

  switch (step.kind) {
    case Step::months: {
      long total = (m - 1) + step.count;
      y += static_cast<int>(total / 12);
      m = static_cast<int>(total % 12) + 1;
      while (d > 1 && !Date::valid(m, d, y)) --d;
      return Date(m, d, y);
    }
    case Step::weekdays: {
      int dow = current.dayOfWeek();
      return addDays(current, dow == 5 ? 3 : dow == 6 ? 2 : 1);
    }
    case Step::biannual:
      return Date(m, d, y + 2);
    case Step::annual:
      if (m == 2 && d == 29) d = 28;
      return Date(m, d, y + 1);
    case Step::days:
      return step.count > kMaxDays ? current : addDays(current, step.count);
    case Step::seconds:
      return current + static_cast<time_t>(step.count);
    case Step::none:
      break;
  }
  return current;
}

char maskCharacter(Task::status status) {
  switch (status) {
    case Task::pending: return '-';
    case Task::completed: return '+';
    case Task::deleted: return 'X';
    case Task::waiting: return 'W';
    default: return '?';
  }
}

// The dates of one template, `limit` and `now` read once by the caller.
bool dueDates(const Task& parent, std::vector<Date>& allDue, int limit, const Date& now) {
  const Step step = parseStep(parent.value("recur"));
  const std::string& untilText = parent.value("until");
  const bool hasUntil = !untilText.empty();
  const Date end(clampedEpoch(untilText));

  Date current(clampedEpoch(parent.value("due")));
  const std::size_t first = allDue.size();
  int counter = 0;
  while (true) {
    allDue.push_back(current);

    if (hasUntil && current > end) {
      const std::string& mask = parent.value("mask");
      return !(allDue.size() - first == mask.size() && mask.find('-') == std::string::npos);
    }

    if (current > now) ++counter;
    if (counter >= limit) return true;

    // A step that does not move the date later would repeat it for ever.
    Date next = nextDate(current, step);
    if (!(next > current)) return true;
    current = next;
  }
}

// An index beyond this is no instance of ours: the mask is not padded to it.
const unsigned long kMaxMaskIndex = 1UL << 20;

}  // namespace

// ---------------------------------------------------------------------------
// Due dates.

Date getNextRecurrence(Date& current, std::string& period) {
  return nextDate(current, parseStep(period));
}

bool generateDueDates(Task& parent, std::vector<Date>& allDue) {
  return dueDates(parent, allDue, context.config.getInteger("recurrence.limit"), Date());
}

void handleRecurrence() {
  // Without a template, queued or stored as far as the files tell without
  // a parse, the pass has nothing to do and need not parse every task.
  bool templates = context.tdb.pendingMayHoldTemplates();
  for (const auto& task : context.tdb.getAllNew())
    if (task.value("status") == "recurring") templates = true;
  if (!templates) return;

  // Only templates are copied out of the loaded tasks: every report runs
  // this pass over every pending task, so it looks at the status text alone
  // rather than testing each task against a filter.
  std::vector<Task> tasks;
  auto takeTemplates = [&](const std::vector<Task>& list) {
    for (const auto& task : list)
      if (task.value("status") == "recurring") tasks.push_back(task);
  };
  takeTemplates(context.tdb.pending());
  takeTemplates(context.tdb.getAllNew());

  const int limit = context.config.getInteger("recurrence.limit");
  const Date now;
  // New instances take the working-set IDs that the next load gives them.
  int nextId = static_cast<int>(context.tdb.getAllPending().size() +
                                context.tdb.getAllNew().size()) + 1;

  for (auto& parent : tasks) {
    if (parent.getStatus() != Task::recurring) continue;
    // A template without a due date (only a damaged or imported line has
    // one) has no first instance: counting from 1970 would add one for
    // every period since.
    if (parent.value("due").empty()) continue;

    std::vector<Date> due;
    if (!dueDates(parent, due, limit, now)) {
      std::cout << "Task " << parent.get("uuid") << " (" << trim(parent.get("description"))
                << ") has past its 'until' date, and has been deleted.\n";
      parent.set("end", now.toEpochString());
      parent.setStatus(Task::deleted);
      context.tdb.update(parent);
      continue;
    }

    std::string mask = parent.get("mask");
    bool changed = false;
    for (std::size_t i = mask.size(); i < due.size(); ++i) {
      mask += '-';
      changed = true;

      Task child(parent);
      child.set("uuid", uuid());
      child.setStatus(Task::pending);
      child.set("parent", parent.get("uuid"));
      child.set("due", due[i].toEpochString());
      child.set("imask", std::to_string(i));
      child.remove("mask");
      child.id = nextId++;
      context.tdb.add(child);
    }

    if (changed) {
      parent.set("mask", mask);
      context.tdb.update(parent);
    }
  }
}

namespace {

// The mask of `templ` with the status of its instance `task` recorded, or
// false when the instance's index records nothing.
bool maskWithInstance(const Task& templ, const Task& task, std::string& mask) {
  // A negative or absurd index (a damaged line) would pad the mask with
  // billions of characters; such an instance is not recorded.
  long index = std::strtol(task.value("imask").c_str(), nullptr, 10);
  if (index < 0 || static_cast<unsigned long>(index) > kMaxMaskIndex) return false;
  const std::size_t i = static_cast<std::size_t>(index);

  mask = templ.get("mask");
  const char c = maskCharacter(task.getStatus());
  if (i < mask.size()) {
    mask[i] = c;
  } else {
    // Keep what is recorded; positions nobody reported stay unknown.
    mask.append(i - mask.size(), '?');
    mask += c;
  }
  return true;
}

void storeMask(Task& templ, const std::string& mask) {
  templ.set("mask", mask);
  context.tdb.update(templ);
}

}  // namespace

void updateRecurrenceMask(std::vector<Task>& all, Task& task) {
  const std::string& parent = task.value("parent");
  if (parent.empty()) return;

  auto it = std::find_if(all.begin(), all.end(),
                         [&](const Task& t) { return t.value("uuid") == parent; });
  if (it == all.end()) return;

  std::string mask;
  if (maskWithInstance(*it, task, mask)) storeMask(*it, mask);
}

void updateRecurrenceMask(Selection& selection, Task& task) {
  const std::string& parent = task.value("parent");
  if (parent.empty()) return;

  const std::size_t at = selection.find(parent);
  if (at == selection.size()) return;

  std::string mask;
  if (maskWithInstance(selection[at], task, mask)) storeMask(selection.edit(at), mask);
}

// ---------------------------------------------------------------------------
// Nagging.

namespace {

// Task::textToStatus(status) == Task::pending, without a copy: a text that
// names no other status reads as pending.
bool isPendingStatus(std::string_view status) {
  for (const char* other : {"completed", "deleted", "recurring", "waiting"})
    if (status == other) return false;
  return true;
}

}  // namespace

bool nag(Task& task) {
  if (task.hasTag("nonag")) return false;
  const std::string text = context.config.get("nag");
  if (text.empty()) return false;

  TDB& tdb = context.tdb;
  const DueClock& clock = clockFor(Date().toEpoch(), context.config.getInteger("due"));
  // A stored due date is read as a plain decimal number without a
  // copy, anything else as clampedEpoch reads it.
  auto overdue = [&](std::string_view due) {
    if (due.empty()) return false;
    long long epoch = 0;
    bool digits = due.size() < 12;
    for (std::size_t i = 0; digits && i < due.size(); ++i) {
      digits = due[i] >= '0' && due[i] <= '9';
      epoch = epoch * 10 + (due[i] - '0');
    }
    return clock.state(digits ? static_cast<time_t>(epoch) : clampedEpoch(std::string(due))) ==
           dueOverdue;
  };
  auto priorityOf = [](std::string_view p) { return p.empty() ? ' ' : p[0]; };

  // The own task's stored state: the stored task with its ID (an ID is a
  // position), else the queued new task with it, else the task itself.
  PendingView& pending = tdb.pendingView();
  const std::size_t stored = pending.size();
  const auto& added = tdb.getAllNew();
  std::string_view ownDue, ownPriorityText;
  if (task.id >= 1 && static_cast<std::size_t>(task.id) <= stored) {
    const StoredFacts facts = pending.facts(static_cast<std::size_t>(task.id) - 1);
    ownDue = facts.due;
    ownPriorityText = facts.priority;
  } else {
    const std::size_t queued = static_cast<std::size_t>(task.id) - stored - 1;
    const Task& t = task.id > static_cast<int>(stored) && queued < added.size() ? added[queued] : task;
    ownDue = t.value("due");
    ownPriorityText = t.value("priority");
  }
  if (overdue(ownDue)) return false;

  // Another pending task draws the nag when it is overdue or of a higher
  // priority; the first one found decides.
  const char ownPriority = priorityOf(ownPriorityText);
  auto outranks = [&](std::string_view status, std::string_view due, std::string_view priority) {
    if (!isPendingStatus(status)) return false;
    if (overdue(due)) return true;
    switch (priorityOf(priority)) {
      case 'H': return ownPriority != 'H';
      case 'M': return ownPriority == 'L' || ownPriority == ' ';
      case 'L': return ownPriority == ' ';
      default: return false;
    }
  };
  bool drawn = false;
  for (std::size_t i = 0; !drawn && i < stored; ++i) {
    if (static_cast<int>(i) + 1 == task.id) continue;
    const StoredFacts facts = pending.facts(i);
    drawn = outranks(facts.status, facts.due, facts.priority);
  }
  // Queued new tasks take the IDs after the stored ones, as a load gives
  // them.
  for (std::size_t i = 0; !drawn && i < added.size(); ++i) {
    if (static_cast<int>(stored + i) + 1 == task.id) continue;
    const Task& t = added[i];
    drawn = outranks(t.value("status"), t.value("due"), t.value("priority"));
  }
  if (!drawn) return false;

  context.footnote(text);
  return true;
}
