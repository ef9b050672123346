// Commands on every task of a generated pending file, one run each: the
// selection, the per-task changes and progress messages, and the one commit.
// Each run should grow with the number of tasks, not with its square.
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>

#include "Context.h"
#include "benchutil.h"
#include "command.h"

extern Context context;

namespace {

// A scratch data directory with `count` pending tasks in ten projects.
class DataDir : public ScratchDir {
 public:
  explicit DataDir(int count)
      : mText(composeTasks(count, [](int i) {
          Task task = generatedTask(i);
          task.set("project", "p" + std::to_string(i % 10));
          return task;
        })) {}
  void reset() const {
    write("pending.data", mText);
    write("undo.data", "");
  }

 private:
  std::string mText;
};

// Runs `handler` with the parsed line that `setup` gives on "1-<count>"
// (without the nag), or on the one task in the middle of them, as a user
// finishes or changes one task.
void runOn(benchmark::State& state, int (*handler)(std::string&), void (*setup)(), bool one) {
  const int count = static_cast<int>(state.range(0));
  DataDir dir(count);
  context.config.setDefaults();
  context.config.set("confirmation", std::string("no"));
  if (!one) context.config.set("nag", std::string(""));
  context.tdb.clear();
  context.tdb.location(dir.path());

  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    context.task = Task();
    context.sequence.clear();
    for (int id = one ? count / 2 + 1 : 1; id <= (one ? count / 2 + 1 : count); ++id)
      context.sequence.push_back(id);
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

void runOnAll(benchmark::State& state, int (*handler)(std::string&), void (*setup)()) {
  runOn(state, handler, setup, false);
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

void BM_DoneOne(benchmark::State& state) {
  runOn(state, handleDone, [] {}, true);
}

void BM_ModifyOne(benchmark::State& state) {
  runOn(state, handleModify, [] { context.task.set("priority", "L"); }, true);
}

ON_TASKS(BM_Done);
BENCHMARK(BM_DoneOne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyOne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
ON_TASKS(BM_ModifyProject);
ON_TASKS(BM_Append);
ON_TASKS(BM_Duplicate);
ON_TASKS(BM_Delete);

}  // namespace
