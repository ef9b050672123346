/*
 * Checks how a typed word selects a command, what the vocabulary lists hold, and which commands
 * count as read-only or write. The tests share the global context and restart it with their own
 * settings where they need them. A Cmd keeps the vocabulary of its first lookup, so objects are
 * made after the start() they depend on.
 */
#include <gtest/gtest.h>

#include "Cmd.h"
#include "startedcontext_test.h"

namespace {

class CmdTest : public StartedContext {
 protected:
  void SetUp() override { start(); }

  // The command a word selects, or the failure's text.
  static std::string select(const std::string& word) {
    // Returning the error text lets one table hold both selections and refusals. The fresh Cmd
    // picks up the vocabulary of the latest start().
    try {
      Cmd cmd;
      cmd.parse(word);
      return cmd.command;
    } catch (const std::string& error) {
      return error;
    }
  }
};

TEST_F(CmdTest, WordsSelectByUniqueAbbreviationWithAliasesResolved) {
  // An exact name wins over longer ones: "hist" is refused with three candidates, while "history"
  // selects the alias of that name and becomes history.monthly.
  const struct {
    const char* word;
    const char* selected;
  } cases[] = {
      {"a", "Ambiguous command 'a' - could be either of active, add, all, annotate, append"},
      {"d", "Ambiguous command 'd' - could be either of delete, denotate, done, duplicate"},
      {"hist",
       "Ambiguous command 'hist' - could be either of history, history.annual, history.monthly"},
      {"st", "Ambiguous command 'st' - could be either of start, stats, stop"},
      {"history", "history.monthly"},
      {"rm", "delete"},
      {"export", "export.yaml"},
      {"export.v", "export.ical"},
      {"li", "list"},
      {"he", "help"},
      {"LIST", "list"},
      {"Add", "add"},
      {"_ver", "_version"},
      {"", ""},
      {"nosuchword", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.selected, select(c.word)) << c.word;
}

TEST_F(CmdTest, AmbiguousWordKeepsThePreviousCommand) {
  Cmd cmd("add");
  EXPECT_THROW(cmd.parse("d"), std::string);
  EXPECT_EQ("add", cmd.command);
}

TEST_F(CmdTest, VocabularyListsAndCommandKinds) {
  Cmd cmd;
  std::vector<std::string> all{"stale"};
  cmd.allCommands(all);
  EXPECT_TRUE(all.empty()) << "nothing before the first load";

  EXPECT_TRUE(cmd.valid("list"));
  cmd.allCommands(all);
  // Seven of the 14 fixed names begin with "_" and are left out, so 7 + 29 command words + 14
  // reports + 5 aliases make 55. A new default report or alias changes the sum.
  EXPECT_EQ(55u, all.size());
  EXPECT_EQ("export.csv", all.front());
  EXPECT_EQ("rm", all.back());

  std::vector<std::string> reports;
  cmd.allCustomReports(reports);
  EXPECT_EQ((std::vector<std::string>{"active", "all", "blocked", "completed", "list", "long", "ls",
                                      "minimal", "newest", "next", "oldest", "overdue",
                                      "recurring", "waiting"}),
            reports);

  const struct {
    const char* command;
    bool readOnly;
    bool write;
  } kinds[] = {
      {"push", true, false},  {"config", true, false}, {"shell", true, false},
      {"list", true, false},  {"_ids", true, false},   {"merge", false, true},
      {"undo", false, true},  {"add", false, true},    {"", false, false},
  };
  for (const auto& k : kinds) {
    // Setting `command` directly bypasses parse(). "list" is in no word table, so its answer comes
    // from validCustom().
    cmd.command = k.command;
    EXPECT_EQ(k.readOnly, cmd.isReadOnlyCommand()) << k.command;
    EXPECT_EQ(k.write, cmd.isWriteCommand()) << k.command;
  }
}

TEST_F(CmdTest, CustomReportsAndTheirAliases) {
  start("alias.mine=ls\nalias.away=delete\n");
  Cmd cmd;
  EXPECT_TRUE(cmd.validCustom("list"));
  EXPECT_FALSE(cmd.validCustom("mi"));  // "minimal" or "mine"
  EXPECT_TRUE(cmd.validCustom("mine"));
  EXPECT_FALSE(cmd.validCustom("away"));
  EXPECT_FALSE(cmd.validCustom("add"));
  EXPECT_FALSE(cmd.validCustom("l"));  // ambiguous
}

TEST_F(CmdTest, ReportNamedLikeAnEntryConflicts) {
  // The first text collides with a command word, the second with itself, since both its keys yield
  // "x". rc[7], the character after "report.", tells them apart.
  for (const char* rc : {"report.add.columns=id\n", "report.x.columns=id\nreport.x.columns.old=id\n"}) {
    start(rc);
    Cmd cmd;
    EXPECT_EQ(std::string("Custom report '") + (rc[7] == 'a' ? "add" : "x") +
                  "' conflicts with built-in plovik command.",
              thrownText([&] { cmd.valid("list"); }))
        << rc;
    // The partial vocabulary stays, without a second message.
    EXPECT_TRUE(cmd.valid("done"));
  }
}

TEST_F(CmdTest, AnAliasNeverTakesOverAWordItDoesNotEqual) {
  start("alias.donex=list +x\nalias.add=log\n");
  EXPECT_EQ("done", select("done"));
  EXPECT_EQ("list +x", select("donex"));
  // An alias that equals the word does stand for it.
  EXPECT_EQ("log", select("add"));
  // canonicalize itself keeps its prefix matching.
  EXPECT_EQ("list +x", context.canonicalize("done"));
}

TEST_F(CmdTest, CapitalisedEntriesCannotBeReachedByTyping) {
  // Only the typed word is lower-cased, so "mylist" is compared with the stored "MyList" and
  // fails.
  start("report.MyList.columns=id\n");
  EXPECT_EQ("", select("MyList"));
  Cmd cmd;
  EXPECT_FALSE(cmd.valid("MyL"));
}

TEST_F(CmdTest, StringsFileReplacesTheCommandWords) {
  // Written before start(), which loads it: the locale xx.UTF-8 is cut at the dot to give the
  // suffix xx.
  writeTextFile(dir.file("strings.xx"), "201 neu\n");
  start("locale=xx.UTF-8\n");
  EXPECT_EQ("neu", select("neu"));
  Cmd cmd("neu");
  EXPECT_TRUE(cmd.isWriteCommand());
  EXPECT_EQ("add", Cmd::englishWord(cmd.command));
  EXPECT_EQ("list", Cmd::englishWord("list"));
  EXPECT_EQ("", select("add"));
  // Context::clear() keeps the message table, so without this line the replaced word could carry
  // over into later tests.
  context.stringtable.clear();
}

}  // namespace
