// The view of the stored pending tasks answers alike whether it scanned the
// lines or had to parse them.
#include "PendingView.h"

#include <gtest/gtest.h>

#include "Filter.h"
#include "TDB.h"
#include "loadedtasks_test.h"
#include "testtask_test.h"
#include "testutil.h"

namespace {

TEST(PendingView, AnswersAsALoadWhetherItScannedOrParsed) {
  const std::string plain = testTaskLine(1, "a", "pending", {{"project", "home"}}) + "ab\n" +
                            testTaskLine(2, "b", "waiting", {{"due", "1700000000"}}) +
                            testTaskLine(3, "c", "pending", {{"priority", "H"}});
  const struct {
    const char* name;
    std::string pending;
    bool scanned;
  } cases[] = {
      {"plain lines", plain, true},
      {"names out of order", plain + "[uuid:\"" + testUuid(4) + "\" status:\"pending\"]\n", true},
      {"an escape in a value it reports",
       plain + testTaskLine(4, "d", "pending", {{"project", "a\"b"}}), false},
      {"a line in an older form", plain + "[description:\"x\" uuid:\"" + testUuid(4) + "\" ]\n",
       false},
      {"no tasks", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    writeTextFile(dir.file("pending.data"), c.pending);
    TDB reference;
    reference.location(dir.path());
    const std::vector<Task> loaded = lockAndLoadPending(reference, false);

    TDB tdb;
    tdb.location(dir.path());
    tdb.lock(false);
    PendingView& view = tdb.pendingView();
    ASSERT_EQ(loaded.size(), view.size());
    EXPECT_EQ(c.scanned, view.scanned());
    // Parsed only where it had to be.
    if (!loaded.empty()) {
      EXPECT_EQ(c.scanned, tdb.getAllPending().empty());
    }
    for (size_t i = 0; i < loaded.size(); ++i) {
      const StoredFacts facts = view.facts(i);
      EXPECT_EQ(loaded[i].get("uuid"), facts.uuid) << i;
      EXPECT_EQ(loaded[i].get("status"), facts.status) << i;
      EXPECT_EQ(loaded[i].get("project"), facts.project) << i;
      EXPECT_EQ(loaded[i].get("due"), facts.due) << i;
      EXPECT_EQ(loaded[i].get("priority"), facts.priority) << i;
      // An ID is a position.
      const Task* task = view.task(static_cast<int>(i) + 1);
      ASSERT_NE(nullptr, task) << i;
      EXPECT_EQ(loaded[i].id, task->id) << i;
      EXPECT_EQ(loaded[i].composeF4(), task->composeF4()) << i;
    }
    EXPECT_EQ(nullptr, view.task(0));
    EXPECT_EQ(nullptr, view.task(static_cast<int>(loaded.size()) + 1));
    // Asking for a task never turns a scan into a parse.
    EXPECT_EQ(c.scanned, view.scanned());
    EXPECT_EQ(static_cast<int>(loaded.size()) + 1, view.nextId());
    EXPECT_EQ(static_cast<int>(loaded.size()) + 2, view.nextId());

    // Every task parsed, as a load gives them.
    const std::vector<Task>& all = view.tasks();
    ASSERT_EQ(loaded.size(), all.size());
    for (size_t i = 0; i < loaded.size(); ++i)
      EXPECT_EQ(loaded[i].composeF4(), all[i].composeF4()) << i;
    EXPECT_FALSE(view.scanned());
  }
}

// A task added under the lock is numbered after the stored ones and its
// uuid refused a second time, whether the view scanned or parsed.
TEST(PendingView, ReadingBeforeAnAddNumbersItAndChecksItsUuid) {
  for (const std::string& extra :
       {std::string(), "[description:\"x\" uuid:\"" + testUuid(9) + "\" ]\n"}) {
    SCOPED_TRACE(extra.empty() ? "scanned" : "parsed");
    ScopedTempDir dir;
    writeTextFile(dir.file("pending.data"), testTaskLine(1, "a") + testTaskLine(2, "b") + extra);
    TDB tdb;
    tdb.location(dir.path());
    tdb.lock(false);
    PendingView& view = tdb.pendingView();
    view.read();
    EXPECT_EQ("Cannot add task because the uuid '" + testUuid(2) + "' is not unique.",
              thrownText([&] { tdb.add(testTask(2, "again")); }));
    tdb.add(testTask(5, "new"));
    EXPECT_EQ(static_cast<int>(view.size()) + 1, view.nextId());
    tdb.unlock();
  }
}

// The first uuid check after a scan walks the scanned facts: a uuid is
// refused only where all of it is a stored one's, whichever bytes agree.
TEST(PendingView, TheFirstUuidCheckAfterAScanComparesWholeUuids) {
  const std::string stored = testUuid(2);
  std::string firstByte = stored;
  firstByte[0] = 'f';
  std::string lastByte = stored;
  lastByte.back() = '3';
  const struct {
    std::string uuid;
    bool refused;
  } cases[] = {{stored, true},           {firstByte, false}, {lastByte, false},
               {stored.substr(0, 8), false}, {"u1", true},       {"u", false},
               {"u12", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uuid);
    ScopedTempDir dir;
    writeTextFile(dir.file("pending.data"),
                  testTaskLine(1, "a") + testTaskLine(2, "b") +
                      "[description:\"c\" status:\"pending\" uuid:\"u1\"]\n");
    TDB tdb;
    tdb.location(dir.path());
    tdb.lock(false);
    tdb.pendingView().read();
    ASSERT_TRUE(tdb.pendingView().scanned());
    Task task = testTask(7, "new");
    task.set("uuid", c.uuid);
    EXPECT_EQ(c.refused ? "Cannot add task because the uuid '" + c.uuid + "' is not unique." : "",
              thrownText([&] { tdb.add(task); }, ""));
    tdb.unlock();
  }
}

}  // namespace
