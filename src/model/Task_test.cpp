/*
 * Checks Task through its public interface: attribute texts go in with set or as one stored line,
 * and get, has, a composed line or a thrown message comes out. The parsing tests cover format 4
 * and the two older forms, and refused lines are compared by their full message. The export tests
 * compare whole CSV and YAML texts. The urgency tests share a fixture that resets the settings and
 * fixes the clock, then switch off the weights they do not study, so that a score can be traced to
 * one term.
 */
#include "Task.h"

#include <gtest/gtest.h>

#include "Ambient.h"
#include "Date.h"
#include "testutil.h"

namespace {

// Exactly 36 characters long. The length limits tested for formats 2 and 3 count from this, so a
// value of another length would shift all of them.
const std::string kUuid = "a1b2c3d4-e5f6-7890-abcd-ef1234567890";

// Gives the message thrown while the line is parsed by the constructor, or "no error" when the
// line is accepted, so an unexpected success shows up as a failed comparison.
std::string parseError(const std::string& line) {
  return thrownText([&] { Task task(line); }, "no error");
}

// Compared in full, so a change of wording in the parser must be repeated here. The empty line
// gets this message too.
const std::string kFormat1 =
    "Plovik no longer supports file format 1, originally used between 27 November 2006 and 31 "
    "December 2007.";
const std::string kUnrecognized = "Unrecognized plovik file format.";

TEST(TaskStatus, TextsAndTheirFallback) {
  const char* names[] = {"pending", "completed", "deleted", "recurring", "waiting"};
  // Walks the enumerators as the numbers 0 to 4, so the names above must stand in the order of the
  // enum's declaration.
  for (int s = Task::pending; s <= Task::waiting; ++s) {
    EXPECT_EQ(names[s], Task::statusToText(static_cast<Task::status>(s)));
    EXPECT_EQ(s, Task::textToStatus(names[s]));
  }
  // 7 names no enumerator but is still within the range of an enum whose values need three bits,
  // so the cast is well defined. An unknown status gives "pending".
  EXPECT_EQ("pending", Task::statusToText(static_cast<Task::status>(7)));
  // Matching is case-sensitive, and a text that is not recognised falls back to pending instead of
  // throwing.
  EXPECT_EQ(Task::pending, Task::textToStatus("Completed"));

  Task task;
  EXPECT_EQ(Task::pending, task.getStatus());
  task.setStatus(Task::waiting);
  EXPECT_EQ("waiting", task.get("status"));
  EXPECT_EQ(Task::waiting, task.getStatus());
  // The status was waiting just before, so reading pending here shows the fallback at work and not
  // a value left over.
  task.set("status", "Pending");
  EXPECT_EQ(Task::pending, task.getStatus());
}

TEST(TaskTags, ListConventions) {
  Task task;
  // The vector starts with an entry to show that getTags empties it first, even when the task has
  // no "tags" attribute.
  std::vector<std::string> tags{"stale"};
  task.getTags(tags);
  EXPECT_TRUE(tags.empty());
  EXPECT_EQ(0, task.getTagCount());

  task.set("tags", "a,,b");
  task.getTags(tags);
  EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), tags);
  // The piece after the trailing comma counts, so "a," splits into "a" and "" and gives 2.
  task.set("tags", "a,");
  EXPECT_EQ(2, task.getTagCount());

  task.remove("tags");
  task.addTag("x");
  // Adding a tag that is already there changes nothing. The value stays "x" and does not become
  // "x,x".
  task.addTag("x");
  EXPECT_EQ("x", task.get("tags"));
  task.addTag("y");
  EXPECT_EQ("x,y", task.get("tags"));
  EXPECT_TRUE(task.hasTag("y"));
  EXPECT_FALSE(task.hasTag("Y"));

  // Removing the last tag leaves the attribute in place with an empty value. That value counts as
  // no tags at all, not as one empty tag, hence the count of 0 and hasTag("") being false.
  task.removeTag("x");
  task.removeTag("y");
  EXPECT_TRUE(task.has("tags"));
  EXPECT_EQ("", task.get("tags"));
  EXPECT_EQ(0, task.getTagCount());
  EXPECT_FALSE(task.hasTag(""));

  // Removing from a task without "tags" must not create the attribute, since a present but empty
  // attribute makes two tasks unequal.
  Task untagged;
  untagged.removeTag("x");
  EXPECT_FALSE(untagged.has("tags"));

  // addTags replaces the list where addTag extends it: "old" is gone afterwards. Repeats within
  // the given list are dropped and the first occurrence keeps its place, so b, a, b becomes "b,a".
  task.set("tags", "old");
  task.addTags({"b", "a", "b"});
  EXPECT_EQ("b,a", task.get("tags"));
}

