#include "recur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Context.h"
#include "Duration.h"
#include "Filter.h"
#include "Task.h"
#include "loadedtasks_test.h"
#include "testutil.h"

extern Context context;

namespace {

std::string at(const Date& date) { return date.toString("M/D/Y H:N"); }

Date local(int m, int d, int y, int hr = 0, int mi = 0) { return Date(m, d, y, hr, mi, 0); }

std::string epoch(const Date& date) { return date.toEpochString(); }

class Recurrence : public ::testing::Test {
 protected:
  void SetUp() override {
    context.config.clear();
    context.config.setDefaults();
    context.config.set("data.location", dir.path());
    context.config.set("color", "off");
    context.footnotes.clear();
    context.tdb.clear();
    context.tdb.location(dir.path());
  }

  void TearDown() override {
    context.tdb.unlock();
    Date::setNow(0);
  }

  // Writes the pending file and locks the database over it.
  void store(const std::vector<Task>& tasks) {
    std::string text;
    for (const auto& task : tasks) text += task.composeF4();
    writeTextFile(dir.file("pending.data"), text);
    context.tdb.lock(false);
  }

  std::vector<Task> loadPending() {
    std::vector<Task> tasks;
    Filter none;
    context.tdb.loadPending(tasks, none);
    return tasks;
  }

  // The pass, its commit, and a fresh read of the pending file.
  std::vector<Task> runPass(std::string* notices = nullptr) {
    testing::internal::CaptureStdout();
    handleRecurrence();
    std::string out = testing::internal::GetCapturedStdout();
    if (notices) *notices = out;
    context.tdb.commit();
    context.tdb.unlock();
    return lockAndLoadPending(context.tdb, false);
  }

  static Task templateTask(const std::string& uuid, const Date& due, const std::string& recur) {
    Task t;
    t.set("uuid", uuid);
    t.set("status", "recurring");
    t.set("description", "water the plants");
    t.set("entry", "1262304000");
    t.set("due", epoch(due));
    t.set("recur", recur);
    t.set("project", "home");
    return t;
  }

