#include "import.h"

#include <gtest/gtest.h>

#include "commandtest.h"

namespace {

const char kCurrentHeader[] =
    "'uuid','status','tags','entry','start','due','recur','end','project','priority','fg','bg',"
    "'description'";
const char kRecentHeader[] =
    "'id','uuid','status','tags','entry','start','due','recur','end','project','priority','fg',"
    "'bg','description'";
const char kOlderHeader[] =
    "'id','status','tags','entry','start','due','end','project','priority','fg','bg',"
    "'description'";
// Quote at 0, dashes at 9, 14, 19, 24, quote at 37, comma at 38, quote at 39.
const char kDataLine[] = "'0a1b2c3d-0000-4000-8000-00000000000a','pending','',1700000000,,,,,,,,,'x'";

std::string withCharAt(std::string line, size_t position, char c) {
  line[position] = c;
  return line;
}

TEST(DetermineFileType, RulesInTheirOrder) {
  struct Case {
    std::vector<std::string> lines;
    fileType expected;
  };
  const std::string data = kDataLine;
  const Case cases[] = {
      // Export layouts: the header decides, the data line only opens the rule.
      {{kCurrentHeader, data}, plovik_1_6_0},
      {{kRecentHeader, data}, plovik_1_5_0},
      {{kOlderHeader, data}, plovik_1_4_3},
      {{kCurrentHeader, data, "pro:x"}, plovik_1_6_0},
      // The header alone, or an edited one, is read as CSV.
      {{kCurrentHeader}, csv},
      {{std::string(kCurrentHeader) + ",'x'", data}, csv},
      // Every tested position of the data line, and its length of 40.
      {{kCurrentHeader, withCharAt(data, 0, 'x')}, csv},
      {{kCurrentHeader, withCharAt(data, 9, 'x')}, csv},
      {{kCurrentHeader, withCharAt(data, 14, 'x')}, csv},
      {{kCurrentHeader, withCharAt(data, 19, 'x')}, csv},
      {{kCurrentHeader, withCharAt(data, 24, 'x')}, csv},
      {{kCurrentHeader, withCharAt(data, 37, 'x')}, csv},
      {{kCurrentHeader, withCharAt(data, 38, 'x')}, csv},
      {{kCurrentHeader, withCharAt(data, 39, 'x')}, csv},
      // The hexadecimal digits are not checked.
      {{kCurrentHeader, withCharAt(data, 1, 'z')}, plovik_1_6_0},
      {{kCurrentHeader, data.substr(0, 40)}, plovik_1_6_0},
      {{kCurrentHeader, data.substr(0, 39)}, csv},
      // YAML needs its two opening lines and a third.
      {{"%YAML 1.1", "---", "..."}, yaml},
      {{"%YAML 1.1", "---"}, csv},
      {{"%YAML 1.2", "---", "..."}, csv},
      // Command-line arguments: a word that begins with an abbreviation.
      {{"Buy milk tomorrow", "call pro:bank"}, plovik_cmd_line},
      {{"x priority:H"}, plovik_cmd_line},
      {{"x priorit:H"}, plovik_cmd_line},
      {{"x priori:H"}, plovik_cmd_line},
      {{"x prior:H"}, plovik_cmd_line},
      {{"x prio:H"}, plovik_cmd_line},
      {{"x pri:H"}, plovik_cmd_line},
      {{"x project:a"}, plovik_cmd_line},
      {{"x projec:a"}, plovik_cmd_line},
      {{"x proje:a"}, plovik_cmd_line},
      {{"x proj:a"}, plovik_cmd_line},
      {{"+home", "x pro:a"}, plovik_cmd_line},
      {{"we improve: things a lot"}, text},
      {{"x pr:a and more words"}, text},
      // todo.sh: a completed entry with its date, or a +project / @context.
      {{"+1"}, todo_sh_2_0},
      {{"call @phone"}, todo_sh_2_0},
      {{"x 2011-03-01 pay rent"}, todo_sh_2_0},
      {{"x 2011-03-01"}, text},
      {{"x 2011-03-01a"}, todo_sh_2_0},
      {{"x 201a-03-01 pay rent"}, text},
      {{"x 2011-0a-01 pay rent"}, text},
      {{"x 2011-03-0a pay rent"}, text},
      {{"x 2011/03-01 pay rent"}, text},
      {{"x 2011-03/01 pay rent"}, text},
      {{"X 2011-03-01 pay rent"}, text},
      {{"a + and @ sign alone"}, text},
      {{"a +\tword is no project"}, text},
      // CSV or text: only lines longer than 10 characters count.
      {{"Buy milk", "Call Bob"}, csv},
      {{"a,b,c,d,e,f", "g,h,i,j,k,l"}, csv},
      {{"a,b", "a long line without commas"}, text},
      {{"0123456789"}, csv},
      {{"01234567890"}, text},
      {{}, not_a_clue},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& line : c.lines) joined += "[" + line + "]";
    EXPECT_EQ(c.expected, determineFileType(c.lines)) << joined;
  }
}

