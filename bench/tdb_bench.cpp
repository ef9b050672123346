// The task database on a data directory of generated tasks: loading the
// pending file; one command's load plus the commit of one new task (which
// appends a line and an undo block, never rewriting the file) or of one
// changed task (which rewrites it); adding many tasks to many loaded ones;
// garbage collection with nothing to do and with one task to move; the
// facts that add reads of the stored tasks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Context.h"
#include "Filter.h"
#include "TDB.h"
#include "benchutil.h"
#include "util.h"

extern Context context;

namespace {

// A scratch data directory with `count` pending tasks (and the lines
// `extra` after them), removed at the end.
class DataDir : public ScratchDir {
 public:
  explicit DataDir(int count, const std::string& extra = "")
      : mPending(composeTasks(count,
                              [](int i) {
                                Task task = generatedTask(i);
                                task.set("project", "bench");
                                if (i % 3 == 0) task.set("priority", "H");
                                if (i % 5 == 0) task.set("tags", "one,two");
                                return task;
                              }) +
                 extra) {
    restore();
  }
  // Puts back the pending file as made and empties the completed file.
  void restore() const {
    write("pending.data", mPending);
    write("completed.data", "");
  }

 private:
  std::string mPending;
};

void BM_LoadPending(benchmark::State& state) {
  DataDir dir(static_cast<int>(state.range(0)));
  TDB tdb;
  tdb.location(dir.path());
  Filter none;
  for (auto _ : state) {
    tdb.lock(true);
    std::vector<Task> tasks;
    benchmark::DoNotOptimize(tdb.loadPending(tasks, none));
    tdb.unlock();
    context.debugMessages.clear();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadPending)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// What add reads of the stored tasks: their facts, scanned without parsing.
void BM_StoredFacts(benchmark::State& state) {
  DataDir dir(static_cast<int>(state.range(0)));
  TDB tdb;
  tdb.location(dir.path());
  for (auto _ : state) {
    tdb.lock(true);
    benchmark::DoNotOptimize(tdb.pendingView().withCompleted().size());
    tdb.unlock();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoredFacts)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// One command after another on 10,000 tasks: lock, load, queue what
// `queue` makes of the loaded tasks (given the run's number), commit, unlock.
template <class Queue>
void runCommands(benchmark::State& state, Queue queue) {
  DataDir dir(10000);
  TDB tdb;
  tdb.location(dir.path());
  Filter none;
  int n = 0;
  for (auto _ : state) {
    tdb.lock(true);
    std::vector<Task> tasks;
    tdb.loadPending(tasks, none);
    queue(tdb, tasks, ++n);
    benchmark::DoNotOptimize(tdb.commit());
    tdb.unlock();
    context.debugMessages.clear();
  }
}

void BM_LoadAndCommitOneNewTask(benchmark::State& state) {
  runCommands(state, [](TDB& tdb, const std::vector<Task>&, int n) {
    Task task;
    task.set("description", "added " + std::to_string(n));
    task.set("status", "pending");
    task.setEntry();
    tdb.add(task);
  });
}
BENCHMARK(BM_LoadAndCommitOneNewTask)->Unit(benchmark::kMillisecond);

void BM_LoadAndCommitOneChange(benchmark::State& state) {
  runCommands(state, [](TDB& tdb, const std::vector<Task>& tasks, int n) {
    Task changed = tasks[4];
    changed.set("description", "changed " + std::to_string(n));
    tdb.update(changed);
  });
}
BENCHMARK(BM_LoadAndCommitOneChange)->Unit(benchmark::kMillisecond);

// Copies of k of 10,000 loaded tasks queued as new, as duplicate does (and
// import and the recurrence pass).  Each add checks its UUID against every
// list; the time must be one pass over the lists plus the same small cost
// per add, so items per second grow with k and never fall.
void BM_AddManyToLoaded(benchmark::State& state) {
  DataDir dir(10000);
  TDB tdb;
  tdb.location(dir.path());
  Filter none;
  const int count = static_cast<int>(state.range(0));
  std::vector<Task> tasks;
  for (auto _ : state) {
    state.PauseTiming();
    tdb.lock(true);
    tasks.clear();
    tdb.loadPending(tasks, none);
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      Task copy = tasks[static_cast<size_t>(i) % tasks.size()];
      copy.set("uuid", uuid());
      tdb.add(copy);
    }
    state.PauseTiming();
    tdb.unlock();  // nothing is committed
    context.debugMessages.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddManyToLoaded)->RangeMultiplier(4)->Range(64, 4096)
    ->Unit(benchmark::kMillisecond);

// Garbage collection before every report, over pending tasks of which none
// is to be moved or woken.
void BM_GcWithNothingToDo(benchmark::State& state) {
  DataDir dir(static_cast<int>(state.range(0)));
  TDB tdb;
  tdb.location(dir.path());
  for (auto _ : state) {
    benchmark::DoNotOptimize(tdb.gc());
    context.debugMessages.clear();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GcWithNothingToDo)->RangeMultiplier(10)->Range(1000, 100000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The same after a task was completed: the pending file is rewritten.
void BM_GcMovingOneTask(benchmark::State& state) {
  DataDir dir(10000, "[description:\"done\" entry:\"1300000000\" status:\"completed\" "
                     "uuid:\"5f2c0d3e-0000-4000-8000-999999999999\"]\n");
  TDB tdb;
  tdb.location(dir.path());
  for (auto _ : state) {
    state.PauseTiming();
    dir.restore();
    state.ResumeTiming();
    benchmark::DoNotOptimize(tdb.gc());
    context.debugMessages.clear();
  }
}
BENCHMARK(BM_GcMovingOneTask)->Unit(benchmark::kMillisecond);

}  // namespace