  ScopedTZ tz{"America/New_York"};
  ScopedTempDir dir;
};

// ---------------------------------------------------------------------------
// getNextRecurrence

TEST_F(Recurrence, NextDateForEveryPeriodRule) {
  struct Case {
    Date from;
    const char* period;
    std::string next;
  };
  const Case cases[] = {
      // monthly: the day is lowered to fit the month; December carries.
      {local(1, 31, 2010), "monthly", "02/28/2010 00:00"},
      {local(1, 31, 2012), "monthly", "02/29/2012 00:00"},
      {local(12, 15, 2010, 9, 30), "monthly", "01/15/2011 00:00"},
      // weekdays: Friday, Saturday and Sunday all lead to Monday, at the
      // same time of day.
      {local(1, 8, 2010, 14, 30), "weekdays", "01/11/2010 14:30"},
      {local(1, 9, 2010), "weekdays", "01/11/2010 00:00"},
      {local(1, 10, 2010), "weekdays", "01/11/2010 00:00"},
      {local(1, 6, 2010), "weekdays", "01/07/2010 00:00"},
      // <n>m counts months, not minutes; each twelve carry into the year.
      {local(11, 30, 2010), "3m", "02/28/2011 00:00"},
      {local(1, 15, 2010), "14m", "03/15/2011 00:00"},
      {local(3, 31, 2010), "24m", "03/31/2012 00:00"},
      {local(11, 30, 2010), "quarterly", "02/28/2011 00:00"},
      {local(1, 31, 2010), "2q", "07/31/2010 00:00"},
      {local(3, 31, 2010), "5q", "06/30/2011 00:00"},
      {local(8, 31, 2010), "semiannual", "02/28/2011 00:00"},
      {local(12, 31, 2010), "bimonthly", "02/28/2011 00:00"},
      // biannual is two years, and 29 February is not clamped.
      {local(2, 29, 2012), "biannual", "03/01/2014 00:00"},
      {local(5, 5, 2010), "biyearly", "05/05/2012 00:00"},
      {local(2, 29, 2012), "annual", "02/28/2013 00:00"},
      {local(7, 4, 2010, 8, 0), "yearly", "07/04/2011 00:00"},
      // Anything else is a duration; whole days keep the time of day.
      {local(1, 1, 2010, 10, 0), "weekly", "01/08/2010 10:00"},
      {local(1, 1, 2010), "2d", "01/03/2010 00:00"},
      {local(1, 1, 2010, 10, 0), "12h", "01/01/2010 22:00"},
      {local(1, 1, 2010), "-2d", "01/03/2010 00:00"},
      // "2mo" is no month count (it ends in 'o'): the parser reads it.
      {local(1, 1, 2010), "2mo", at(local(1, 1, 2010) + static_cast<time_t>(Duration("2mo")))},
  };
  for (const auto& c : cases) {
    Date from = c.from;
    std::string period = c.period;
    EXPECT_EQ(c.next, at(getNextRecurrence(from, period))) << c.period << " from " << at(c.from);
  }
}

TEST_F(Recurrence, PeriodsThatDoNotAdvanceReturnTheSameDay) {
  for (const char* text : {"0m", "0q", "1-", "fortnightish", "", "0d", "99999999999999m"}) {
    Date from = local(3, 10, 2010);
    std::string period = text;
    EXPECT_EQ(at(from), at(getNextRecurrence(from, period))) << text;
  }
}

// Every period that moves a date later is accepted; one that would not, or
// that would move it by something else than it says, is refused by name.
TEST_F(Recurrence, PeriodCheckRefusesWhatWouldNotRecur) {
  for (const char* text : {"", "weekly", "monthly", "weekdays", "3m", "2q", "annual", "biyearly",
                           "1d", "90s", "2mo", "120000m"}) {
    EXPECT_EQ("", thrownText([&] { checkRecurrencePeriod(text); }, "")) << text;
  }
  const struct {
    const char* period;
    const char* message;
  } refused[] = {
      {"0d", "The duration '0d' was not recognized."},
      {"0m", "The recurrence period '0m' must be longer than zero."},
      {"00q", "The recurrence period '00q' must be longer than zero."},
      {"0s", "The duration '0s' was not recognized."},
      {"-5days", "The recurrence period '-5days' must be longer than zero."},
      {"-3m", "The recurrence period '-3m' must be longer than zero."},
      {"-1w", "The recurrence period '-1w' must be longer than zero."},
      {"120001m", "The recurrence period '120001m' is too long."},
      {"99999999999999m", "The recurrence period '99999999999999m' is too long."},
      {"4000000d", "The recurrence period '4000000d' is too long."},
      {"fortnightish", "The duration 'fortnightish' was not recognized."},
  };
  for (const auto& c : refused)
    EXPECT_EQ(c.message, thrownText([&] { checkRecurrencePeriod(c.period); })) << c.period;
}

TEST_F(Recurrence, CalendarStepsKeepLocalMidnightAcrossDaylightSaving) {
  // New York leaves daylight-saving time on 7 November 2010: that day has
  // 25 hours, so adding 86,400 seconds would land on 23:00 of the same day.
  struct Case {
    Date from;
    const char* period;
    const char* next;
  };
  const Case cases[] = {
      {local(11, 5, 2010), "weekdays", "11/08/2010 00:00"},
      {local(11, 7, 2010), "daily", "11/08/2010 00:00"},
      {local(11, 1, 2010), "weekly", "11/08/2010 00:00"},
      {local(3, 13, 2010), "daily", "03/14/2010 00:00"},
  };
  for (const auto& c : cases) {
    Date from = c.from;
    std::string period = c.period;
    EXPECT_EQ(c.next, at(getNextRecurrence(from, period))) << c.period;
  }
}

// ---------------------------------------------------------------------------
// generateDueDates

std::vector<std::string> datesOf(Task& parent) {
  std::vector<Date> due;
  generateDueDates(parent, due);
  std::vector<std::string> out;
  for (const auto& d : due) out.push_back(d.toString("M/D/Y"));
  return out;
}

TEST_F(Recurrence, DueDatesReachTheFirstDateAfterNow) {
  Date::setNow(local(5, 15, 2010, 12, 0).toEpoch());

  Task tomorrow = templateTask("t", local(5, 16, 2010), "daily");
  EXPECT_EQ((std::vector<std::string>{"05/16/2010"}), datesOf(tomorrow));

  // Monthly on the 31st: February lowers the day, and later months keep it.
  Task monthly = templateTask("m", local(1, 31, 2010), "monthly");
  EXPECT_EQ((std::vector<std::string>{"01/31/2010", "02/28/2010", "03/28/2010", "04/28/2010",
                                      "05/28/2010"}),
            datesOf(monthly));

  Task weekdays = templateTask("w", local(5, 13, 2010), "weekdays");  // a Thursday
  EXPECT_EQ((std::vector<std::string>{"05/13/2010", "05/14/2010", "05/17/2010"}),
            datesOf(weekdays));

  // recurrence.limit counts the dates later than now; 0 keeps the due alone.
  context.config.set("recurrence.limit", 3);
  EXPECT_EQ((std::vector<std::string>{"05/16/2010", "05/17/2010", "05/18/2010"}),
            datesOf(tomorrow));
  context.config.set("recurrence.limit", 0);
  EXPECT_EQ((std::vector<std::string>{"01/31/2010"}), datesOf(monthly));
}

TEST_F(Recurrence, UntilEndsTheListOneDatePastIt) {
  Date::setNow(local(3, 1, 2010).toEpoch());
  Task weekly = templateTask("w", local(1, 1, 2010), "weekly");
  weekly.set("until", epoch(local(1, 20, 2010)));
  EXPECT_EQ((std::vector<std::string>{"01/01/2010", "01/08/2010", "01/15/2010", "01/22/2010"}),
            datesOf(weekly));

  // False only when every listed date has an instance and none is pending.
  struct Case {
    const char* mask;
    bool live;
  };
  for (const Case& c : {Case{"++X+", false}, Case{"++W+", false}, Case{"++-+", true},
                        Case{"+++", true}, Case{"", true}}) {
    weekly.set("mask", c.mask);
    std::vector<Date> due;
    EXPECT_EQ(c.live, generateDueDates(weekly, due)) << c.mask;
  }

  // An until before the due date still lists the due itself.
  Task early = templateTask("e", local(2, 1, 2010), "weekly");
  early.set("until", epoch(local(1, 1, 2010)));
  EXPECT_EQ((std::vector<std::string>{"02/01/2010"}), datesOf(early));
}

TEST_F(Recurrence, PeriodsThatDoNotAdvanceEndTheList) {
  // Due a year ago, no until: a period that never moves the date would
  // otherwise repeat it without end.
  Date::setNow(local(6, 1, 2011).toEpoch());
  for (const char* period : {"0m", "0q", "1-", "nonsense", "", "0 days"}) {
    Task t = templateTask("z", local(6, 1, 2010, 15, 0), period);
    EXPECT_EQ((std::vector<std::string>{"06/01/2010"}), datesOf(t)) << period;
    t.set("until", epoch(local(1, 1, 2012)));
    EXPECT_EQ((std::vector<std::string>{"06/01/2010"}), datesOf(t)) << period;
  }
}

TEST_F(Recurrence, MissingDueStartsAtTheEpoch) {
  Date::setNow(1000);
  Task t = templateTask("x", Date(0), "yearly");
  t.remove("due");
  std::vector<Date> due;
  generateDueDates(t, due);
  ASSERT_EQ(2u, due.size());
  EXPECT_EQ(0, due[0].toEpoch());
}

// ---------------------------------------------------------------------------
// The recurrence pass

TEST_F(Recurrence, PassAddsOneInstancePerMissingDate) {
  Date::setNow(local(4, 15, 2010, 12, 0).toEpoch());
  Task parent = templateTask("11111111-1111-1111-1111-111111111111", local(2, 1, 2010), "monthly");
  parent.set("until", epoch(local(12, 31, 2010)));
  Task other;
  other.set("uuid", "22222222-2222-2222-2222-222222222222");
  other.set("status", "pending");
  other.set("description", "unrelated");
  store({other, parent});

  std::string notices;
  std::vector<Task> tasks = runPass(&notices);
  EXPECT_EQ("", notices);
  ASSERT_EQ(6u, tasks.size());
  EXPECT_EQ("----", tasks[1].get("mask"));
  EXPECT_EQ(parent.get("uuid"), context.tdb.uuid(2));

  const char* dates[] = {"02/01/2010", "03/01/2010", "04/01/2010", "05/01/2010"};
  for (int i = 0; i < 4; ++i) {
    const Task& child = tasks[2 + i];
    SCOPED_TRACE(i);
    EXPECT_EQ(3 + i, child.id);
    EXPECT_EQ("pending", child.get("status"));
    EXPECT_EQ(parent.get("uuid"), child.get("parent"));
    EXPECT_EQ(std::to_string(i), child.get("imask"));
    EXPECT_EQ(dates[i], Date(std::stoll(child.get("due"))).toString("M/D/Y"));
    EXPECT_FALSE(child.has("mask"));
    EXPECT_EQ(36u, child.get("uuid").size());
    EXPECT_NE(parent.get("uuid"), child.get("uuid"));
    for (const char* kept : {"description", "entry", "until", "recur", "project"})
      EXPECT_EQ(parent.get(kept), child.get(kept)) << kept;
  }

  // A second pass finds every date covered.
  EXPECT_EQ(6u, runPass().size());
}

// A damaged or imported template without a due date gets no instances: from
// the epoch on there would be one per period since 1970.
TEST_F(Recurrence, PassLeavesATemplateWithoutDueAlone) {
  Date::setNow(local(4, 15, 2010, 12, 0).toEpoch());
  Task parent = templateTask("11111111-1111-1111-1111-111111111111", local(2, 1, 2010), "weekly");
  parent.remove("due");
  store({parent});

  std::string notices;
  std::vector<Task> tasks = runPass(&notices);
  EXPECT_EQ("", notices);
  ASSERT_EQ(1u, tasks.size());
  EXPECT_FALSE(tasks[0].has("mask"));
}

TEST_F(Recurrence, PassSkipsIndicesTheMaskAlreadyHolds) {
  Date::setNow(local(4, 15, 2010, 12, 0).toEpoch());
  Task parent = templateTask("p", local(2, 1, 2010), "monthly");
  parent.set("mask", "+X");
  store({parent});

  std::vector<Task> tasks = runPass();
  ASSERT_EQ(3u, tasks.size());
  EXPECT_EQ("+X--", tasks[0].get("mask"));
  EXPECT_EQ("2", tasks[1].get("imask"));
  EXPECT_EQ("3", tasks[2].get("imask"));
}

TEST_F(Recurrence, PassDeletesAFinishedTemplatePastItsUntil) {
  Date::setNow(local(4, 15, 2010, 12, 0).toEpoch());
  Task parent = templateTask("33333333-3333-3333-3333-333333333333", local(2, 1, 2010), "weekly");
  parent.set("description", "  weekly review ");
  parent.set("until", epoch(local(1, 1, 2010)));
  parent.set("mask", "+");
  store({parent});

  std::string notices;
  runPass(&notices);
  EXPECT_EQ(
      "Task 33333333-3333-3333-3333-333333333333 (weekly review) has past its 'until' date, and "
      "has been deleted.\n",
      notices);

  std::vector<Task> tasks = loadPending();
  ASSERT_EQ(1u, tasks.size());
  EXPECT_EQ("deleted", tasks[0].get("status"));
  EXPECT_EQ(std::to_string(Date().toEpoch()), tasks[0].get("end"));
}

TEST_F(Recurrence, PassEndsForPeriodsThatDoNotAdvance) {
  Date::setNow(local(4, 15, 2010, 12, 0).toEpoch());
  store({templateTask("a", local(1, 1, 2010, 9, 0), "0m"),
         templateTask("b", local(1, 1, 2010), "1-")});
  std::vector<Task> tasks = runPass();
  ASSERT_EQ(4u, tasks.size());
  EXPECT_EQ("-", tasks[0].get("mask"));
  EXPECT_EQ("-", tasks[1].get("mask"));
}

// ---------------------------------------------------------------------------
// updateRecurrenceMask

TEST_F(Recurrence, MaskRecordsTheInstanceStatus) {
  struct Case {
    const char* mask;
    const char* imask;
    const char* status;
    const char* after;
  };
  const Case cases[] = {
      {"---", "2", "completed", "--+"},
      {"---", "0", "deleted", "X--"},
      {"+--", "1", "waiting", "+W-"},
      {"+X+", "1", "pending", "+-+"},
      {"---", "1", "recurring", "-?-"},
      // A shorter mask keeps what it holds and pads up to the index.
      {"-", "2", "completed", "-?+"},
      {"", "0", "completed", "+"},
      {"", "3", "deleted", "???X"},
      // An index that is no number is 0.
      {"--", "two", "completed", "+-"},
  };
  store({});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.imask + " " + c.status);
    Task parent = templateTask("p", local(1, 1, 2010), "daily");
    parent.set("mask", c.mask);
    Task sibling = templateTask("q", local(1, 1, 2010), "daily");
    std::vector<Task> all{sibling, parent};

