/*
 * Checks the filter terms a user types, from completing and checking their parts, through matching
 * stored task values, to cutting a task list down to a sequence of ids. Tables of cases feed most
 * tests, and the matching ones run each row through a single term and through a whole filter, so
 * the two ways must agree. Case sensitivity, the date format and the current time are shared
 * settings that tests change midway, and the fixture sets them up again around each test. Failures
 * are expected as thrown strings and compared by their exact text.
 */
#include <gtest/gtest.h>

#include "Ambient.h"
#include "Date.h"
#include "Filter.h"
#include "Sequence.h"
#include "Task.h"
#include "auto.h"
#include "testutil.h"

namespace {

// 2024-01-13 00:00:00 UTC and that day's 10:00.
const char* const kJan13 = "1705104000";
// Ten hours, or 36000 seconds, after kJan13: the same day but a later moment, which lets a case
// tell comparison by day from comparison by second.
const char* const kJan13Ten = "1705140000";
// 86400 seconds after kJan13, so it is the nearest midnight that must count as another day.
const char* const kJan14 = "1705190400";

// Gives each test the same starting settings, so a test may change the case switch or the date
// format and leave it changed. The zone is a member, so it is set before SetUp runs and lasts
// until after TearDown; the midnights above hold only in UTC.
class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings().set("search.case.sensitive", "yes");
    settings().set("dateformat", "m/d/Y");
  }
  // Runs even when an ASSERT has ended the test early, so a time fixed by one test does not reach
  // the next.
  void TearDown() override { Date::setNow(0); }
  ScopedTZ tz{"UTC"};
};

// One row: the term is name.mod:filterValue, and taskValue is what the task holds. An empty
// taskValue stands for a task without the attribute.
struct MatchCase {
  const char* name;
  const char* mod;
  const char* filterValue;
  const char* taskValue;
  bool accepted;
};

// Every case runs through Att::match and through Filter::pass, whose terms
// are read once and kept.
template <size_t N>
void expectMatches(const MatchCase (&cases)[N]) {
  for (const MatchCase& c : cases) {
    const Att term(c.name, c.mod, c.filterValue);
    // Names the whole case, since a failure inside the loop would otherwise show just the two
    // booleans. The second check adds "(pass)" to tell which of the two ways went wrong.
    const std::string label = std::string(c.name) + "." + c.mod + ":" + c.filterValue +
                              " on '" + c.taskValue + "'";
    EXPECT_EQ(c.accepted, term.match(Att(c.name, c.taskValue))) << label;

    Task task;
    // An empty value is not set at all, so the filter meets a missing attribute where the direct
    // match above meets an empty text. Both must give the same answer.
    if (*c.taskValue) task.set(c.name, c.taskValue);
    const Filter filter{term};
    EXPECT_EQ(c.accepted, filter.pass(task)) << label << " (pass)";
  }
}

TEST_F(FilterTest, EveryModifierOnTextAndTheTypedOrders) {
  // Some rows need working out. "weekly" is seven days, so it lies below 8d and above 6d; "86400"
  // is no duration text and is taken as seconds, one day, between 1h and 2d. For limit, 9 is below
  // 10 as a number, although as text "9" would sort after "10". "left" wants the stored value to
  // begin with the entire filter value, so "home" fails against "home.garden".
  const MatchCase cases[] = {
      {"project", "", "home", "home", true},
      {"project", "", "home", "Home", false},
      {"project", "is", "home", "home", true},
      {"project", "is", "home", "HOME", false},
      {"project", "isnt", "home", "HOME", true},
      {"project", "equals", "home", "house", false},
      {"project", "isnt", "home", "house", true},
      {"project", "not", "home", "home", false},
      {"project", "has", "om", "home", true},
      {"project", "contains", "x", "home", false},
      {"project", "hasnt", "x", "home", true},
      {"project", "hasnt", "om", "home", false},
      {"project", "any", "", "home", true},
      {"project", "any", "", "", false},
      {"project", "none", "", "", true},
      {"project", "none", "", "home", false},
      {"project", "startswith", "ho", "home", true},
      {"project", "left", "home.garden", "home", false},
      {"project", "endswith", "me", "home", true},
      {"project", "right", "ho", "home", false},
      // Every occurrence is tried until one stands as a word.
      {"tags", "word", "home", "homework,home", true},
      {"tags", "word", "home", "homework", false},
      {"tags", "word", "home", "x,home,y", true},
      {"tags", "word", "", "home", false},
      {"tags", "noword", "home", "homework,home", false},
      {"tags", "noword", "home", "homework", true},
      {"tags", "noword", "home", "", true},
      {"description", "word", "milk", "buy milk.", true},
      // Text orders byte-wise.
      {"project", "before", "m", "home", true},
      {"project", "after", "m", "home", false},
      {"project", "under", "home", "Home", true},
      // Priorities rank none, L, M, H.
      {"priority", "below", "L", "", true},
      {"priority", "below", "L", "L", false},
      {"priority", "under", "H", "M", true},
      {"priority", "above", "M", "H", true},
      {"priority", "over", "H", "H", false},
      {"priority", "after", "", "L", true},
      // A stored recurrence is read as a duration, else by its digits.
      {"recur", "below", "8d", "weekly", true},
      {"recur", "above", "6d", "weekly", true},
      {"recur", "above", "8d", "weekly", false},
      {"recur", "below", "2d", "86400", true},
      {"recur", "above", "1h", "86400", true},
      {"recur", "above", "weekly", "2w", true},
      // Numbers compare by their leading digits.
      {"limit", "below", "10", "9", true},
      {"limit", "above", "10", "9", false},
  };
  expectMatches(cases);
}

