// The completed tasks of one project out of a long history: the search of
// the completed file that the project progress makes, against the reading
// of every completed line that it made before.
#include <benchmark/benchmark.h>

#include <string>

#include "CompletedSearch.h"
#include "Context.h"
#include "TDB.h"
#include "benchutil.h"

extern Context context;

namespace {

// Completed tasks of five projects (one of them none), with end dates; or,
// with a `spread`, of that many projects, "home" one of them.
class HistoryDir : public ScratchDir {
 public:
  explicit HistoryDir(int count, int spread = 0) {
    write("pending.data", "");
    write("completed.data", composeTasks(count, [spread](int i) {
            Task task = mixedTask(i);
            task.set("entry", "1300000000");
            task.set("end", std::to_string(1300000000 + i));
            task.set("status", i % 9 ? "completed" : "deleted");
            if (spread > 0)
              task.set("project", i % spread ? "project" + std::to_string(i % spread) : "home");
            return task;
          }));
  }
};

// Searches the history of `dir` for "home", a lock a round.
void searchHome(benchmark::State& state, const HistoryDir& dir) {
  TDB tdb;
  tdb.location(dir.path());
  for (auto _ : state) {
    tdb.lock(true);
    benchmark::DoNotOptimize(tdb.completedSearch().withProject("home").size());
    tdb.unlock();
    context.debugMessages.clear();
  }
}

void BM_SearchOneProject(benchmark::State& state) {
  searchHome(state, HistoryDir(static_cast<int>(state.range(0))));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SearchOneProject)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// One project of 25, as in a history of many: the pass over the bytes, more
// than the lines read.
void BM_SearchOneProjectOfMany(benchmark::State& state) {
  searchHome(state, HistoryDir(static_cast<int>(state.range(0)), 25));
}
BENCHMARK(BM_SearchOneProjectOfMany)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadEveryCompletedLine(benchmark::State& state) {
  HistoryDir dir(static_cast<int>(state.range(0)));
  TDB tdb;
  tdb.location(dir.path());
  for (auto _ : state) {
    tdb.lock(true);
    benchmark::DoNotOptimize(tdb.pendingView().withCompleted().size());
    tdb.unlock();
    context.debugMessages.clear();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadEveryCompletedLine)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
