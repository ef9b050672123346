// The commit journal read from text and carried out on real files.
#include "journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "testutil.h"

namespace {

// The replace flag keeps its default of false, which is what makes the entry an append when
// composeJournal chooses the form of the step.
JournalEntry append(const std::string& name, off_t offset, const std::string& bytes) {
  JournalEntry entry;
  entry.name = name;
  entry.offset = offset;
  entry.contents = bytes;
  return entry;
}

// Offset and contents stay at their defaults because the journal records only the name of a
// replacement. Its bytes stand in the .new file beside the data file.
JournalEntry replace(const std::string& name) {
  JournalEntry entry;
  entry.name = name;
  entry.replace = true;
  return entry;
}

TEST(Journal, ComposedTextReadsBackToTheSameEntries) {
  // Appended bytes may hold line feeds and even the words of the trailer.
  const std::vector<JournalEntry> entries = {
      replace("pending.data"),
      append("undo.data", 120, "time 1\nnew [a:\"b\"]\n---\nend\n"),
      append("completed.data", 0, ""),
  };
  const std::string text = composeJournal(entries);
  // The 27 is the byte count of the appended block: 7 for the time line, 12 for the new line, 4
  // for the dashes and 4 for the inner "end" line. The parser jumps over the contents by this
  // count, so that inner line is not taken for the trailer.
  EXPECT_EQ(0u, text.find("plovik journal 1\nreplace pending.data\nappend undo.data 120 27\n"));
  EXPECT_EQ("end\n", text.substr(text.size() - 4));

  std::vector<JournalEntry> read;
  ASSERT_TRUE(parseJournal(text, read));
  ASSERT_EQ(entries.size(), read.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, read[i].name) << i;
    EXPECT_EQ(entries[i].replace, read[i].replace) << i;
    EXPECT_EQ(entries[i].offset, read[i].offset) << i;
    EXPECT_EQ(entries[i].contents, read[i].contents) << i;
  }
}

TEST(Journal, TextThatIsCutShortOrNotOursIsRefused) {
  const std::string whole = composeJournal(std::vector<JournalEntry>{
      replace("pending.data"), append("undo.data", 4, "abc\n")});
  ASSERT_TRUE([&] {
    std::vector<JournalEntry> entries;
    return parseJournal(whole, entries);
  }());
  // Every journal cut short is refused, whatever byte the cut falls on.
  for (size_t length = 0; length < whole.size(); ++length) {
    // A fresh list for each cut, since parseJournal appends to the list and leaves in it the
    // entries read before a refusal. A cut between two steps is refused because the text runs out
    // with no trailer, a cut inside the contents because the recorded length exceeds the bytes
    // left.
    std::vector<JournalEntry> entries;
    EXPECT_FALSE(parseJournal(whole.substr(0, length), entries)) << length;
  }

  // Each text breaks one rule of the parser. In "0 4x", for example, the number ends at the x
  // instead of at the end of the line, and 99 is more than the 4 bytes that follow its step.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"another header", "plovik journal 2\nend\n"},
      {"bytes after the trailer", whole + "x"},
      {"an unknown step", "plovik journal 1\nremove pending.data\nend\n"},
      {"a name outside the data files", "plovik journal 1\nreplace ../pending.data\nend\n"},
      {"a negative offset", "plovik journal 1\nappend undo.data -1 0\nend\n"},
      {"a length past the end", "plovik journal 1\nappend undo.data 0 99\nend\n"},
      {"a length that is no number", "plovik journal 1\nappend undo.data 0 4x\nabcdend\n"},
      {"an append without a length", "plovik journal 1\nappend undo.data 0\nend\n"},
  };
  for (const auto& c : cases) {
    std::vector<JournalEntry> entries;
    EXPECT_FALSE(parseJournal(c.text, entries)) << c.name;
  }
}

// A data directory whose three files are open, as a lock holds them.
struct OpenDirectory {
  ScopedTempDir dir;
  // Declared after dir, because members are initialized in the order of declaration and this one
  // takes its path from dir.
  Location location{dir.path()};

