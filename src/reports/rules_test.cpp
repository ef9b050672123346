/*
 * Builds colour rules from small sets of settings, colours one task at a time and compares the
 * result as a colour description. Settings live in the global context, while the rules are a
 * snapshot made by initializeColorRules, so a test changes settings first and then builds. The
 * clock and the time zone are fixed, which makes the due states repeatable. The later tests cover
 * what survives a failed build, which settings are read after the build, and the message colours
 * that bypass the precedence list.
 */
#include "rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Color.h"
#include "Context.h"
#include "Date.h"
#include "Task.h"
#include "testutil.h"

extern Context context;

namespace {

std::string spec(const Color& c) { return std::string(c); }

class ColorRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // The context outlives each test, so colour keys left by an earlier one would otherwise become
    // rules here.
    context.config.clear();
    context.config.set("color", "on");
    context.config.set("due", 7);
    context.config.set("search.case.sensitive", "yes");
  }

  // Only the given colour keys, and the precedence list.
  void build(const std::map<std::string, std::string>& colors, const std::string& precedence) {
    // Adds to the keys already set: a second build in the same test still sees the colours of the
    // first.
    for (const auto& entry : colors) context.config.set(entry.first, entry.second);
    context.config.set("rule.precedence.color", precedence);
    initializeColorRules();
  }

  // `start` is the colour the row has before the rules; left empty, the result shows the rules'
  // colours alone.
  static std::string colorOf(Task task, const std::string& start = "") {
    Color c(start);
    autoColorize(task, c);
    return spec(c);
  }

  static Task task(const std::map<std::string, std::string>& attributes) {
    Task t;
    t.set("status", "pending");
    t.set("description", "a task");
    // Applied after the defaults, so a case can override the status or the description.
    for (const auto& a : attributes) t.set(a.first, a.second);
    return t;
  }

  // Counts from 10 March 2010: dueIn(-1) is noon on the 9th, dueIn(0, 18) is 18:00 on the day
  // itself. The day must stay within March, so `days` runs from -9 to 21.
  static std::string dueIn(int days, int hour = 12) {
    return Date(3, 10 + days, 2010, hour, 0, 0).toEpochString();
  }

  // Declared before `now`, because members are initialised in order and the Date below is worked
  // out in this zone.
  ScopedTZ tz{"America/New_York"};
  // Noon on 10 March 2010 in that zone.
  ScopedNow now{Date(3, 10, 2010, 12, 0, 0).toEpoch()};
};

const char* const kAllRules =
    "due.today,active,blocked,overdue,due,keyword,project,tag,recurring,pri,tagged";