TEST_F(FilterTest, DatesCompareByDayAndOrderWithoutThrowing) {
  // Equality ignores the time of day, but the order modifiers do not: 10:00 on the 13th equals
  // 1/13/2024 and is also after it, since 1705140000 is greater than 1705104000. A missing date is
  // neither before nor after a given date; read as 0 it would wrongly come before 1/14/2024.
  const MatchCase cases[] = {
      {"due", "", kJan13, kJan13Ten, true},
      {"due", "", kJan13, kJan14, false},
      {"due", "", "1/13/2024", kJan13Ten, true},
      {"due", "", kJan13, "", false},
      // "due:" selects the tasks without a due date.
      {"due", "", "", "", true},
      {"due", "", "", kJan13, false},
      // A value that is no date matches nothing rather than failing.
      {"due", "", "soon-ish", kJan13, false},
      {"due", "before", "nonsense", kJan13, false},
      {"due", "after", "", kJan13, false},
      {"due", "before", "1/14/2024", kJan13Ten, true},
      {"due", "before", "1/13/2024", kJan13Ten, false},
      {"due", "before", "1/14/2024", "", false},
      {"due", "after", "1/13/2024", kJan13Ten, true},
      {"due", "after", "1/13/2024", "", false},
      {"entry", "after", "1/1/1970", "", false},
      {"entry", "is", kJan13, kJan13, true},
  };
  expectMatches(cases);
}

TEST_F(FilterTest, DateValuesAreReadWithTheDateFormat) {
  // Day first now, so 13/1/2024 is 13 January, while 1/13/2024 would need a thirteenth month and
  // therefore matches nothing.
  settings().set("dateformat", "d/m/Y");
  const MatchCase cases[] = {
      {"entry", "", "13/1/2024", kJan13Ten, true},
      {"entry", "", "14/1/2024", kJan13Ten, false},
      {"entry", "before", "14/1/2024", kJan13Ten, true},
      {"entry", "", "1/13/2024", kJan13Ten, false},
  };
  expectMatches(cases);
}

TEST_F(FilterTest, CaseSwitchAppliesToAllButNoword) {
  settings().set("search.case.sensitive", "no");
  // With the switch off, "word" finds "Home" and "noword" still accepts it, so both terms hold for
  // one value. "before" stays byte-wise as well: "B" (66) precedes "a" (97), which a comparison
  // without case would reverse.
  const MatchCase cases[] = {
      {"project", "", "home", "HOME", true},
      {"project", "", "home", "HOUSE", false},
      {"project", "is", "Home", "hOME", true},
      {"project", "isnt", "home", "HOME", false},
      {"project", "isnt", "home", "HOUSE", true},
      {"project", "startswith", "HO", "home", true},
      {"project", "endswith", "ME", "home", true},
      {"project", "hasnt", "OM", "home", false},
      {"tags", "word", "home", "Home", true},
      {"tags", "noword", "home", "Home", true},
      {"project", "before", "a", "B", true},
  };
  expectMatches(cases);
}

