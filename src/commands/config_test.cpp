#include "config.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Color.h"
#include "Directory.h"
#include "commandtest.h"

namespace {

using Words = std::vector<std::string>;

std::string joined(const Words& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// A command line started as the run loop starts it, over a scratch rc file
// whose text a test sets byte for byte (the data location comes from an
// override, so that the rc file holds only what the test wrote; colour is
// off, whatever standard output is).
class ConfigCommands : public CommandTest {
 protected:
  void typed(const std::string& rc, const Words& words) {
    writeTextFile(rcFile(), rc);
    start(words);
  }

  void start(const Words& words) {
    context.clear();
    context.args = {"rc:" + rcFile(), "rc.data.location:" + dir.path(), "rc.color:off"};
    context.args.insert(context.args.end(), words.begin(), words.end());
    context.initialize();
    context.parse();
  }

  std::string rcFile() const { return dir.file("rc"); }
  std::string rcText() const { return readTextFile(rcFile()); }
};

TEST_F(ConfigCommands, EditsTheRcFileAsText) {
  const struct {
    std::string before;
    Words words;
    std::string question;
    std::string after;
  } cases[] = {
      {"a=1\nb=2\n", {"config", "b", "3"},
       "Are you sure you want to change the value of 'b' from '2' to '3'?", "a=1\nb=3\n"},
      // The words after the command as typed: no ID, attribute or tag.
      {"a=1\n", {"config", "defaultwidth", "120"},
       "Are you sure you want to add 'defaultwidth' with a value of '120'?",
       "a=1\n\ndefaultwidth=120\n"},
      {"", {"config", "report.x.filter", "status:pending", "+home", "-work"},
       "Are you sure you want to add 'report.x.filter' with a value of "
       "'status:pending +home -work'?",
       "\nreport.x.filter=status:pending +home -work\n"},
      {"a=1\n", {"config", "a", "--", "-x", "--"},
       "Are you sure you want to change the value of 'a' from '1' to '-x --'?", "a=-x --\n"},
      {"a=1\nb=2\n", {"conf", "a"}, "Are you sure you want to remove 'a'?", "b=2\n"},
      // An empty word keeps or adds the entry with an empty value.
      {"a=1\nb=2\n", {"config", "a", ""},
       "Are you sure you want to change the value of 'a' from '1' to ''?", "a=\nb=2\n"},
      {"a=1\n", {"config", "b", ""}, "Are you sure you want to add 'b' with a value of ''?",
       "a=1\n\nb=\n"},
      // Everything up to the line end is replaced, a comment included.
      {"x=0\na=1  # note\n", {"config", "a", "2"},
       "Are you sure you want to change the value of 'a' from '1' to '2'?", "x=0\na=2\n"},
      // Names that end or begin another name, a commented entry and one with
      // blanks before its "=" are not the entry.
      {"color.due=red\n_forcecolor=no\ncolor.active=x\n#color=on\ncolor =on\n",
       {"config", "color", "off"}, "Are you sure you want to add 'color' with a value of 'off'?",
       "color.due=red\n_forcecolor=no\ncolor.active=x\n#color=on\ncolor =on\n\ncolor=off\n"},
      {"a=1\r\nb=2\r\n", {"config", "a"}, "Are you sure you want to remove 'a'?", "\nb=2\r\n"},
      // The question shows the value in effect: here an override's.
      {"a=1\n", {"rc.a:9", "config", "a", "5"},
       "Are you sure you want to change the value of 'a' from '9' to '5'?", "a=5\n"},
      // A last line without its line end gets one.
      {"a=1", {"config", "a", "2"},
       "Are you sure you want to change the value of 'a' from '1' to '2'?", "a=2\n"},
  };
  for (const auto& c : cases) {
    const std::string name = joined(c.words);
    typed(c.before, c.words);
    EXPECT_EQ(0, run(handleConfig, "y\n")) << name;
    EXPECT_EQ(c.question + " (y/n) ", screen) << name;
    EXPECT_EQ("Config file " + rcFile() + " modified.\n", output) << name;
    EXPECT_EQ(c.after, rcText()) << name;
  }
  // The configuration in memory is not changed.
  typed("a=1\n", {"config", "a", "2"});
  run(handleConfig, "y\n");
  EXPECT_EQ("1", context.config.get("a"));
}

TEST_F(ConfigCommands, DeclinedOrRefusedLeavesTheFileAsItWas) {
  const std::string rc = "a=1\ncolor.due=red\n";
  const struct {
    Words words;
    std::string answers;
    std::string failure;  // "" when the command ends normally
  } cases[] = {
      {{"config", "a", "2"}, "n\n", ""},
      {{"config", "a"}, "", ""},  // end of input at the question
      {{"config", "new", "x"}, "no\n", ""},
      {{"config"}, "y\n", "Specify the name of a config variable to modify."},
      {{"config", "", "x"}, "y\n", "Specify the name of a config variable to modify."},
      {{"config", "due"}, "y\n", "No entry named 'due' found."},
      {{"config", "defaultwidth"}, "y\n", "No entry named 'defaultwidth' found."},
      // Neither may break the lines of the rc file.
      {{"config", "a#b", "1"}, "y\n",
       "Cannot store the variable name 'a#b': a name may not contain '=', '#' or a line break."},
      {{"config", "a=b", "1"}, "y\n",
       "Cannot store the variable name 'a=b': a name may not contain '=', '#' or a line break."},
      {{"config", "a", "1\ninclude /etc/passwd"}, "y\n",
       "Cannot store the value of 'a': a value may not contain a line break."},
  };
  for (const auto& c : cases) {
    const std::string name = joined(c.words);
    typed(rc, c.words);
    const std::string thrown = thrownText([&] { run(handleConfig, c.answers); }, "");
    EXPECT_EQ(c.failure, thrown) << name;
    EXPECT_EQ(c.failure.empty() ? "No changes made.\n" : "(untouched)", output) << name;
    EXPECT_EQ(rc, rcText()) << name;
  }
}

TEST_F(ConfigCommands, ReplacesTheFileKeepingItsModeAndLink) {
  const std::string real = dir.file("real.rc");
  writeTextFile(real, "a=1\n");
  ASSERT_EQ(0, chmod(real.c_str(), 0640));
  ASSERT_EQ(0, symlink(real.c_str(), rcFile().c_str()));
  start({"config", "a", "2"});
  struct stat before;
  ASSERT_EQ(0, stat(real.c_str(), &before));

  EXPECT_EQ(0, run(handleConfig, "y\n"));
  EXPECT_EQ("a=2\n", readTextFile(real));
  struct stat after;
  ASSERT_EQ(0, lstat(rcFile().c_str(), &after));
  EXPECT_TRUE(S_ISLNK(after.st_mode));
  ASSERT_EQ(0, stat(real.c_str(), &after));
  EXPECT_EQ(0640u, after.st_mode & 07777);
  // A new file renamed into place, and nothing left beside it.
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(2u, Directory(dir.path()).list().size());
}

TEST_F(ConfigCommands, ShowListsTheConfigurationAndItsProblems) {
  typed("data.location=" + dir.path() + "\nfoo=1\nreportdateformat=Y-M-D\nreport.x.columns=id\n",
       {"show"});
  EXPECT_EQ(0, run(handleShow));
  // The unrecognised list is the whole configuration's; reportdateformat,
  // read by info, is known.
  EXPECT_NE(std::string::npos, output.find("\nConfig variable "));
  EXPECT_NE(std::string::npos, output.find("\n---------------"));
  EXPECT_NE(std::string::npos, output.find("\nreportdateformat "));
  EXPECT_NE(std::string::npos,
            output.find("\nYour .plovikrc file contains these unrecognized variables:\n  foo\n\n"));
  EXPECT_EQ(std::string::npos, output.find("  reportdateformat\n"));
  EXPECT_EQ(std::string::npos, output.find("Configuration error"));

  typed("data.location=" + dir.path() + "\nfoo=1\n", {"show", "color"});
  EXPECT_EQ(0, run(handleShow));
  EXPECT_NE(std::string::npos, output.find("\n_forcecolor "));
  EXPECT_NE(std::string::npos, output.find("\nrule.precedence.color "));
  EXPECT_EQ(std::string::npos, output.find("\nfoo "));
  EXPECT_NE(std::string::npos, output.find("unrecognized variables:\n  foo\n"));

  typed("data.location=" + dir.path() + "\n", {"show", "nosuchthing"});
  EXPECT_EQ(0, run(handleShow));
  EXPECT_EQ("\nConfig variable Value\n--------------- -----\n"
            "No matching configuration variables.\n\n\n",
            output);

  typed("", {"show", "two", "words"});
  EXPECT_EQ("The show command takes zero or one option.", thrownText([&] { run(handleShow); }));
  EXPECT_EQ("(untouched)", output);
}

TEST_F(ConfigCommands, ShowChecksValuesInOrder) {
  typed("annotations=\ncalendar.details=many\ncalendar.holidays=none\ndefault.priority=X\n"
       "color.due=bold_red\nreport.old.columns=id,entry_time\n",
       {"show"});
  context.config.set("data.location", "");
  EXPECT_EQ(0, run(handleShow));
  const std::string tail =
      "Your .plovikrc file contains color settings that use deprecated underscores.  "
      "Please check:\n  color.due=bold_red\n\n"
      "\nYour .plovikrc file contains reports with deprecated columns.  Please check for "
      "entry_time, start_time or end_time in:\n  report.old.columns\n\n"
      "Configuration error: annotations contains an unrecognized value ''.\n"
      "Configuration error: calendar.details contains an unrecognized value 'many'.\n"
      "Configuration error: default.priority contains an unrecognized value 'X'.\n"
      "Configuration error: data.location not specified in .plovikrc file.\n"
      "Configuration error: data.location contains a directory name that doesn't exist, or is "
      "unreadable.\n";
  ASSERT_GE(output.size(), tail.size());
  EXPECT_EQ(tail, output.substr(output.size() - tail.size()));

  context.config.clear();
  EXPECT_EQ(1, run(handleShow));
  EXPECT_EQ("\nConfig variable Value\n--------------- -----\n"
            "No matching configuration variables.\n\n\n"
            "Configuration error: annotations contains an unrecognized value ''.\n"
            "Configuration error: calendar.details contains an unrecognized value ''.\n"
            "Configuration error: calendar.holidays contains an unrecognized value ''.\n"
            "Configuration error: .plovikrc contains no entries.\n",
            output);
}

TEST_F(ConfigCommands, ShowHighlightsUnknownVariablesInColor) {
  typed("data.location=" + dir.path() + "\nfoo=1\n", {"rc._forcecolor:on", "show", "foo"});
  EXPECT_EQ(0, run(handleShow));
  const std::string red = Color("bold white on red").colorize("|");
  EXPECT_NE(std::string::npos, output.find("\n" + red.substr(0, red.find('|')) + "foo "));
  EXPECT_NE(std::string::npos, output.find("\ncolor.footnote "));  // known: not highlighted
  EXPECT_NE(std::string::npos,
            output.find("  foo\n\n  These are highlighted in " +
                        Color("bold white on red").colorize("color") + " above.\n"));
}

}  // namespace