    Task child;
    child.set("parent", "p");
    child.set("imask", c.imask);
    child.set("status", c.status);
    const std::size_t queued = context.tdb.getAllModified().size();
    updateRecurrenceMask(all, child);

    EXPECT_EQ(c.after, all[1].get("mask"));
    EXPECT_EQ("", all[0].get("mask"));
    ASSERT_EQ(queued + 1, context.tdb.getAllModified().size());
    EXPECT_EQ(c.after, context.tdb.getAllModified().back().get("mask"));
  }
}

TEST_F(Recurrence, MaskLeavesUnrelatedOrDamagedInstancesAlone) {
  store({});
  Task parent = templateTask("p", local(1, 1, 2010), "daily");
  parent.set("mask", "--");
  std::vector<Task> all{parent};

  Task orphan;
  orphan.set("status", "completed");
  orphan.set("imask", "0");
  Task stranger = orphan;
  stranger.set("parent", "nobody");
  Task negative = orphan;
  negative.set("parent", "p");
  negative.set("imask", "-1");
  Task huge = negative;
  huge.set("imask", "4000000000");

  for (Task* t : {&orphan, &stranger, &negative, &huge}) updateRecurrenceMask(all, *t);
  EXPECT_EQ("--", all[0].get("mask"));
  EXPECT_TRUE(context.tdb.getAllModified().empty());
}