TEST_F(FilterTest, TagFiltersOnATaskTaggedTwice) {
  Task task;
  // "home" first occurs inside "homework", so the search has to go on to the second tag. "work"
  // ends at the comma but has a letter in front of it, so it does not stand as a word and "noword"
  // holds.
  task.set("tags", "homework,home");
  EXPECT_TRUE(Filter{Att("tags", "word", "home")}.pass(task));
  EXPECT_FALSE(Filter{Att("tags", "noword", "home")}.pass(task));
  EXPECT_TRUE(Filter{Att("tags", "noword", "work")}.pass(task));
}

TEST_F(FilterTest, PassNeedsEveryTerm) {
  Task task;
  task.set("project", "home");
  task.set("priority", "H");
  Filter filter{Att("project", "startswith", "ho"), Att("priority", "", "H")};
  EXPECT_TRUE(filter.pass(task));
  // Added after the filter has already been used once, so the new term must count although the
  // earlier ones were read before. The task has no tags, which makes this term alone fail.
  filter.push_back(Att("tags", "any", ""));
  EXPECT_FALSE(filter.pass(task));
  // With no terms there is nothing to fail, so an empty filter lets the task through.
  EXPECT_TRUE(Filter{}.pass(task));
}

// A filter keeps what it has read from its terms, so each step here first uses a filter and then
// changes something that reading rests on: a term's value, a copy's term, the date format or the
// case switch. A stale reading would repeat the earlier answer.
TEST_F(FilterTest, ChangedTermsAndSettingsAreSeen) {
  Task task;
  task.set("project", "home");
  task.set("due", kJan13Ten);
  Filter filter{Att("project", "", "home")};
  EXPECT_TRUE(filter.pass(task));
  filter[0].value("garden");
  EXPECT_FALSE(filter.pass(task));

  // The copy is made after the original has been used, so it must neither go on with the
  // original's reading of "garden" nor write its own change back.
  Filter copy = filter;
  copy[0].value("home");
  EXPECT_TRUE(copy.pass(task));
  EXPECT_FALSE(filter.pass(task));

  Filter dates{Att("due", "", "13/1/2024")};
  settings().set("dateformat", "m/d/Y");
  // Month 13 does not exist in this format, so the term matches nothing. The same object must
  // match once the format puts the day first, which means a failed reading may not be kept for
  // good either.
  EXPECT_FALSE(dates.pass(task));
  settings().set("dateformat", "d/m/Y");
  EXPECT_TRUE(dates.pass(task));

  Filter words{Att("project", "", "HOME")};
  EXPECT_FALSE(words.pass(task));
  settings().set("search.case.sensitive", "no");
  EXPECT_TRUE(words.pass(task));
}

TEST_F(FilterTest, MissingAttributesMatchAsEmpty) {
  // Has no attributes at all, not even a description. The negative and "none" terms hold, because
  // a missing attribute counts as empty text.
  const Task task;
  EXPECT_TRUE(Filter{Att("project", "none", "")}.pass(task));
  EXPECT_FALSE(Filter{Att("project", "any", "")}.pass(task));
  EXPECT_TRUE(Filter{Att("project", "hasnt", "x")}.pass(task));
  EXPECT_FALSE(Filter{Att("description", "has", "x")}.pass(task));
  EXPECT_TRUE(Filter{Att("description", "none", "")}.pass(task));
}

// A positive term needs just one of the texts to match, whether the description or an annotation,
// so "corner" is found although the description lacks it.
TEST_F(FilterTest, DescriptionTermsLookAtAnnotations) {
  Task task;
  task.set("description", "buy milk");
  task.set("annotation_1705104000", "at the corner shop");
  task.set("annotation_1705140000", "not the cheap one");

  EXPECT_TRUE(Filter{Att("description", "has", "milk")}.pass(task));
  EXPECT_TRUE(Filter{Att("description", "has", "corner")}.pass(task));
  EXPECT_TRUE(Filter{Att("description", "word", "cheap")}.pass(task));
  EXPECT_FALSE(Filter{Att("description", "has", "bread")}.pass(task));
  // A negative term must hold for the description and every annotation.
  EXPECT_TRUE(Filter{Att("description", "hasnt", "bread")}.pass(task));
  // "cheap" occurs in the second annotation only; stopping at the description or at the first
  // annotation would let this task through.
  EXPECT_FALSE(Filter{Att("description", "hasnt", "cheap")}.pass(task));
  EXPECT_FALSE(Filter{Att("description", "noword", "milk")}.pass(task));
  // Terms on annotations themselves take no part.
  EXPECT_TRUE(Filter{Att("annotation_1705104000", "", "no such text")}.pass(task));
}

