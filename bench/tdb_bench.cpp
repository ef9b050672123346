// The task database on a data directory of generated tasks: loading the
// pending file, and one command's load plus the commit of one new task
// (which appends a line and an undo block, never rewriting the file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Context.h"
#include "File.h"
#include "Filter.h"
#include "TDB.h"

extern Context context;

namespace {

// A scratch data directory with `count` pending tasks, removed at the end.
class DataDir {
 public:
  explicit DataDir(int count) {
    char pattern[] = "/tmp/plovik-bench-XXXXXX";
    if (!mkdtemp(pattern)) abort();
    mPath = pattern;
    std::string text;
    for (int i = 0; i < count; ++i) {
      Task task;
      char id[40];
      snprintf(id, sizeof id, "5f2c0d3e-0000-4000-8000-%012d", i);
      task.set("uuid", id);
      task.set("description", "Generated task number " + std::to_string(i));
      task.set("status", "pending");
      task.set("entry", "1300000000");
      task.set("project", "bench");
      if (i % 3 == 0) task.set("priority", "H");
      if (i % 5 == 0) task.set("tags", "one,two");
      task.composeF4(text);
    }
    File::write(mPath + "/pending.data", text);
  }
  ~DataDir() {
    std::string command = "rm -rf '" + mPath + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", mPath.c_str());
  }
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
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

void BM_LoadAndCommitOneNewTask(benchmark::State& state) {
  DataDir dir(10000);
  TDB tdb;
  tdb.location(dir.path());
  Filter none;
  int n = 0;
  for (auto _ : state) {
    tdb.lock(true);
    std::vector<Task> tasks;
    tdb.loadPending(tasks, none);
    Task task;
    task.set("description", "added " + std::to_string(++n));
    task.set("status", "pending");
    task.setEntry();
    tdb.add(task);
    benchmark::DoNotOptimize(tdb.commit());
    tdb.unlock();
    context.debugMessages.clear();
  }
}
BENCHMARK(BM_LoadAndCommitOneNewTask)->Unit(benchmark::kMillisecond);

}  // namespace
