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

// Completed tasks of five projects (one of them none), with end dates.
class HistoryDir : public ScratchDir {
 public:
  explicit HistoryDir(int count) {
    write("pending.data", "");
    write("completed.data", composeTasks(count, [](int i) {
            Task task = mixedTask(i);
            task.set("entry", "1300000000");
            task.set("end", std::to_string(1300000000 + i));
            task.set("status", i % 9 ? "completed" : "deleted");
            return task;
          }));
  }
};

void BM_SearchOneProject(benchmark::State& state) {
  HistoryDir dir(static_cast<int>(state.range(0)));
  TDB tdb;
  tdb.location(dir.path());
  for (auto _ : state) {
    tdb.lock(true);
    benchmark::DoNotOptimize(tdb.completedSearch().withProject("home").size());
    tdb.unlock();
    context.debugMessages.clear();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SearchOneProject)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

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