TEST(KeptLines, TrimsBlanksKeepsTabsAndDropsEmptyLines) {
  EXPECT_EQ((std::vector<std::string>{"a b", "\tc\t", "x 2011-03-01 pay rent"}),
            keptLines({"  a b  ", "", "   ", "\tc\t", "   x 2011-03-01 pay rent"}));
  // CR LF line ends: the CR goes with the line end, one CR only.
  EXPECT_EQ((std::vector<std::string>{"Buy milk", "a\rb", "c\r"}),
            keptLines({"Buy milk  \r", "\r", " \r", "a\rb\r", "c\r\r"}));
}

TEST(Identifier, TextOfEveryKind) {
  const std::pair<fileType, const char*> cases[] = {
      {not_a_clue, ""},
      {plovik_1_4_3, "This looks like an older plovik export file."},
      {plovik_1_5_0, "This looks like a recent plovik export file."},
      {plovik_1_6_0, "This looks like a current plovik export file."},
      {plovik_cmd_line, "This looks like plovik command line arguments."},
      {todo_sh_2_0, "This looks like a todo.sh 2.x file."},
      {csv, "This looks like a CSV file, but not a plovik export file."},
      {yaml, "This looks like a YAML file."},
      {text, "This looks like a text file with one task per line."},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.second, identifier(c.first)) << c.first;
}

class ImportCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    storePending(taskLine(1, "kept"));
  }

  void expectRefusal(const std::string& file, const std::string& message) {
    const std::string before = files();
    line("import");
    words(file);
    EXPECT_EQ(message, thrownText([&] { run(handleImport); }));
    EXPECT_EQ("(untouched)", output);
    EXPECT_EQ("", screen);
    EXPECT_EQ(before, files());
    EXPECT_TRUE(pendingFree());
  }
};

TEST_F(ImportCommandTest, RefusesWithoutReadingOrStoring) {
  expectRefusal("", "You must specify a file to import.");
  expectRefusal("   ", "You must specify a file to import.");
  const std::string cannot = "Plovik cannot determine which type of file this is, and cannot proceed.";
  expectRefusal(dir.file("missing.txt"), cannot);
  writeTextFile(dir.file("blank.txt"), "\n   \n\n");
  expectRefusal(dir.file("blank.txt"), cannot);
  // A directory cannot be read as a file either.
  expectRefusal(dir.path(), cannot);
}

TEST_F(ImportCommandTest, RunsTheReaderOfTheKindWithoutAskingOffATerminal) {
  // Written with CR LF line ends.
  writeTextFile(dir.file("tasks.txt"),
                "  Buy milk # from the shop  \r\n\r\nCall the bank about it\r\n");
  line("import");
  words("  " + dir.file("tasks.txt") + "  ");
  EXPECT_EQ(0, run(handleImport));
  EXPECT_EQ("Imported 2 tasks successfully, with 0 errors.\n", output);
  // Standard output is no terminal here: no question, no identifier.
  EXPECT_EQ("", screen);
  const std::vector<Task> tasks = stored();
  ASSERT_EQ(3u, tasks.size());
  EXPECT_EQ("Buy milk", tasks[1].get("description"));
  EXPECT_EQ("Call the bank about it", tasks[2].get("description"));
  // The import's own command is back once the readers ran the grammar.
  EXPECT_EQ("import", context.cmd.command);
}

}  // namespace
