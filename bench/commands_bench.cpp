// Commands on every task of a generated pending file, one run each: the
// selection, the per-task changes and progress messages, and the one commit.
// Each run should grow with the number of tasks, not with its square.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "Context.h"
#include "File.h"
#include "command.h"

extern Context context;

namespace {

// A scratch data directory with `count` pending tasks in ten projects.
class DataDir {
 public:
  explicit DataDir(int count) {
    char pattern[] = "/tmp/plovik-bench-XXXXXX";
    if (!mkdtemp(pattern)) abort();
    mPath = pattern;
    for (int i = 0; i < count; ++i) {
      Task task;
      char id[40];
      snprintf(id, sizeof id, "5f2c0d3e-0000-4000-8000-%012d", i);
      task.set("uuid", id);
      task.set("description", "Generated task number " + std::to_string(i));
      task.set("status", "pending");
      task.set("entry", "1300000000");
      task.set("project", "p" + std::to_string(i % 10));
      task.composeF4(mText);
    }
  }
  ~DataDir() {
    std::string command = "rm -rf '" + mPath + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", mPath.c_str());
  }
  void reset() const {
    File::write(mPath + "/pending.data", mText);
    File::write(mPath + "/undo.data", "");
  }
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
  std::string mText;
};

// Runs `handler` on "1-<count>" with the parsed line that `setup` gives.
void runOnAll(benchmark::State& state, int (*handler)(std::string&),
              void (*setup)()) {
  const int count = static_cast<int>(state.range(0));
  DataDir dir(count);
  context.config.setDefaults();
  context.config.set("confirmation", std::string("no"));
  context.config.set("nag", std::string(""));
  context.tdb.clear();
  context.tdb.location(dir.path());

  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    context.task = Task();
    context.sequence.clear();
    for (int id = 1; id <= count; ++id) context.sequence.push_back(id);
    context.tagAdditions.clear();
    setup();
    state.ResumeTiming();
    std::string out;
    handler(out);
    benchmark::DoNotOptimize(out);
  }
  std::cout.rdbuf(old);
  state.SetComplexityN(count);
}

void BM_Done(benchmark::State& state) {
  runOnAll(state, handleDone, [] {});
}

void BM_ModifyProject(benchmark::State& state) {
  runOnAll(state, handleModify, [] { context.task.set("project", "moved"); });
}

void BM_Append(benchmark::State& state) {
  runOnAll(state, handleAppend, [] { context.task.set("description", "more"); });
}

void BM_Duplicate(benchmark::State& state) {
  runOnAll(state, handleDuplicate, [] {});
}

void BM_Delete(benchmark::State& state) {
  runOnAll(state, handleDelete, [] {});
}

#define ON_TASKS(bench) \
  BENCHMARK(bench)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity()

ON_TASKS(BM_Done);
ON_TASKS(BM_ModifyProject);
ON_TASKS(BM_Append);
ON_TASKS(BM_Duplicate);
ON_TASKS(BM_Delete);

}  // namespace
