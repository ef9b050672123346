// The recurrence pass and the colour rules run inside every report, over
// every loaded task.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Color.h"
#include "Context.h"
#include "Date.h"
#include "Filter.h"
#include "Task.h"
#include "benchutil.h"
#include "recur.h"
#include "rules.h"

extern Context context;

namespace {

const time_t kNow = 1705000000;

std::vector<Task> makeTasks(int count) {
  std::vector<Task> list;
  for (int i = 0; i < count; ++i) {
    Task task = mixedTask(i);
    task.set("status", i % 10 == 0 ? "completed" : "pending");
    task.set("entry", std::to_string(kNow - 86400 * 30));
    if (i % 3 == 0) task.set("due", std::to_string(kNow - 86400 * 5 + (i % 20) * 43200));
    if (i % 11 == 0) task.set("start", std::to_string(kNow - 3600));
    if (i % 5 == 0) task.set("annotation_" + std::to_string(kNow + i), "call the shop");
    list.push_back(task);
  }
  return list;
}

void setUp() {
  Date::setNow(kNow);
  context.config.clear();
  context.config.setDefaults();
  context.config.set("color.project.garden", "on green");
  context.config.set("color.keyword.milk", "underline");
  context.config.set("color.tag.bug", "yellow");
  initializeColorRules();
}

// One report's row colours with the built-in rules and a few of the user's.
void BM_AutoColorize(benchmark::State& state) {
  setUp();
  std::vector<Task> tasks = makeTasks(10000);
  for (auto _ : state) {
    unsigned sum = 0;
    for (auto& task : tasks) {
      Color c;
      autoColorize(task, c);
      sum += static_cast<unsigned>(static_cast<int>(c));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tasks.size()));
}
BENCHMARK(BM_AutoColorize)->Unit(benchmark::kMillisecond);

// The due dates of a daily template three years behind.
void BM_GenerateDueDates(benchmark::State& state) {
  setUp();
  Task parent;
  parent.set("status", "recurring");
  parent.set("due", std::to_string(kNow - 3 * 365 * 86400));
  parent.set("recur", "daily");
  for (auto _ : state) {
    std::vector<Date> due;
    generateDueDates(parent, due);
    benchmark::DoNotOptimize(due.size());
  }
}
BENCHMARK(BM_GenerateDueDates)->Unit(benchmark::kMillisecond);

// The pass over 10,000 stored tasks, 100 of them templates whose instances
// all exist: the state of every report run but the first.
void BM_RecurrencePassSteadyState(benchmark::State& state) {
  setUp();
  ScratchDir dir;
  std::vector<Task> tasks = makeTasks(10000);
  for (int i = 0; i < 100; ++i) {
    Task& t = tasks[static_cast<size_t>(i * 100 + 1)];
    t.set("status", "recurring");
    t.set("recur", "weekly");
    t.set("due", std::to_string(kNow + 86400));
    t.set("mask", "-");
  }
  std::string text;
  for (const auto& t : tasks) t.composeF4(text);
  dir.write("pending.data", text);
  context.config.set("data.location", dir.path());
  context.tdb.clear();
  context.tdb.location(dir.path());

  for (auto _ : state) {
    context.tdb.lock(false);
    handleRecurrence();
    benchmark::DoNotOptimize(context.tdb.getAllNew().size());
    context.tdb.unlock();
  }
}
BENCHMARK(BM_RecurrencePassSteadyState)->Unit(benchmark::kMillisecond);

}  // namespace
