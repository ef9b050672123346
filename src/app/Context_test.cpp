/*
 * Checks what the global context holds after start-up: its settings, the words left in args, the
 * queued headers and footnotes, the aliases and the strings file. Most tests hand an rc text and a
 * list of words to start() and then read the context's public members. They all work on the same
 * global object, so what one case leaves behind can reach the next; that is why some of them call
 * clear() or empty the string table.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "Ambient.h"
#include "startedcontext_test.h"

namespace {

using Words = std::vector<std::string>;

// Compares whole entries, so a message with extra text around the wanted one does not count.
bool contains(const Words& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// There is no fixture here, so the exact lists and counts hold only if the three queues are empty
// when the test begins. h2 follows h1 directly although a footnote and a debug line were queued
// between them, because each kind has its own list.
TEST(Context, MessageQueuesKeepOrderUntilCleared) {
  context.header("h1");
  context.footnote("f1");
  context.debug("d1");
  context.header("h2");
  EXPECT_EQ((Words{"h1", "h2"}), context.headers);
  EXPECT_EQ(1u, context.footnotes.size());
  EXPECT_EQ(1u, context.debugMessages.size());
  context.clearMessages();
  EXPECT_TRUE(context.headers.empty());
  EXPECT_TRUE(context.footnotes.empty());
  EXPECT_TRUE(context.debugMessages.empty());
}

class ContextStart : public StartedContext {};

// start() supplies the first rc: word itself. That word leaves args and is kept in file_override,
// while the one after "--" stays an ordinary word and names no file.
TEST_F(ContextStart, RcWordIsTakenOutAndNamed) {
  start("", {"list", "--", "rc:/elsewhere"});
  EXPECT_EQ("rc:" + rcFile(), context.file_override);
  EXPECT_EQ((Words{"list", "--", "rc:/elsewhere"}), context.args);
  EXPECT_EQ((Words{"Using alternate .plovikrc file " + rcFile()}), context.headers);
  EXPECT_EQ(dir.path(), context.config.get("data.location"));
}

// Either "=" or ":" ends the name, and the first of them counts: rc.a=b:c sets a to "b:c".
// rc.verbose has no separator and rc.:v has no name, so both are reported, yet they leave args
// like the good ones. rc.debug:on stands after "--" and changes nothing.
TEST_F(ContextStart, OverridesAreAppliedBeforeTheTerminatorOnly) {
  start("", {"rc.verbose=no", "rc.a=b:c", "rc.x:", "rc.verbose", "rc.:v", "list", "--",
             "rc.debug:on"});
  EXPECT_EQ("no", context.config.get("verbose"));
  EXPECT_EQ("b:c", context.config.get("a"));
  // An empty value still creates the key; the next check alone would not show that.
  EXPECT_EQ(1u, context.config.count("x"));
  EXPECT_EQ("", context.config.get("x"));
  EXPECT_EQ("no", context.config.get("debug"));
  EXPECT_EQ((Words{"list", "--", "rc.debug:on"}), context.args);
  // Each accepted override is added with a space before it, and the refused words are left out.
  // Context::parse() puts this text back on the line when it runs the default command.
  EXPECT_EQ(" rc.verbose=no rc.a=b:c rc.x:", context.var_overrides);
  EXPECT_EQ((Words{"Configuration override verbose=no", "Configuration override a=b:c",
                   "Configuration override x:", "Problem with override: rc.verbose",
                   "Problem with override: rc.:v"}),
            context.footnotes);
}

TEST_F(ContextStart, DataLocationOverrideNamesTheDirectoryToCreate) {
  const std::string other = dir.file("other");
  start("", {"rc.data.location:" + other});
  EXPECT_TRUE(contains(context.headers, "Using alternate data.location " + other));
  EXPECT_TRUE(contains(context.footnotes, "Configuration override data.location:" + other));
  // access() answers 0 only for an existing path, and nothing in the test itself makes the
  // directory, so start-up must have done it.
  EXPECT_EQ(0, access(other.c_str(), W_OK));
}

// A comma in data.location separates directories, so one override names both a and b.
TEST_F(ContextStart, EveryDataDirectoryIsCreated) {
  const std::string a = dir.file("a"), b = dir.file("b");
  start("", {"rc.data.location:" + a + "," + b});
  EXPECT_EQ(0, access(a.c_str(), W_OK));
  EXPECT_EQ(0, access(b.c_str(), W_OK));
}

TEST_F(ContextStart, MissingRcFileIsRefusedAtEndOfInput) {
  // The context is set up by hand and initialize() called directly, because the rc file has to be
  // absent here.
  context.clear();
  const std::string missing = dir.file("missing.rc");
  context.args = {"rc:" + missing, "rc.data.location:" + dir.file("d")};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ("Cannot proceed without rc file.", thrownText([&] { context.initialize(); }));
  const std::string question = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, question.find("A configuration file could not be found in " +
                                             dir.path() + "\n\nWould you like a sample " +
                                             missing + " created, so plovik can proceed?"));
  // The refusal comes before anything is written: neither the rc file nor the data directory
  // exists afterwards.
  EXPECT_NE(0, access(missing.c_str(), F_OK));
  EXPECT_NE(0, access(dir.file("d").c_str(), F_OK));
}

TEST_F(ContextStart, TerminalSettingsGoOffWhenOutputIsNoTerminal) {
  // The settings are expected to go off only when output is not a terminal, so a run on a terminal
  // cannot check them.
  if (isatty(STDOUT_FILENO)) GTEST_SKIP() << "standard output is a terminal";
  start();
  EXPECT_EQ("off", context.config.get("curses"));
  EXPECT_EQ("off", context.config.get("color"));
  // _forcecolor brings back color alone; curses stays off.
  start("_forcecolor=yes\n");
  EXPECT_EQ("off", context.config.get("curses"));
  EXPECT_EQ("on", context.config.get("color"));
}

// The encoding is cut from the locale, so de_DE.UTF-8 loads strings.de_DE from the data directory.
// The text in that file wins over the default passed to get().
TEST_F(ContextStart, LocaleLoadsTheStringsFileOfItsLanguage) {
  writeTextFile(dir.file("strings.de_DE"), "100 Unbekannter Fehler.\n");
  start("locale=de_DE.UTF-8\n");
  EXPECT_EQ("Unbekannter Fehler.", context.stringtable.get(100, "Unknown error."));
  // The table belongs to the global context; without this the German text could turn up in a later
  // test's messages.
  context.stringtable.clear();

  EXPECT_EQ("Could not read string file '" + dir.path() + "/strings.fr_FR'",
            thrownText([&] { start("locale=fr_FR\n"); }));
}

// Foundation and model code reach the context only through the ambient
// settings, messages and debug queue: they must be the context's own.
TEST_F(ContextStart, LowerLayersReadTheContextsSettingsMessagesAndDebugQueue) {
  writeTextFile(dir.file("strings.de_DE"), "106 Bereich zu gross.\n");
  start("locale=de_DE\nweekstart=Monday\n");
  // Comparing addresses rules out a copy that merely holds the same values.
  EXPECT_EQ(&context.config, &settings());
  EXPECT_EQ("Monday", settings().get("weekstart"));
  // The range error is raised by Sequence, so seeing the German text shows that this lower layer
  // reads the table loaded at start-up.
  EXPECT_EQ("Bereich zu gross.", thrownText([] { Sequence("1-2000"); }));
  debugNote("a note");
  EXPECT_TRUE(contains(context.debugMessages, "a note"));
  context.stringtable.clear();
}

// Only the last part of the program path counts, and it must match in full: /usr/cal/bin/cal runs
// the calendar, /usr/cal/bin/x and xcal do not. A match puts "calendar" before the user's words,
// so "3" becomes its argument.
TEST_F(ContextStart, ProgramNamedCalRunsTheCalendar) {
  const struct {
    const char* program;
    bool calendar;
  } cases[] = {
      {"cal", true},           {"/usr/bin/cal", true}, {"/usr/cal/bin/cal", true},
      {"/usr/cal/bin/x", false}, {"xcal", false},      {"plovik", false},
  };
  writeTextFile(rcFile(), "data.location=" + dir.path() + "\n");
  const std::string rcWord = "rc:" + rcFile();
  for (const auto& c : cases) {
    context.clear();
    const char* argv[] = {c.program, rcWord.c_str(), "3"};
    context.initialize(3, argv);
    EXPECT_EQ(c.program, context.program);
    EXPECT_EQ(c.calendar ? (Words{"calendar", "3"}) : (Words{"3"}), context.args) << c.program;
  }
}

// clear() drops what belongs to one command line and keeps what start-up loaded. The override text
// is emptied, yet the value it set, x = 1, remains in the configuration.
TEST_F(ContextStart, ClearKeepsConfigurationAndAliases) {
  start("", {"add", "rc.x:1"});
  context.task.set("description", "x");
  context.sequence.push_back(3);
  context.cmd.command = "add";
  context.inShadow = true;
  context.clear();
  EXPECT_TRUE(context.args.empty());
  EXPECT_TRUE(context.task.empty());
  EXPECT_TRUE(context.sequence.empty());
  EXPECT_EQ("", context.file_override);
  EXPECT_EQ("", context.var_overrides);
  EXPECT_EQ("", context.cmd.command);
  EXPECT_TRUE(context.headers.empty() && context.footnotes.empty());
  EXPECT_FALSE(context.inShadow);
  EXPECT_EQ("1", context.config.get("x"));
  // The rc text passed above is empty, so this alias does not come from it.
  EXPECT_EQ("delete", context.aliases["rm"]);
}

class Aliases : public StartedContext {};

// A word is looked up as an abbreviation, and the result is looked up again. "export.v" fits one
// alias and gives export.ical, while "ex" fits two and stays as it is. The chain from c1 is
// followed to its end; d1 and loop come back unchanged instead of stopping halfway.
TEST_F(Aliases, CanonicalizeFollowsTheOneAliasAWordAbbreviates) {
  start(
      "alias.c1=c2\nalias.c2=c3\nalias.c3=c4\nalias.c4=c5\nalias.c5=c6\nalias.c6=c7\n"
      "alias.c7=c8\nalias.c8=c9\nalias.c9=end\n"
      "alias.d1=d2\nalias.d2=d3\nalias.d3=d4\nalias.d4=d5\nalias.d5=d6\nalias.d6=d7\n"
      "alias.d7=d8\nalias.d8=d9\nalias.d9=d10\nalias.d10=end\n"
      "alias.loop=pool\nalias.pool=loop\n"
      "alias.many=several words here\n");
  const struct {
    const char* word;
    const char* result;
  } cases[] = {
      {"rm", "delete"},
      {"export.v", "export.ical"},
      {"ex", "ex"},  // export and export.vcalendar
      {"c1", "end"},  // nine links
      {"d1", "d1"},   // ten links
      {"loop", "loop"},
      {"many", "several words here"},
      {"nothing", "nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, context.canonicalize(c.word)) << c.word;
  EXPECT_TRUE(contains(context.debugMessages, "Alias rm -> delete"));
}

}  // namespace