TEST_F(FilterTest, ValidNameValueCompletesNamesAndModifiers) {
  // These are variables because the call writes the completed name and modifier back into its
  // arguments. Temporaries serve further down, where only the result or the thrown text matters.
  std::string name = "pro", mod = "star", value = "home";
  EXPECT_TRUE(Att::validNameValue(name, mod, value));
  EXPECT_EQ("project", name);
  EXPECT_EQ("startswith", mod);

  name = "due";
  mod = "";
  value = "";
  EXPECT_TRUE(Att::validNameValue(name, mod, value));
  EXPECT_EQ("due", name);  // an exact name wins over "due" being a prefix

  // An unknown name gives false, whereas an ambiguous one throws, so callers have to handle both
  // outcomes.
  EXPECT_FALSE(Att::validNameValue(std::string("colour"), std::string(""), std::string("x")));

  struct {
    const char* name;
    const char* mod;
    const char* message;
  } failures[] = {
      {"d", "", "Ambiguous attribute 'd' - could be either of depends, description, due."},
      {"project", "a", "Ambiguous modifier 'a' - could be either of above, after, any."},
      {"project", "sideways", "Unrecognized modifier 'sideways'."},
  };
  for (const auto& f : failures) {
    EXPECT_EQ(f.message, thrownText([&] {
                Att::validNameValue(std::string(f.name), std::string(f.mod), std::string("x"));
              }))
        << f.name << "." << f.mod;
  }
}

TEST_F(FilterTest, ValidNameValueChecksAndNormalisesValues) {
  struct {
    const char* name;
    const char* value;
    // The text expected back in `value` after a successful call.
    const char* normalised;  // nullptr: throws `message`
    const char* message;
  } cases[] = {
      {"priority", "l", "L", ""},
      {"priority", "", "", ""},
      {"priority", "x", nullptr, "\"X\" is not a valid priority.  Use H, M, L or leave blank."},
      {"project", "home.garden", "home.garden", ""},
      {"project", "my home", nullptr, "The 'project' attribute may not contain spaces."},
      {"status", "Pend", "pending", ""},
      {"status", "w", "waiting", ""},
      {"status", "done", nullptr,
       "\"done\" is not a valid status.  Use 'pending', 'completed', 'deleted', 'recurring' or "
       "'waiting'."},
      {"limit", "page", "page", ""},
      {"limit", "25", "25", ""},
      {"limit", "", nullptr, "The 'limit' attribute must be an integer, or the value 'page'."},
      {"limit", "-5", nullptr, "The 'limit' attribute must be an integer, or the value 'page'."},
      {"limit", "2147483647", "2147483647", ""},
      {"limit", "2147483648", nullptr,
       "The 'limit' attribute must be an integer, or the value 'page'."},
      {"limit", "99999999999999999999", nullptr,
       "The 'limit' attribute must be an integer, or the value 'page'."},
      {"recur", "weekly", "weekly", ""},
      {"recur", "sometimes", nullptr, "The duration 'sometimes' was not recognized."},
      {"due", "1/13/2024", kJan13, ""},
      {"due", "1/13/2024x", nullptr, "\"1/13/2024x\" is not a valid date in m/d/Y format."},
      {"tags", "any thing", "any thing", ""},
  };
  for (const auto& c : cases) {
    // Fresh strings for each row, since the call may rewrite them and one row's result must not
    // become the next row's input.
    std::string name = c.name, mod, value = c.value;
    const std::string label = std::string(c.name) + ":" + c.value;
    try {
      EXPECT_TRUE(Att::validNameValue(name, mod, value)) << label;
      if (c.normalised) {
        EXPECT_EQ(c.normalised, value) << label;
      } else {
        // Reached only if the call returned where it should have thrown; without this the row
        // would pass unnoticed.
        ADD_FAILURE() << label << " was accepted";
      }
    } catch (const std::string& e) {
      if (c.normalised) {
        ADD_FAILURE() << label << " threw " << e;
      } else {
        // The message may quote the value as already normalised: priority "x" is reported as "X",
        // because it is put in upper case before it is checked.
        EXPECT_EQ(c.message, e) << label;
      }
    }
  }
}

