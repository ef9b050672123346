// Writing 10,000 tasks in the three export forms: an export composes every
// task it loads once, so this is what it adds to the load.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Task.h"
#include "benchutil.h"
#include "export.h"

namespace {

const int kTasks = 10000;

// Report-like tasks with dates, some started, due, completed or annotated.
std::vector<Task> makeTasks() {
  std::vector<Task> tasks;
  tasks.reserve(kTasks);
  for (int i = 0; i < kTasks; ++i) {
    Task task = mixedTask(i);
    task.set("status", i % 10 ? "pending" : "completed");
    task.set("entry", std::to_string(1300000000 + i * 37));
    if (i % 10 == 0) task.set("end", std::to_string(1300500000 + i * 37));
    if (i % 3 == 0) task.set("due", std::to_string(1310000000 + i * 60));
    if (i % 20 == 0) task.set("start", std::to_string(1300100000 + i * 37));
    if (i % 5 == 0) task.set("annotation_" + std::to_string(1300000500 + i), "called back");
    tasks.push_back(task);
  }
  return tasks;
}

template <class Compose>
void composeAll(benchmark::State& state, Compose compose) {
  const std::vector<Task> tasks = makeTasks();
  for (auto _ : state) {
    std::string out;
    for (const auto& task : tasks) out += compose(task);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * tasks.size());
}

void BM_ComposeCSV(benchmark::State& state) {
  composeAll(state, [](const Task& task) { return task.composeCSV(); });
}
BENCHMARK(BM_ComposeCSV)->Unit(benchmark::kMillisecond);

void BM_ComposeYAML(benchmark::State& state) {
  composeAll(state, [](const Task& task) { return task.composeYAML(); });
}
BENCHMARK(BM_ComposeYAML)->Unit(benchmark::kMillisecond);

void BM_ComposeVTODO(benchmark::State& state) {
  const std::string taskClass = "PRIVATE";
  composeAll(state, [&](const Task& task) { return composeVTODO(task, taskClass); });
}
BENCHMARK(BM_ComposeVTODO)->Unit(benchmark::kMillisecond);

}  // namespace
