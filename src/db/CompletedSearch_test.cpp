// The search of the completed files finds exactly the tasks that a parse of
// every line gives the project, whatever the line form.
#include "CompletedSearch.h"

#include <gtest/gtest.h>

#include <utility>

#include "Filter.h"
#include "TDB.h"
#include "testtask_test.h"
#include "testutil.h"

namespace {

// (uuid, status) of each task of `project`, in file order.
using Found = std::vector<std::pair<std::string, std::string>>;

Found parsedFacts(TDB& tdb, const std::string& project) {
  Found found;
  for (const auto& task : tdb.completed())
    if (task.get("project") == project) found.emplace_back(task.get("uuid"), task.get("status"));
  return found;
}

Found searchedFacts(TDB& tdb, const std::string& project) {
  Found found;
  for (const auto& facts : tdb.completedSearch().withProject(project))
    found.emplace_back(std::string(facts.uuid), std::string(facts.status));
  return found;
}

// Runs `test` once with each width of search the processor has.
template <class Test>
void atEveryWidth(Test test) {
  for (int width : {0, 16, 1}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const int before = CompletedSearch::setSearchWidth(width);
    test();
    CompletedSearch::setSearchWidth(before);
  }
}

std::string lines(std::initializer_list<std::string> list) {
  std::string text;
  for (const auto& line : list) text += line;
  return text;
}

TEST(CompletedSearch, FindsWhatAParseFinds) {
  const std::string u = testUuid(90);
  const std::string tricky = lines({
      testTaskLine(1, "a", "completed", {{"project", "home"}}),
      testTaskLine(2, "b", "deleted", {{"project", "home"}}),
      // A name that starts another's, and the name in descriptions.
      testTaskLine(3, "c", "completed", {{"project", "home.garden"}}),
      testTaskLine(4, "fix the project:home plan", "completed", {{"project", "work"}}),
      testTaskLine(5, "say project:\"home\" twice", "completed", {{"project", "work"}}),
      testTaskLine(6, "home", "completed"),
      // The project as the last attribute, and names out of order.
      "[description:\"d\" status:\"completed\" uuid:\"" + testUuid(7) + "\" project:\"home\"]\n",
      // A repeated name: the last counts.
      "[project:\"home\" status:\"completed\" uuid:\"" + testUuid(8) + "\" project:\"work\"]\n",
      "[project:\"work\" status:\"completed\" uuid:\"" + testUuid(9) + "\" project:\"home\"]\n",
      // Escapes: in the project, and in another value.
      testTaskLine(10, "e", "completed", {{"project", "a:b"}}),
      "[description:\"&quot;home&quot;\" project:\"home\" status:\"completed\" uuid:\"" +
          testUuid(11) + "\"]\n",
      "[project:\"a&colon;b\" status:\"completed\" uuid:\"" + testUuid(12) + "\"]\n",
      // Tokens of older writers: unquoted, with a modifier, not parted.
      "[project:home status:\"completed\" uuid:\"" + testUuid(13) + "\"]\n",
      "[project.is:\"home\" status:\"completed\" uuid:\"" + testUuid(14) + "\"]\n",
      "[description:\"f\"project:\"home\" status:\"completed\" uuid:\"" + testUuid(15) + "\"]\n",
      // The older line form, and a pending task in the completed file.
      u + " + [] [project:home priority:H] [] An old task\n",
      testTaskLine(17, "g", "pending", {{"project", "home"}}),
      // No task, though it holds the name.
      "ho\n",
      testTaskLine(18, "h", "completed", {{"project", "ho"}}),
  });
  const char* const projects[] = {"home", "home.garden", "work",  "ho", "a:b",
                                  "hom",  "garden",      "other", "h",  "home.garden2"};

  ScopedTempDir dir;
  writeTextFile(dir.file("completed.data"), tricky);
  TDB reference;
  reference.location(dir.path());
  reference.lock(false);
  EXPECT_EQ(10u, parsedFacts(reference, "home").size());
  atEveryWidth([&] {
    TDB tdb;
    tdb.location(dir.path());
    tdb.lock(false);
    // Asked twice: the later searches of one lock read every line instead.
    for (int round = 0; round < 2; ++round)
      for (const char* project : projects) {
        SCOPED_TRACE(project);
        EXPECT_EQ(parsedFacts(reference, project), searchedFacts(tdb, project));
      }
    // Nothing was parsed whole.
    EXPECT_TRUE(tdb.getAllCompleted().empty());
  });
}

// The search tries many places a round, at each width the processor has: a
// value is found wherever it stands against those rounds, and near misses
// on either side of it are not.
TEST(CompletedSearch, FindsAValueWhereverItStands) {
  for (std::size_t pad = 0; pad < 140; ++pad) {
    SCOPED_TRACE(pad);
    const std::string filler(pad, 'x');
    std::string text;
    int n = 0;
    for (const char* project : {"home", "hxme", "xhome", "homes", "hom"})
      text += testTaskLine(++n, filler, "completed", {{"project", project}});
    text += "[description:\"" + filler + "\" project:\"home\" status:\"completed\" uuid:\"" +
            testUuid(++n) + "\"]\n";
    // The last line ends at the value, without a line feed.
    text += "[description:\"" + filler + "\" status:\"completed\" uuid:\"" + testUuid(++n) +
            "\" project:home]";

    ScopedTempDir dir;
    writeTextFile(dir.file("completed.data"), text);
    TDB reference;
    reference.location(dir.path());
    reference.lock(false);
    const Found expected = parsedFacts(reference, "home");
    ASSERT_EQ(3u, expected.size());
    atEveryWidth([&] {
      TDB tdb;
      tdb.location(dir.path());
      tdb.lock(true);
      EXPECT_EQ(expected, searchedFacts(tdb, "home"));
    });
  }
}

// A file of many megabytes is searched in parts; every directory's file is
// searched, mapped where it is locked and read where it is not.
TEST(CompletedSearch, ReadsEveryFileInPartsInTheirOrder) {
  ScopedTempDir first;
  ScopedTempDir second;
  // A project only at the start and the end: the parts between hold none.
  std::string many = testTaskLine(60000, "z", "completed", {{"project", "rare"}});
  for (int i = 0; i < 40000; ++i)
    many += testTaskLine(i, "task " + std::to_string(i) + std::string(i % 7 * 20, 'x'),
                         i % 5 ? "completed" : "deleted", {{"project", i % 3 ? "home" : "work"}});
  many += testTaskLine(60001, "z", "completed", {{"project", "rare"}});
  ASSERT_GT(many.size(), 6u * 1024 * 1024);
  writeTextFile(first.file("completed.data"), many);
  // The last line has no line feed.
  std::string last = testTaskLine(50000, "y", "completed", {{"project", "home"}});
  last.pop_back();
  writeTextFile(second.file("completed.data"), last);

  TDB reference;
  reference.location(first.path());
  reference.location(second.path());
  reference.lock(false);
  const Found expected = parsedFacts(reference, "home");
  ASSERT_EQ(26667u, expected.size());
  const Found rare = parsedFacts(reference, "rare");
  ASSERT_EQ(2u, rare.size());
  for (bool locked : {true, false}) {
    SCOPED_TRACE(locked);
    TDB tdb;
    tdb.location(first.path());
    tdb.location(second.path());
    tdb.lock(locked);
    EXPECT_EQ(expected, searchedFacts(tdb, "home"));
    EXPECT_EQ(rare, searchedFacts(tdb, "rare"));
    EXPECT_EQ(2u, tdb.completedSearch().withProject("rare").size());
    tdb.unlock();
  }
}

// A line that holds the name and cannot be read is named as a load names it.
TEST(CompletedSearch, ADamagedLineThatHoldsTheNameIsNamed) {
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      {"cut short", "[project:\"home\" status:\"comp"},
      {"a carriage return", "[project:\"home\" status:\"completed\"]\r"},
      {"garbled", "[project:\"home\" :\"x\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    writeTextFile(dir.file("completed.data"),
                  testTaskLine(1, "a", "completed", {{"project", "home"}}) + "\n" + c.line + "\n");
    TDB reference;
    reference.location(dir.path());
    reference.lock(false);
    const std::string expected = thrownText([&] { reference.completed(); });
    ASSERT_NE(std::string::npos, expected.find("at line 3")) << expected;
    TDB tdb;
    tdb.location(dir.path());
    tdb.lock(false);
    EXPECT_EQ(expected, thrownText([&] { tdb.completedSearch().withProject("home"); }));
  }
}

}  // namespace