TEST_F(ColorRules, EachRuleKindTestsItsProperty) {
  struct Case {
    const char* key;
    std::map<std::string, std::string> yes;
    std::map<std::string, std::string> no;
  };
  // `yes` must take the colour and `no` must not. The fixed time is noon, so 18:00 the same day is
  // due today while 10:00 has already passed. With `due` at 7, six days ahead counts as due and
  // eight does not.
  const std::vector<Case> cases = {
      {"color.blocked", {{"depends", "u1"}}, {{"depends", ""}}},
      {"color.tagged", {{"tags", "a"}}, {}},
      {"color.pri.H", {{"priority", "H"}}, {{"priority", "M"}}},
      {"color.pri.M", {{"priority", "M"}}, {{"priority", "L"}}},
      {"color.pri.L", {{"priority", "L"}}, {}},
      {"color.pri.none", {}, {{"priority", "H"}}},
      {"color.active", {{"start", "1"}}, {{"start", "1"}, {"status", "completed"}}},
      {"color.active", {{"start", "1"}, {"status", "waiting"}}, {{"start", "1"}, {"status", "deleted"}}},
      {"color.project.none", {{"project", ""}}, {{"project", "home"}}},
      {"color.tag.none", {}, {{"tags", "x"}}},
      {"color.due", {{"due", dueIn(3)}}, {{"due", dueIn(3)}, {"status", "completed"}}},
      {"color.due", {{"due", dueIn(6)}}, {{"due", dueIn(8)}}},
      {"color.due.today", {{"due", dueIn(0, 18)}}, {{"due", dueIn(0, 10)}}},
      {"color.overdue", {{"due", dueIn(-1)}}, {{"due", dueIn(-1)}, {"status", "deleted"}}},
      {"color.recurring", {{"recur", "weekly"}}, {}},
      {"color.tag.work", {{"tags", "home,work"}}, {{"tags", "workshop,Work"}}},
      {"color.project.Home", {{"project", "Home"}}, {{"project", "home"}}},
      {"color.project.", {}, {{"project", "x"}}},
      {"color.keyword.milk", {{"description", "buy milk"}}, {{"description", "buy Milk"}}},
      {"color.keyword.milk", {{"annotation_1", "oat milk"}}, {{"annotation_1", "bread"}}},
      {"color.keyword.", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Without this the previous case's key would stay a rule and could colour the task instead of
    // the one under test.
    context.config.clear();
    context.config.set("due", 7);
    context.config.set("search.case.sensitive", "yes");
    build({{c.key, "red"}}, kAllRules);
    EXPECT_EQ("red", colorOf(task(c.yes)));
    // The empty keyword is found at position 0 of any description, so no task can serve as its
    // counterexample.
    if (std::string(c.key) != "color.keyword.") {
      EXPECT_EQ("", colorOf(task(c.no)));
    }
  }
}

TEST_F(ColorRules, KeysThatAreNoRulesColourNothing) {
  // Apart from color.tagged, these keys are neither exact rule keys nor begin with "color.tag.",
  // "color.project." or "color.keyword.", so classify leaves them at `none` and they never enter
  // the rule list.
  build({{"color.tag", "red"},
         {"color.project", "red"},
         {"color.keyword", "red"},
         {"color.header", "red"},
         {"color.calendar.today", "red"},
         {"color.tagged", "blue"}},
        "tag,project,keyword,header,calendar");
  // The bare color.tag also takes the word "tag" for itself, so
  // color.tagged drops out of the list.
  EXPECT_EQ("", colorOf(task({{"tags", "x"}, {"project", "p"}, {"description", "p"}})));
}

TEST_F(ColorRules, CaseRuleOfProjectsAndKeywords) {
  // Must be set before the build, which copies it; a later change would have no effect until the
  // next build.
  context.config.set("search.case.sensitive", "no");
  build({{"color.project.Home", "red"}, {"color.keyword.MILK", "blue"}}, kAllRules);
  EXPECT_EQ("red", colorOf(task({{"project", "hOME"}})));
  EXPECT_EQ("blue", colorOf(task({{"description", "buy milk"}})));
  EXPECT_EQ("blue", colorOf(task({{"annotation_5", "Milk!"}})));
  // A project is compared as a whole, so "homework" does not match "Home", while a keyword may
  // stand anywhere in the text.
  EXPECT_EQ("", colorOf(task({{"project", "homework"}, {"description", "mil k"}})));
}

TEST_F(ColorRules, PrecedenceDecidesWhoWins) {
  const std::map<std::string, std::string> colors = {
      {"color.pri.H", "red"}, {"color.tag.work", "blue on yellow"}, {"color.blocked", "green"}};
  const Task t = task({{"priority", "H"}, {"tags", "work"}, {"depends", "x"}});
  struct Case {
    const char* precedence;
    const char* result;
  };
  // For "pri,tag,blocked" the blending runs backwards: green, then blue on yellow, then red, which
  // replaces only the foreground and gives "red on yellow".
  const Case cases[] = {
      {"pri,tag,blocked", "red on yellow"},
      {"tag,pri,blocked", "blue on yellow"},
      {"blocked,pri,tag", "green on yellow"},
      {"blocked", "green"},
      // Words keep their blanks and then complete to nothing.
      {"pri, tag, blocked", "red"},
      {"", ""},
      // An empty word completes to every rule key, in key order.
      {",", "green on yellow"},
      {"tag,", "blue on yellow"},
  };
  for (const auto& c : cases) {
    build(colors, c.precedence);
    EXPECT_EQ(c.result, colorOf(t)) << c.precedence;
  }
}

TEST_F(ColorRules, RulesLayOverTheRowsOwnColour) {
  build({{"color.pri.H", "red"}}, kAllRules);
  // Red sets no background, so the row's blue stays.
  EXPECT_EQ("red on blue", colorOf(task({{"priority", "H"}}), "white on blue"));
  EXPECT_EQ("white on blue", colorOf(task({{"priority", "L"}}), "white on blue"));
  // "nocolor" drops the row's own colour as well.
  EXPECT_EQ("", colorOf(task({{"priority", "H"}, {"tags", "a,nocolor"}}), "white on blue"));

  // color.pri.H is still set, but an empty precedence list names no key, so no rule is made from
  // it.
  build({}, "");
  EXPECT_EQ("white on blue", colorOf(task({{"priority", "H"}}), "white on blue"));
  // The tag is checked before the rule list is walked, so it works without any rules.
  EXPECT_EQ("", colorOf(task({{"tags", "nocolor"}}), "white on blue"));
}

TEST_F(ColorRules, BuiltInSettings) {
  context.config.setDefaults();
  // Called directly, since build() would overwrite the built-in precedence list.
  initializeColorRules();
  // color.tagged is in the built-in list twice: its second place, ahead of
  // the priorities, wins.
  EXPECT_EQ(spec(Color("rgb031")), colorOf(task({{"priority", "H"}, {"tags", "x"}})));
  EXPECT_EQ(spec(Color("rgb255")), colorOf(task({{"priority", "H"}})));
  // due.today heads the list; active lies under it.
  Color today("rgb555 on rgb410");
  // The expected colours are blended from the lowest rule up, as autoColorize does.
  today.blend(Color("rgb400"));
  EXPECT_EQ(spec(today), colorOf(task({{"start", "1"}, {"due", dueIn(0, 20)}})));
  Color blocked("rgb255");
  blocked.blend(Color("black on white"));
  EXPECT_EQ(spec(blocked), colorOf(task({{"depends", "x"}, {"priority", "H"}})));
}

TEST_F(ColorRules, DueRulesFollowTheDueSettingAfterTheBuild) {
  // The calendar widens `due` after start-up, before its details report.
  build({{"color.due", "red"}}, kAllRules);
  const Task later = task({{"due", dueIn(20)}});
  EXPECT_EQ("", colorOf(later));
  // No rebuild follows: the due state is worked out for each task as it is coloured, so the new
  // setting takes effect at once.
  context.config.set("due", 0);
  EXPECT_EQ("red", colorOf(later));
}

TEST_F(ColorRules, BadColourStopsTheBuild) {
  // Gives the failed build a working rule to lose, so the empty colour below shows that the old
  // list was cleared.
  build({{"color.pri.H", "red"}}, kAllRules);
  context.config.set("color.debug", "yellow");
  context.config.set("color.zzz", "purplish");
  EXPECT_EQ("The color 'purplish' is not recognized.", thrownText([&] { initializeColorRules(); }));
  // No rule applies after a failed build; keys parsed before the bad one
  // still colour their messages.
  EXPECT_EQ("", colorOf(task({{"priority", "H"}})));
  EXPECT_EQ(Color("yellow").colorize("d"), colorizeDebug("d"));
}

TEST_F(ColorRules, MessageColours) {
  // The precedence list is empty because message colours are looked up by key and do not depend on
  // it.
  build({{"color.header", "red"}, {"color.footnote", "bold green"}, {"color.debug", ""}}, "");
  EXPECT_EQ(Color("red").colorize("Head"), colorizeHeader("Head"));
  // Guards the line above, which would also pass if colorize returned plain text.
  EXPECT_NE("Head", colorizeHeader("Head"));
  EXPECT_EQ(Color("bold green").colorize("Foot"), colorizeFootnote("Foot"));
  EXPECT_EQ("Debug", colorizeDebug("Debug"));

  // Without the keys the texts stay plain.
  context.config.clear();
  // Clearing the settings alone changes nothing; the colour table is emptied only by a rebuild.
  initializeColorRules();
  EXPECT_EQ("Head", colorizeHeader("Head"));
  EXPECT_EQ("Foot", colorizeFootnote("Foot"));
}

}  // namespace