TEST(TaskAnnotations, NamedByTheirSecondOrTheNextFreeOne) {
  // With the clock fixed, both annotations ask for second 1300000000, and the second one has to
  // move on to 1300000001.
  ScopedNow now(1300000000);
  Task task;
  task.addAnnotation("first");
  task.addAnnotation("second");
  // Neither name has the underscore of the "annotation_" prefix, so these two stay ordinary
  // attributes when annotations are listed, replaced or removed.
  task.set("annotation", "not one");
  task.set("annotationx", "nor this");

  std::vector<Att> annotations;
  task.getAnnotations(annotations);
  ASSERT_EQ(2u, annotations.size());
  EXPECT_EQ("annotation_1300000000", annotations[0].name());
  EXPECT_EQ("first", annotations[0].value());
  EXPECT_EQ("annotation_1300000001", annotations[1].name());
  EXPECT_EQ("second", annotations[1].value());

  // The old annotations are dropped before the new ones are stored. The list is given out of order
  // to show that reading returns name order, and "plain" is stored although it is no annotation.
  task.setAnnotations({Att("annotation_2", "b"), Att("annotation_1", "a"), Att("plain", "p")});
  task.getAnnotations(annotations);
  ASSERT_EQ(2u, annotations.size());
  EXPECT_EQ("a", annotations[0].value());
  EXPECT_EQ("p", task.get("plain"));
  EXPECT_EQ("not one", task.get("annotation"));

  task.removeAnnotations();
  task.getAnnotations(annotations);
  EXPECT_TRUE(annotations.empty());
  EXPECT_TRUE(task.has("annotation"));
  EXPECT_TRUE(task.has("annotationx"));

  task.setEntry();
  EXPECT_EQ("1300000000", task.get("entry"));
}

// A colliding key moves past every taken second, and only as far as the
// first free one; annotations of other seconds are left alone.
TEST(TaskAnnotations, CollisionTakesTheFirstFreeSecond) {
  ScopedNow now(1300000000);
  Task task;
  task.setAnnotations({Att("annotation_1300000000", "a"), Att("annotation_1300000001", "b"),
                       Att("annotation_1300000003", "d"), Att("annotation_1299999999", "z")});
  // Seconds ...000 and ...001 are taken, so the search stops at ...002. It does not go on to look
  // past ...003.
  task.addAnnotation("c");
  EXPECT_EQ("c", task.get("annotation_1300000002"));
  EXPECT_EQ("a", task.get("annotation_1300000000"));
  EXPECT_EQ("b", task.get("annotation_1300000001"));
  EXPECT_EQ("d", task.get("annotation_1300000003"));
  EXPECT_EQ("z", task.get("annotation_1299999999"));
}

TEST(TaskEquality, UuidAndIdAreIgnored) {
  Task a, b;
  a.set("uuid", "1");
  a.set("description", "x");
  // The other task keeps the default id 0, so the two differ in both uuid and id and must still
  // compare equal.
  a.id = 4;
  b.set("uuid", "2");
  b.set("description", "x");
  EXPECT_TRUE(a == b);
  b.set("description", "y");
  EXPECT_FALSE(a == b);
  b.set("description", "x");
  // An attribute that is present but empty still counts: b now has four attributes against three
  // in a.
  b.set("project", "");
  EXPECT_FALSE(a == b);
}