  explicit OpenDirectory(const std::string& pending) {
    // The files are written before the loop opens them: O_RDWR without O_CREAT fails on a file
    // that does not exist.
    writeTextFile(dir.file("pending.data"), pending);
    writeTextFile(dir.file("completed.data"), "");
    writeTextFile(dir.file("undo.data"), "");
    for (const char* name : {"pending.data", "completed.data", "undo.data"})
      descriptorOf(location, name) = ::open(dir.file(name).c_str(), O_RDWR);
  }
  ~OpenDirectory() {
    for (int fd : {location.pending, location.completed, location.undo}) ::close(fd);
  }
};

TEST(Journal, ReplayGivesTheSameBytesHoweverOftenItRuns) {
  OpenDirectory data("one\ntwo\n");
  // The replacement has to be in place before the first replay, as the journal does not carry its
  // bytes.
  writeTextFile(data.dir.file("completed.data.new"), "moved\n");
  std::vector<JournalEntry> entries;
  ASSERT_TRUE(parseJournal(composeJournal(std::vector<JournalEntry>{
                               append("pending.data", 4, "three\n"), replace("completed.data"),
                               append("undo.data", 0, "block\n")}),
                           entries));

  // The second run finds the replacement renamed already and the appends
  // written: a lock killed while it recovered leaves the same files.
  for (int run = 1; run <= 2; ++run) {
    // In both runs the append cuts pending.data back to 4 bytes, which leaves "one" and its line
    // feed, and then writes "three". In the second run there is no replacement file to open, so
    // that step is skipped and the descriptor from the first run stays.
    replayJournal(entries, data.location, false);
    EXPECT_EQ("one\nthree\n", readTextFile(data.dir.file("pending.data"))) << run;
    EXPECT_EQ("moved\n", readTextFile(data.dir.file("completed.data"))) << run;
    EXPECT_EQ("block\n", readTextFile(data.dir.file("undo.data"))) << run;
    EXPECT_NE(0, access(data.dir.file("completed.data.new").c_str(), F_OK)) << run;
  }
  // The descriptor held is the renamed file's.
  EXPECT_EQ("moved\n", [&] {
    // Read through the held descriptor and not by name: one opened before the rename would still
    // lead to the old, empty file.
    std::string text;
    readAll(data.location.completed, text);
    return text;
  }());
}

TEST(Journal, ReplayLeavesAFileShorterThanItsOffsetAlone) {
  OpenDirectory data("one\n");
  // The file has 4 bytes and the offset is 10, so the step is passed over without an exception and
  // without filling the gap.
  replayJournal({append("pending.data", 10, "late\n")}, data.location, false);
  EXPECT_EQ("one\n", readTextFile(data.dir.file("pending.data")));
}

TEST(Journal, RecoveryCarriesOutAWholeJournalAndDiscardsACutOne) {
  const std::string journal = composeJournal(std::vector<JournalEntry>{
      replace("pending.data"), append("undo.data", 0, "block\n")});
  for (const bool whole : {true, false}) {
    OpenDirectory data("old\n");
    writeTextFile(data.dir.file("pending.data.new"), "new\n");
    // The cut takes only the last line feed. The trailer is then a line without an end, which is
    // enough for the whole journal to be refused.
    writeTextFile(data.dir.file("commit.journal"),
                  whole ? journal : journal.substr(0, journal.size() - 1));
    // Recovery runs with locking on, since without it a journal that was cut short is left where
    // it is.
    recoverJournal(data.location, true);
    EXPECT_EQ(whole ? "new\n" : "old\n", readTextFile(data.dir.file("pending.data"))) << whole;
    EXPECT_EQ(whole ? "block\n" : "", readTextFile(data.dir.file("undo.data"))) << whole;
    // Both names are gone in either case: the whole journal renames the replacement into place,
    // the cut one has it deleted as a leftover.
    for (const char* left : {"commit.journal", "pending.data.new"})
      EXPECT_NE(0, access(data.dir.file(left).c_str(), F_OK)) << left << whole;
  }
}

}  // namespace
