/*
 * Checks how a line of words is sorted into command, IDs, description, attributes, tags,
 * substitution and filter terms. Each line goes through a full start-up and Context::parse(), and
 * the fixture's parse() flattens the result into strings, so a whole case can be written as one
 * row of a table. Parts that are not in the summary, such as the substitution, are read from the
 * global context afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Att.h"
#include "startedcontext_test.h"

namespace {

using Words = std::vector<std::string>;

// One parsed line, summarised as text.
struct Parsed {
  // The full name even if the line abbreviates it ("mer" gives "merge"); empty if the line names
  // no command.
  std::string command;
  // Ranges are written out: "1-3,5" gives "1 2 3 5".
  std::string ids;
  std::string description;
  std::string attributes;  // task keys other than description, joined by " "
  std::string filter;      // terms as name[.mod]:value, joined by " "
  // Tag names without their "-". They are kept apart because a removal leaves no trace among the
  // task's attributes.
  std::string removals;
};

std::string joined(const Words& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

class Grammar : public StartedContext {
 protected:
  // The rc file has to exist before parse() names it, since start-up refuses a missing one.
  void SetUp() override { start(); }

  Parsed parse(const Words& words) {
    // The order matters: clear() removes the parts of the previous line, initialize() takes the
    // rc: and override words out of args, and only then can parse() sort the rest.
    context.clear();
    context.args = {"rc:" + rcFile()};
    context.args.insert(context.args.end(), words.begin(), words.end());
    context.initialize();
    context.parse();

    Parsed p;
    p.command = context.cmd.command;
    Words list;
    for (int id : context.sequence) list.push_back(std::to_string(id));
    p.ids = joined(list);
    p.description = context.task.get("description");
    list.clear();
    for (const auto& a : context.task)
      if (a.first != "description") list.push_back(a.first + ":" + a.second.value());
    p.attributes = joined(list);
    list.clear();
    for (const auto& term : context.filter)
      list.push_back(term.name() + (term.mod().empty() ? "" : "." + term.mod()) + ":" +
                     term.value());
    p.filter = joined(list);
    p.removals = joined(context.tagRemovals);
    return p;
  }

  // The text a line fails with, or "".
  std::string failure(const Words& words) {
    // An empty result means that the line was accepted.
    return thrownText([&] { parse(words); }, "");
  }
};

// An attribute adds its filter term whatever the command, so "1-3,5 pri:h" has one with no command
// at all; tags and description words add theirs only for read-only commands. Tag terms come last,
// as they are added after the loop. A limit is kept as an attribute but never filters. A
// description with a line break is dropped without an error. 1704153600 is midnight UTC on 2
// January 2024, so that row depends on the time zone.
TEST_F(Grammar, WordsFallIntoTheirParts) {
  const struct {
    Words words;
    Parsed parsed;
  } cases[] = {
      // The IDs after "add" are description words.
      {{"add", "1", "2", "Buy", "milk"}, {"add", "", "1 2 Buy milk", "", "", ""}},
      {{"1", "add", "x"}, {"add", "1", "x", "", "", ""}},
      // A tag after the IDs ends them: "3" is description.
      {{"1", "2", "+x", "3"}, {"", "1 2", "3", "tags:x", "", ""}},
      {{"1-3,5", "pri:h"}, {"", "1 2 3 5", "", "priority:H", "priority:H", ""}},
      {{"+", "-", "add"}, {"add", "", "+ -", "", "", ""}},
      {{"add", "-5", "x"}, {"add", "", "x", "", "", "5"}},
      {{"list", "--", "+x", "pri:H"},
       {"list", "", "+x pri:H", "", "description.contains:+x description.contains:pri:H", ""}},
      {{"list", "project:"}, {"list", "", "", "project:", "project.is:", ""}},
      {{"list", "pro:Home", "+a", "-b"},
       {"list", "", "", "project:Home tags:a", "project.startswith:Home tags.word:a tags.noword:b",
        "b"}},
      {{"list", "due.before:1/2/2024"},
       {"list", "", "", "due.before:1704153600", "due.before:1704153600", ""}},
      {{"list", "limit:3", "word"},
       {"list", "", "word", "limit:3", "description.contains:word", ""}},
      // An attribute name that is none of ours is a description word.
      {{"add", "nosuch:thing"}, {"add", "", "nosuch:thing", "", "", ""}},
      {{"1", "/a/b/g"}, {"", "1", "", "", "", ""}},
      {{"add", "two\nlines"}, {"add", "", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.words);
    const std::string line = joined(c.words);
    EXPECT_EQ(c.parsed.command, p.command) << line;
    EXPECT_EQ(c.parsed.ids, p.ids) << line;
    EXPECT_EQ(c.parsed.description, p.description) << line;
    EXPECT_EQ(c.parsed.attributes, p.attributes) << line;
    EXPECT_EQ(c.parsed.filter, p.filter) << line;
    EXPECT_EQ(c.parsed.removals, p.removals) << line;
  }
}

// A later substitution replaces an earlier one: /c/d/g wins over /a/b/ and brings its global flag.
TEST_F(Grammar, SubstitutionIsKept) {
  parse({"1", "/a/b/", "/c/d/g"});
  EXPECT_EQ("c", context.subst.mFrom);
  EXPECT_EQ("d", context.subst.mTo);
  EXPECT_TRUE(context.subst.mGlobal);
}

// The word after these commands goes to the description before the tag, substitution and attribute
// rules see it; otherwise "+backup,old" would be refused for its comma. "mer" works as well,
// because the check uses the resolved command. With "--" in between, the terminator rule applies
// first and gives the same description.
TEST_F(Grammar, MergeImportAndPushTakeThePathAsTyped) {
  const struct {
    Words words;
    std::string command;
    std::string description;
  } cases[] = {
      // Three slashes would otherwise be a substitution, four a malformed one.
      {{"merge", "/backup/data/"}, "merge", "/backup/data/"},
      {{"merge", "/home/me/other/undo.data"}, "merge", "/home/me/other/undo.data"},
      {{"push", "/mnt/usb/"}, "push", "/mnt/usb/"},
      {{"mer", "/backup/data/"}, "merge", "/backup/data/"},
      {{"merge", "+backup,old"}, "merge", "+backup,old"},
      {{"push", "ssh://me@host:22/tasks/"}, "push", "ssh://me@host:22/tasks/"},
      {{"merge", "--", "/a/b/"}, "merge", "/a/b/"},
      {{"import", "/tmp/x/tasks.txt"}, "import", "/tmp/x/tasks.txt"},
      {{"import", "/a/b/"}, "import", "/a/b/"},
      {{"import", "due:soon.csv"}, "import", "due:soon.csv"},
  };
  for (const auto& c : cases) {
    const std::string line = joined(c.words);
    // Declared outside the lambda so that the parts can still be checked after the call that may
    // throw.
    Parsed p;
    EXPECT_EQ("", thrownText([&] { p = parse(c.words); }, "")) << line;
    EXPECT_EQ(c.command, p.command) << line;
    EXPECT_EQ(c.description, p.description) << line;
    EXPECT_EQ("", context.subst.mFrom) << line;
    EXPECT_EQ("", p.attributes) << line;
  }

  // Only the one word after the command: a second one is read as ever.
  EXPECT_EQ("Unrecognized character(s) at end of substitution.",
            failure({"merge", "/backup/data/", "/a/b/c/d"}));
  // delete takes no path, so the same kind of word is a substitution here.
  parse({"delete", "/a/b/"});
  EXPECT_EQ("a", context.subst.mFrom);
}

// The comma check comes before the sign is looked at, so additions and removals share one message.
// "d" is not a valid command and first becomes description; parsing that text as a command at the
// end of the line then reports the ambiguity.
TEST_F(Grammar, RefusedWordsThrowTheirMessage) {
  EXPECT_EQ("Tags are not permitted to contain commas.", failure({"add", "+a,b"}));
  EXPECT_EQ("Tags are not permitted to contain commas.", failure({"add", "-a,b"}));
  EXPECT_EQ("Ambiguous command 'd' - could be either of delete, denotate, done, duplicate",
            failure({"d"}));
  EXPECT_EQ("\"X\" is not a valid priority.  Use H, M, L or leave blank.",
            failure({"add", "pri:X"}));
}

// "info" is assumed only when nothing but IDs was found. In "2 -- x" the description counts as
// something else, so the command stays empty and nothing is printed.
TEST_F(Grammar, IdsAloneMeanInfo) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ("info", parse({"2"}).command);
  EXPECT_EQ("No command - assuming 'info'.\n", ::testing::internal::GetCapturedStdout());

  ::testing::internal::CaptureStdout();
  const Parsed p = parse({"2", "--", "x"});
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  EXPECT_EQ("", p.command);
  EXPECT_EQ("x", p.description);
}

// The line is rebuilt from the default command, the rc: word and the overrides, then started and
// parsed again, so the rc header appears on both sides of the "[plovik ...]" header. The two
// spaces inside it arise because the override text already begins with one.
TEST_F(Grammar, NoWordsRunTheDefaultCommandWithTheSameConfiguration) {
  context.clear();
  context.args = {"rc:" + rcFile(), "rc.default.command:ls"};
  context.initialize();
  context.parse();
  EXPECT_EQ("ls", context.cmd.command);
  const std::string rcHeader = "Using alternate .plovikrc file " + rcFile();
  EXPECT_EQ((Words{rcHeader, "[plovik ls rc:" + rcFile() + "  rc.default.command:ls]", rcHeader}),
            context.headers);
  // The footnotes of the first start-up are dropped, the second's kept.
  EXPECT_EQ((Words{"Configuration override default.command:ls"}), context.footnotes);
  EXPECT_EQ("rc:" + rcFile(), context.file_override);

  // An override with an empty value switches the default command off, which leaves an empty line
  // with nothing to run.
  EXPECT_EQ("You must specify a command, or a task ID to modify.",
            failure({"rc.default.command:"}));
}

// Each line sets off the check in its own way: pri:H and "more" fill the task, +x fills both the
// task and the additions, -x only the removals, and /a/b/ only the substitution. The ID itself
// does not count as a modification.
TEST_F(Grammar, DisallowModificationNamesTheCommand) {
  parse({"undo"});
  EXPECT_NO_THROW(context.disallowModification());
  for (const Words& words : {Words{"delete", "1", "pri:H"}, Words{"delete", "1", "+x"},
                             Words{"delete", "1", "-x"}, Words{"delete", "1", "/a/b/"},
                             Words{"delete", "1", "more"}}) {
    parse(words);
    EXPECT_EQ("The 'delete' command does not allow further modification of a task.",
              thrownText([&] { context.disallowModification(); }))
        << joined(words);
  }
}

// The same word passes after "list", a read-only command, where the attribute serves as a filter
// term.
TEST_F(Grammar, WriteCommandsRefuseInternalAttributes) {
  EXPECT_EQ("\"entry\" is not an attribute you may modify directly.",
            failure({"add", "entry:1", "x"}));
  EXPECT_EQ("", failure({"list", "entry:1"}));
}

}  // namespace