// Presence of uuid, entry and description is checked first, under one shared message, so a missing
// entry is reported as a missing description. Equal dates pass in spite of the word "after" in the
// messages: until 200 with due 200 is accepted and 150 is not; start 100 with entry 100 is
// accepted and 99 is not.
TEST(TaskValidate, ChecksInOrder) {
  const std::string none = "";
  struct {
    std::vector<std::pair<std::string, std::string>> atts;
    std::string expected;
  } cases[] = {
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "ok"}}, none},
      {{{"uuid", "u"}, {"description", "ok"}}, "A task must have a description in order to be valid."},
      {{{"uuid", "u"}, {"entry", "100"}}, "A task must have a description in order to be valid."},
      {{{"uuid", ""}, {"entry", ""}, {"description", ""}},
       "Cannot add a task that is blank, or contains <CR> or <LF> characters."},
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "a\nb"}},
       "Cannot add a task that is blank, or contains <CR> or <LF> characters."},
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "a\rb"}},
       "Cannot add a task that is blank, or contains <CR> or <LF> characters."},
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "d"}, {"due", "200"}, {"until", "150"}},
       "An 'until' date must be after a 'due' date."},
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "d"}, {"due", "200"}, {"until", "200"}},
       none},
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "d"}, {"due", "200"}, {"start", "99"}},
       "A 'start' date must be after an 'entry' date."},
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "d"}, {"due", "200"}, {"start", "100"}},
       none},
      // Without a due date the order of the other dates is not checked.
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "d"}, {"start", "99"}}, none},
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "d"}, {"due", "200"}, {"end", "50"}},
       "An 'end' date must be after an 'entry' date."},
      // Dates past 2038 compare as the numbers they are.
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "d"}, {"due", "4102444800"},
        {"until", "4102444799"}},
       "An 'until' date must be after a 'due' date."},
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "d"}, {"recur", "weekly"}}, none},
      {{{"uuid", "u"}, {"entry", "100"}, {"description", "d"}, {"recur", "often"}},
       "A recurrence value must be valid."},
  };
  for (const auto& c : cases) {
    Task task;
    for (const auto& att : c.atts) task.set(att.first, att.second);
    EXPECT_EQ(c.expected, thrownText([&] { task.validate(); }, "")) << Task(task).composeF4();
  }
}

// ---------------------------------------------------------------------------
// Line formats.

TEST(TaskParse, Format4WithAndWithoutItsNewline) {
  const std::string line = "[description:\"d\" status:\"pending\" uuid:\"" + kUuid + "\"]";
  Task with(line + "\n"), without(line);
  EXPECT_EQ(without.composeF4(), with.composeF4());
  EXPECT_EQ("d", with.get("description"));
  EXPECT_EQ(0, with.id);
  // One newline at most is taken off. With two, the line ends in a newline instead of "]", so it
  // is not taken for format 4.
  EXPECT_EQ(kFormat1, parseError(line + "\n\n"));

  Task task;
  // A number set beforehand must survive parse, which replaces the attributes only.
  task.id = 9;
  task.parse(line);
  EXPECT_EQ(9, task.id);
}