TEST_F(Recurrence, TemplateOutlivesItsPendingInstances) {
  // Instance 0 is pending and the mask holds only its "-"; instance 2 is
  // completed.  Recording it must not lose the "-", or the template would
  // be deleted while instance 0 is still open.
  Date::setNow(local(4, 15, 2010).toEpoch());
  Task parent = templateTask("p", local(1, 1, 2010), "monthly");
  parent.set("until", epoch(local(2, 15, 2010)));
  parent.set("mask", "-");
  std::vector<Task> all{parent};
  store({});

  Task done;
  done.set("parent", "p");
  done.set("imask", "2");
  done.set("status", "completed");
  updateRecurrenceMask(all, done);

  std::vector<Date> due;
  EXPECT_TRUE(generateDueDates(all[0], due));
  all[0].set("mask", "+++");
  EXPECT_FALSE(generateDueDates(all[0], due = {}));
}

// ---------------------------------------------------------------------------
// nag

struct Other {
  const char* priority;
  int dueInDays;  // 0: no due date; negative: overdue
  const char* status;
  const char* storedDue = nullptr;  // a due date as it stands in the file
};

TEST_F(Recurrence, NagSpeaksWhenOtherWorkIsMoreUrgent) {
  Date::setNow(local(3, 10, 2010, 12, 0).toEpoch());
  struct Case {
    const char* own;
    int ownDue;
    std::vector<Other> others;
    bool nags;
  };
  const std::vector<Case> cases = {
      {"L", 0, {{"M", 0, "pending"}}, true},
      {"L", 0, {{"L", 0, "pending"}}, false},
      {"M", 0, {{"H", 0, "pending"}}, true},
      {"M", 0, {{"M", 0, "pending"}, {"L", 0, "pending"}}, false},
      {"H", 0, {{"H", 0, "pending"}}, false},
      {"", 0, {{"L", 0, "pending"}}, true},
      {"", 0, {{"", 0, "pending"}}, false},
      // Another overdue task always draws the nag, unless the own one is
      // overdue too.
      {"H", 0, {{"", -2, "pending"}}, true},
      {"H", 3, {{"", -2, "pending"}}, true},
      {"L", -1, {{"H", -2, "pending"}}, false},
      // Only pending tasks count.
      {"L", 0, {{"H", -2, "completed"}, {"H", 0, "waiting"}, {"H", 0, "recurring"}}, false},
      // A status that names none reads as pending.
      {"L", 0, {{"H", 0, "Completed"}}, true},
      // Due dates that are not plain digits are read as numbers all the same.
      {"H", 0, {{"", 0, "pending", "-86400"}}, true},
      {"H", 0, {{"", 0, "pending", "+86400"}}, true},
      {"H", 0, {{"", 0, "pending", "99999999999999"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("own ") + c.own + " due " + std::to_string(c.ownDue));
    std::vector<Task> tasks;
    auto make = [&](const char* priority, int dueInDays, const char* status,
                    const char* storedDue = nullptr) {
      Task t;
      t.set("uuid", "u" + std::to_string(tasks.size()));
      t.set("description", "task");
      t.set("status", status);
      if (*priority) t.set("priority", priority);
      if (dueInDays) t.set("due", epoch(local(3, 10 + dueInDays, 2010)));
      if (storedDue) t.set("due", storedDue);
      tasks.push_back(t);
    };
    make(c.own, c.ownDue, "pending");
    for (const auto& o : c.others) make(o.priority, o.dueInDays, o.status, o.storedDue);
    // The own task first, and after the others; from the read tasks, and
    // from the scanned lines alone: the completed file, which nag never
    // needs, would not even read.
    writeTextFile(dir.file("completed.data"), "[not a task line\n");
    for (int run = 0; run < 4; ++run) {
      const bool scanned = run % 2, last = run / 2;
      SCOPED_TRACE(std::string(scanned ? "scanned" : "read") + (last ? ", own last" : ""));
      std::vector<Task> ordered = tasks;
      if (last) std::rotate(ordered.begin(), ordered.begin() + 1, ordered.end());
      store(ordered);
      const int ownId = last ? static_cast<int>(tasks.size()) : 1;
      Task own;
      if (scanned) {
        own = *context.tdb.pendingView().task(ownId);
        ASSERT_TRUE(context.tdb.pendingView().scanned());
      } else {
        own = loadPending()[ownId - 1];
      }
      context.footnotes.clear();
      EXPECT_EQ(c.nags, nag(own));
      EXPECT_EQ(c.nags ? std::vector<std::string>{"You have higher priority tasks."}
                       : std::vector<std::string>{},
                context.footnotes);
      EXPECT_EQ(scanned, context.tdb.getAllPending().empty());
      context.tdb.unlock();
    }
  }
}

TEST_F(Recurrence, NagIsSilencedByTagAndSetting) {
  Date::setNow(local(3, 10, 2010, 12, 0).toEpoch());
  Task own;
  own.set("uuid", "a");
  own.set("status", "pending");
  own.set("description", "low");
  own.set("priority", "L");
  Task urgent = own;
  urgent.set("uuid", "b");
  urgent.set("priority", "H");
  store({own, urgent});

  Task first = loadPending()[0];
  first.set("tags", "home,nonag");
  EXPECT_FALSE(nag(first));
  first.set("tags", "home");
  context.config.set("nag", "");
  EXPECT_FALSE(nag(first));
  EXPECT_TRUE(context.footnotes.empty());

  context.config.set("nag", "Do the important one.");
  EXPECT_TRUE(nag(first));
  EXPECT_EQ(std::vector<std::string>{"Do the important one."}, context.footnotes);
}

}  // namespace