TEST_F(FilterTest, DueDurationsCountFromNow) {
  // Has to come before the calls, as durations are turned into a fixed moment when they are
  // checked. From here, 3d gives 1705399200 and -1w gives 1704535200.
  Date::setNow(1705140000);
  std::string name = "due", mod, value = "3d";
  ASSERT_TRUE(Att::validNameValue(name, mod, value));
  EXPECT_EQ(std::to_string(1705140000 + 3 * 86400), value);

  name = "wait";
  value = "-1w";
  ASSERT_TRUE(Att::validNameValue(name, mod, value));
  EXPECT_EQ(std::to_string(1705140000 - 7 * 86400), value);

  settings().set("dateformat", "d/m/Y");
  name = "until";
  // A date, unlike a duration, does not depend on the current time: it becomes midnight of its
  // day, without the 10:00 of the clock set above.
  value = "13/1/2024";
  ASSERT_TRUE(Att::validNameValue(name, mod, value));
  EXPECT_EQ(kJan13, value);
}

TEST_F(FilterTest, WriteCommandsMayModifyOnlyTheModifiableNames) {
  // The test for write commands is shared beyond this fixture, which does not reset it, so the
  // previous one is kept and put back at the end. The checks in between are EXPECTs, so a failed
  // one does not skip that last step.
  const Filter::WriteCommandTest previous = Filter::setWriteCommandTest([] { return true; });
  EXPECT_TRUE(Att::validNameValue(std::string("pri"), std::string(""), std::string("H")));
  // "ent" is refused under its full name, so the name is completed before the check whether it may
  // be modified.
  EXPECT_EQ("\"entry\" is not an attribute you may modify directly.", thrownText([&] {
              Att::validNameValue(std::string("ent"), std::string(""), std::string("x"));
            }));
  Filter::setWriteCommandTest([] { return false; });
  EXPECT_TRUE(Att::validNameValue(std::string("entry"), std::string(""), std::string("x")));
  Filter::setWriteCommandTest(previous);
}

// Tasks with the given ids, in the given order, each with a description so that it is not an empty
// record.
std::vector<Task> tasksNumbered(std::initializer_list<int> ids) {
  std::vector<Task> tasks;
  for (int id : ids) {
    Task task;
    task.id = id;
    task.set("description", "task " + std::to_string(id));
    tasks.push_back(task);
  }
  return tasks;
}

std::vector<int> idsOf(const std::vector<Task>& tasks) {
  std::vector<int> ids;
  for (const auto& task : tasks) ids.push_back(task.id);
  return ids;
}

TEST_F(FilterTest, ApplySequenceKeepsTaskOrderAndRepeats) {
  std::vector<Task> tasks = tasksNumbered({1, 2, 3, 4, 5});
  // The sequence decides which tasks stay and how often, the list decides their order: 4 is named
  // twice and so appears twice, yet 2 still comes first.
  Sequence sequence("4,2,4");
  Filter::applySequence(tasks, sequence);
  EXPECT_EQ((std::vector<int>{2, 4, 4}), idsOf(tasks));

  tasks = tasksNumbered({1, 2});
  // An empty sequence selects nothing; it does not mean "no restriction".
  Filter::applySequence(tasks, Sequence());
  EXPECT_TRUE(tasks.empty());
}

TEST_F(FilterTest, ApplySequenceNamesTheMissingIds) {
  struct {
    const char* sequence;
    const char* message;
  } cases[] = {
      {"4,99", "Task 99 not found."},
      {"98,4,99", "Tasks 98 99 not found."},
  };
  for (const auto& c : cases) {
    // Built anew for each row, with 4 present and 3 never asked for. The missing ids are named
    // together, in sequence order, and "Task" turns into "Tasks" from two on.
    std::vector<Task> tasks = tasksNumbered({3, 4});
    EXPECT_EQ(c.message, thrownText([&] { Filter::applySequence(tasks, Sequence(c.sequence)); }))
        << c.sequence;
    // The missing ids must be found before the list is touched, so a caller that catches the text
    // still has all its tasks.
    EXPECT_EQ(2u, tasks.size()) << "the list is left as it was";
  }
}

TEST_F(FilterTest, AKeptIdOutsideTheSequenceIsAnInternalError) {
  EXPECT_EQ(std::string("Sequence filtering error - please report this error to ") +
                PACKAGE_BUGREPORT + ".",
            thrownText([&] {
              // 7 is among the kept ids but not in the sequence, a state that filtering itself
              // should not produce, so the check is called directly.
              Filter::checkSequence({4, 7}, Sequence("4"));
            }));
}

}  // namespace