// The message tells how far a line got. One that has the outer shape of format 4 but cannot be
// read ends as unrecognized, while one that lost its closing bracket ends as format 1. The
// 38-character line is taken for format 2 and then fails that format's own length check.
TEST(TaskParse, RefusedLines) {
  struct {
    std::string line;
    std::string expected;
  } cases[] = {
      {"", kFormat1},
      {"\n", kFormat1},
      {"X [whatever uuid", kFormat1},
      {"plain old text", kFormat1},
      // A format-4 line that lost its closing bracket.
      {"[description:\"d\" uuid:\"" + kUuid + "\"", kFormat1},
      // Bracketed, ends in "]", holds uuid:", but a "]" inside.
      {"[description:\"a]b\" uuid:\"" + kUuid + "\"]", kUnrecognized},
      // Looks like format 4 but a token fails.
      {"[bad.mod:\"x\" uuid:\"" + kUuid + "\"]", kUnrecognized},
      {"text with uuid but no bracket", kUnrecognized},
      {"[uuid without quote]", kUnrecognized},
      {"[uuid, never closed", kFormat1},
      // 38 characters may be format 2; 37 never are.
      {kUuid + " -", "Line too short"},
      {kUuid + " ", kFormat1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, parseError(c.line)) << c.line;
}

// Older data files, one line each.
const std::string kFormat2Fixture[] = {
    kUuid + " - [home work] [due:1200000000 project:Garden] Plant the tomatoes",
    kUuid + " + [] [priority:H] Done &open; long ago",
    kUuid + " X [a  b] [project: bad:too:many nocolon annotation_5:x] Deleted",
    kUuid + " r [] [] ab",
};

TEST(TaskParse, Format2Fixture) {
  Task pending(kFormat2Fixture[0]);
  EXPECT_EQ(kUuid, pending.get("uuid"));
  EXPECT_EQ("pending", pending.get("status"));
  EXPECT_EQ("home,work", pending.get("tags"));
  EXPECT_EQ("1200000000", pending.get("due"));
  EXPECT_EQ("Garden", pending.get("project"));
  EXPECT_EQ("Plant the tomatoes", pending.get("description"));
  // The six are uuid, status, tags, due, project and description; nothing else may be added by the
  // conversion.
  EXPECT_EQ(6u, pending.size());

  // The mark after the UUID gives the status: "-" pending, "+" completed, "X" deleted, "r"
  // recurring. An empty tag group sets no "tags" attribute.
  Task done(kFormat2Fixture[1]);
  EXPECT_EQ("completed", done.get("status"));
  EXPECT_FALSE(done.has("tags"));
  // Legacy values are plain text: no escape is decoded.
  EXPECT_EQ("Done &open; long ago", done.get("description"));

  Task deleted(kFormat2Fixture[2]);
  EXPECT_EQ("deleted", deleted.get("status"));
  // Each space separates, so the two spaces in "a  b" leave an empty piece between the commas. In
  // the attribute group a name with an empty value is kept, but a token with no colon, or with
  // more than one, is dropped.
  EXPECT_EQ("a,,b", deleted.get("tags"));
  EXPECT_TRUE(deleted.has("project"));
  EXPECT_EQ("", deleted.get("project"));
  EXPECT_FALSE(deleted.has("bad"));
  EXPECT_FALSE(deleted.has("nocolon"));
  // Format 2 had no annotations.
  EXPECT_FALSE(deleted.has("annotation_5"));

  // 47 is the shortest accepted length: 36 for the UUID, 9 for " r [] [] " and a description of
  // two characters. One character less is refused.
  ASSERT_EQ(47u, kFormat2Fixture[3].size());
  Task shortest(kFormat2Fixture[3]);
  EXPECT_EQ("recurring", shortest.get("status"));
  EXPECT_EQ("ab", shortest.get("description"));
  EXPECT_EQ("Line too short", parseError(kFormat2Fixture[3].substr(0, 46)));
}

TEST(TaskParse, Format2Failures) {
  // Long enough, shaped like format 2, but without its groups.
  const std::string head = kUuid + " - ";
  EXPECT_EQ("Missing tag brackets", parseError(head + "no groups at all, just words"));
  // A tag group that never closes gives the same message as one that is absent.
  EXPECT_EQ("Missing tag brackets", parseError(head + "[ unclosed and a long tail"));
  EXPECT_EQ("Missing attribute brackets", parseError(head + "[tag] but no attribute group"));
}

const std::string kFormat3Fixture[] = {
    kUuid + " - [tag] [due:1200000000] [1200000001:\"first note\" 1200000002:\"second\"] Desc",
    kUuid + " - [] [] [] abc",
    kUuid + " - [] [] [7:\"\" 8:\"x\" \"nocolon\" 8:\"y\"] d",
};

TEST(TaskParse, Format3Fixture) {
  Task task(kFormat3Fixture[0]);
  EXPECT_EQ("tag", task.get("tags"));
  EXPECT_EQ("1200000000", task.get("due"));
  // The number before the colon becomes the end of the attribute name, and the quotes around the
  // text are removed.
  EXPECT_EQ("first note", task.get("annotation_1200000001"));
  EXPECT_EQ("second", task.get("annotation_1200000002"));
  EXPECT_EQ("Desc", task.get("description"));

  // The limit is three higher than for format 2, because of the extra "[] " group: 50 characters
  // pass and 49 fail. This message ends in a full stop, unlike the one for format 2.
  Task shortest(kFormat3Fixture[1].substr(0, 50));
  EXPECT_EQ("ab", shortest.get("description"));
  EXPECT_EQ("Line too short.", parseError(kFormat3Fixture[1].substr(0, 49)));

  // An empty text is still an annotation, a token without a colon is skipped, and for a repeated
  // number the last text wins. That leaves 7 and 8, two annotations.
  Task odd(kFormat3Fixture[2]);
  EXPECT_TRUE(odd.has("annotation_7"));
  EXPECT_EQ("", odd.get("annotation_7"));
  EXPECT_EQ("y", odd.get("annotation_8"));
  std::vector<Att> annotations;
  odd.getAnnotations(annotations);
  EXPECT_EQ(2u, annotations.size());
  EXPECT_EQ("d", odd.get("description"));
}

TEST(TaskParse, Format3Failures) {
  // Shaped as format 3 by its "] [" and "] ", but the groups start at the
  // first "[", so no third group is left.
  EXPECT_EQ("Missing annotation brackets.", parseError(kUuid + " - x] [y] [z] w"));
}

TEST(TaskParse, LegacyNamesThatCannotBeStoredAreDropped) {
  // A dotted name would be written as name.modifier and make the stored
  // line unreadable on the next load.
  Task two(kUuid + " - [] [due.before:1 :empty ok:1] description");
  EXPECT_FALSE(two.has("due.before"));
  EXPECT_FALSE(two.has(""));
  EXPECT_EQ("1", two.get("ok"));
  // The dot makes the whole attribute name unstorable, so that annotation is dropped while its
  // neighbour is kept.
  Task three(kUuid + " - [] [] [1.5:\"dotted\" 12:\"kept\"] d");
  EXPECT_FALSE(three.has("annotation_1.5"));
  EXPECT_EQ("kept", three.get("annotation_12"));

  // Composes each task, reads the result back and composes again. A name that could not be read
  // back would throw here or change the text.
  for (const Task* task : {&two, &three}) {
    Task back(task->composeF4());
    EXPECT_EQ(task->composeF4(), back.composeF4());
  }
}

TEST(TaskParse, DescriptionDecidesBetweenFormats2And3) {
  // "] [" in the description without a later "] " leaves the line format 2.
  Task two(kUuid + " - [] [] a ] [b");
  EXPECT_EQ("a ] [b", two.get("description"));
  EXPECT_FALSE(two.has("annotation_"));

  // With a "] " after it, the line is read as format 3: the description's
  // brackets become the annotation group.
  Task three(kUuid + " - [] [] a ] [b] c");
  // Only the text after the third group's closing bracket is the description. The group itself
  // holds "b", which has no colon.
  EXPECT_EQ("c", three.get("description"));
}

TEST(TaskParse, LegacyLineEndingAtItsLastBracketHasAnEmptyDescription) {
  // At 60 characters the line is well past the length limit, so the missing description is not
  // reported as a short line.
  Task two(kUuid + " - [tagname] [project:x]");
  EXPECT_EQ("x", two.get("project"));
  EXPECT_TRUE(two.has("description"));
  EXPECT_EQ("", two.get("description"));

  // One character after the bracket is the separator alone.
  Task blank(kUuid + " - [tagname] [project:x] ");
  EXPECT_EQ("", blank.get("description"));
}

// ---------------------------------------------------------------------------
// Export lines.

TEST(TaskExport, CSVLine) {
  // Thirteen fields in a fixed order, with text in single quotes and dates and recurrence bare. A
  // single quote inside a text becomes a double quote so that it cannot end the field.
  Task task;
  task.set("uuid", kUuid);
  task.set("status", "pending");
  task.set("entry", "1200000000");
  task.set("description", "Bob's list");
  EXPECT_EQ("'" + kUuid + "','pending','',1200000000,,,,,,,,,'Bob\"s list'\n",
            task.composeCSV());

  // Tags are joined by spaces here. An empty project is written as '' where an absent one leaves
  // the field bare, but an empty due date writes nothing. The comma in "red, bold" stays, being
  // inside quotes.
  task.set("tags", "a,b");
  task.set("project", "");
  task.set("priority", "H");
  task.set("due", "");
  task.set("recur", "weekly");
  task.set("fg", "red, bold");
  EXPECT_EQ("'" + kUuid + "','pending','a b',1200000000,,,weekly,,'','H','red, bold',,'Bob\"s list'\n",
            task.composeCSV());
}

TEST(TaskExport, YAMLBlock) {
  Task task;
  task.set("uuid", "u");
  task.set("status", "pending");
  task.set("description", "d");
  task.set("tags", "a,b");
  // Two ways to be left out: a known attribute with an empty value, and a name the export does not
  // know.
  task.set("project", "");
  task.set("custom", "not written");
  EXPECT_EQ(
      "  task:\n"
      "    description: d\n"
      "    status: pending\n"
      "    tags: a,b\n"
      "    uuid: u\n",
      task.composeYAML());

  // Annotations follow the other attributes, one block each, with the digits after "annotation_"
  // as the entry.
  task.set("annotation_1200000000", "note: one");
  task.set("annotation_1200000001", "two");
  EXPECT_EQ(
      "  task:\n"
      "    description: d\n"
      "    status: pending\n"
      "    tags: a,b\n"
      "    uuid: u\n"
      "    annotation:\n"
      "      entry: 1200000000\n"
      "      description: note: one\n"
      "    annotation:\n"
      "      entry: 1200000001\n"
      "      description: two\n",
      task.composeYAML());
}

// ---------------------------------------------------------------------------
// Urgency.

const time_t kNow = 1300000000;

// Each test starts from the default weights alone. The settings are shared by the whole program,
// so they are cleared again afterwards to keep one test's weights out of the next.
class TaskUrgency : public ::testing::Test {
 protected:
  void SetUp() override {
    settings().clear();
    settings().setDefaults();
  }
  void TearDown() override { settings().clear(); }

  static Task basic() {
    Task task;
    task.set("uuid", kUuid);
    task.set("status", "pending");
    task.set("entry", std::to_string(kNow - 1000));
    task.set("description", "d");
    return task;
  }

  // Every weight 0 but one, so that the score is that one term.
  static void onlyWeight(const std::string& term) {
    // A name that is not in this list, such as "none", sets all ten weights to 0. The
    // urgency.user.* settings are not touched.
    for (const char* t : {"next", "blocking", "blocked", "due", "priority", "waiting", "active",
                          "project", "tags", "annotations"})
      settings().set(std::string("urgency.") + t + ".coefficient", t == term ? "1" : "0");
  }

  // Members are constructed before SetUp runs, so the clock is already fixed for the whole test.
  ScopedNow now{kNow};
};

TEST_F(TaskUrgency, PlainPendingTask) {
  // The sum of two terms: 5 for the status being pending and 8 for not being blocked.
  EXPECT_DOUBLE_EQ(13.0, basic().urgency());
}

TEST_F(TaskUrgency, EveryTermTogether) {
  Task task = basic();
  task.set("priority", "H");
  task.set("project", "Garden");
  task.set("start", std::to_string(kNow - 60));
  task.set("annotation_1299999000", "note");
  task.set("tags", "next,home");
  task.set("due", std::to_string(kNow - 3 * 86400 - 3600));
  // Two tags score 0.9 at weight 2, one annotation scores 0.8 at weight 1, and three whole days
  // overdue score 0.84 at weight 7. The comparison is exact, so adding the terms in another order
  // could change the last bit and fail.
  EXPECT_EQ(6.0 + 3.0 + 4.0 + 5.0 + 8.0 + 0.8 + 1.8 + 10.0 + 0.84 * 7.0, task.urgency());
}

// The score is 0.72 on the due date and moves by 0.04 per whole day, up to 1.0 at seven days
// overdue and down to 0.16 at fourteen days ahead. Part days are cut towards zero: 6 days 23 hours
// overdue counts as 6, giving 0.72 + 6 * 0.04 = 0.96.
TEST_F(TaskUrgency, DueRamp) {
  onlyWeight("due");
  struct {
    time_t offset;  // due minus now
    double expected;
  } cases[] = {
      {0, 0.72},
      {-86399, 0.72},
      {86399, 0.72},
      {-86400, 0.76},
      {-2 * 86400, 0.80},
      {86400, 0.68},
      {-7 * 86400, 1.0},
      {-400 * 86400, 1.0},
      {-(6 * 86400 + 23 * 3600), 0.96},
      {13 * 86400, 0.20},
      {13 * 86400 + 23 * 3600, 0.20},
      {14 * 86400, 0.16},
      {900 * 86400, 0.16},
  };
  for (const auto& c : cases) {
    Task task = basic();
    task.set("due", std::to_string(kNow + c.offset));
    // The ramp values are exact constants, not sums of steps.
    EXPECT_EQ(c.expected, task.urgency()) << c.offset;
  }
}

TEST_F(TaskUrgency, DueValues) {
  onlyWeight("due");
  Task task = basic();
  // Present but empty is no due date.
  task.set("due", "");
  EXPECT_EQ(0.0, task.urgency());

  // 100000000 is the smallest nine-digit number and is still read as epoch seconds; here it lies
  // three days back. The eight-digit 99999999 is refused, and the message quotes it.
  Date::setNow(100000000 + 3 * 86400);
  task.set("due", "100000000");
  EXPECT_EQ(0.84, task.urgency());
  task.set("due", "99999999");
  // A due date before 1973 is no epoch text.
  const std::string message = thrownText([&] { task.urgency(); });
  EXPECT_NE(std::string::npos, message.find("99999999")) << message;

  // Times past 2038 are scored like any other.
  Date::setNow(4102444800);
  task.set("due", std::to_string(4102444800 - 3 * 86400));
  EXPECT_EQ(0.84, task.urgency());
}

TEST_F(TaskUrgency, StatusPriorityAndBlockedTerms) {
  Task task = basic();
  onlyWeight("waiting");
  // The term wants the exact text "pending". Going through getStatus would give a different
  // result, because it also answers pending for "Pending", for an empty value and for a missing
  // attribute.
  for (const char* status : {"waiting", "recurring", "completed", "deleted", "Pending", ""}) {
    task.set("status", status);
    EXPECT_EQ(0.0, task.urgency()) << status;
  }
  task.remove("status");
  EXPECT_EQ(0.0, task.urgency());

  onlyWeight("priority");
  struct {
    const char* priority;
    double expected;
  } priorities[] = {{"H", 1.0}, {"M", 0.65}, {"L", 0.3}, {"h", 0.0}, {"", 0.0}};
  for (const auto& p : priorities) {
    task.set("priority", p.priority);
    EXPECT_EQ(p.expected, task.urgency()) << p.priority;
  }

  onlyWeight("blocked");
  task.set("depends", "");
  // This weight is earned by a task that is not blocked. An empty "depends" counts as not blocked
  // here, although dependencyIsBlocked looks only at whether the attribute is present.
  EXPECT_EQ(1.0, task.urgency());
  task.set("depends", "some-uuid");
  EXPECT_EQ(0.0, task.urgency());
}

TEST_F(TaskUrgency, CountTerms) {
  onlyWeight("tags");
  Task task = basic();
  struct {
    const char* tags;
    double expected;
  } cases[] = {{"", 0.0}, {"a", 0.8}, {"a,b", 0.9}, {"a,,b", 1.0}, {"a,b,c,d", 1.0}};
  // One entry scores 0.8, two 0.9, three or more 1.0. Empty pieces count as entries, so "a,,b"
  // scores as three.
  for (const auto& c : cases) {
    task.set("tags", c.tags);
    EXPECT_EQ(c.expected, task.urgency()) << c.tags;
  }

  onlyWeight("annotations");
  double expected[] = {0.0, 0.8, 0.9, 1.0, 1.0};
  for (int n = 0; n < 5; ++n) {
    // The task is kept between rounds, so round n has n annotations; round 0 adds none.
    if (n) task.set("annotation_" + std::to_string(n), "x");
    EXPECT_EQ(expected[n], task.urgency()) << n;
  }
}

TEST_F(TaskUrgency, UserBonuses) {
  onlyWeight("none");
  settings().set("urgency.user.project.Home.coefficient", "5");
  // No name between the prefix and ".coefficient": the key names nothing.
  settings().set("urgency.user.project.coefficient", "100");
  struct {
    const char* project;
    double expected;
  } cases[] = {{"Home", 5.0}, {"Home.Garden", 5.0}, {"Homework", 5.0},
               {"home", 0.0}, {"Garden", 0.0},      {nullptr, 0.0}};
  // The configured name is matched as a plain, case-sensitive prefix of the project. "Homework"
  // therefore earns the bonus along with "Home.Garden", and "home" does not.
  for (const auto& c : cases) {
    Task task = basic();
    if (c.project) task.set("project", c.project);
    EXPECT_EQ(c.expected, task.urgency()) << (c.project ? c.project : "(none)");
  }

  // The tag name is what stands between the prefix and ".coefficient"; text after that does not
  // stop the setting from counting.
  settings().set("urgency.user.tag.home.coefficient.note", "2.5");
  settings().set("urgency.user.tag.coefficient", "100");
  Task tagged = basic();
  tagged.set("tags", "home");
  EXPECT_EQ(2.5, tagged.urgency());

  // An empty project name matches every task.
  settings().set("urgency.user.project..coefficient", "-1");
  // The tag bonus 2.5 and the project bonus -1 add up, even though this task has no project.
  EXPECT_EQ(1.5, tagged.urgency());
}

TEST_F(TaskUrgency, MissingOrEmptyWeightsCountAsZero) {
  Task task = basic();
  task.set("due", std::to_string(kNow));
  const double withDue = task.urgency();
  EXPECT_EQ(13.0 + 0.72 * 7.0, withDue);
  settings().erase("urgency.due.coefficient");
  EXPECT_EQ(13.0, task.urgency());
  settings().set("urgency.due.coefficient", "");
  EXPECT_EQ(13.0, task.urgency());
  // A weight that is not a number counts as 0 and raises no error, so the 5 for the pending status
  // drops out of 13.
  settings().set("urgency.waiting.coefficient", "heavy");
  EXPECT_EQ(8.0, task.urgency());
}

}  // namespace
