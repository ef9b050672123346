// Filtering 10,000 tasks, as every report does while it loads them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Context.h"
#include "Filter.h"
#include "Task.h"
#include "benchutil.h"

// Measures Filter::pass over one fixed list of 10,000 generated tasks. Each benchmark hands its
// conditions to runFilter, which puts the case and date settings into the shared context, then
// walks the whole list in every round and counts the tasks that pass. The list is built on first
// use and shared by the later runs.
extern Context context;

namespace {

const std::vector<Task>& tasks() {
  static const std::vector<Task> all = [] {
    const char* recurs[] = {"weekly", "3d", "monthly", ""};
    std::vector<Task> list;
    for (int i = 0; i < 10000; ++i) {
      Task task = mixedTask(i);
      task.set("status", i % 10 == 0 ? "completed" : "pending");
      task.set("entry", std::to_string(1700000000 + i * 600));
      if (i % 3 == 0) task.set("due", std::to_string(1705000000 + i * 3600));
      if (*recurs[i % 4] && i % 7 == 0) task.set("recur", recurs[i % 4]);
      if (i % 5 == 0) task.set("annotation_" + std::to_string(1700000000 + i), "call the shop");
      list.push_back(task);
    }
    return list;
  }();
  return all;
}

void runFilter(benchmark::State& state, const Filter& filter, bool sensitive = true) {
  // Both settings stay in the global context after a run, so each call sets them again and no
  // benchmark inherits the case choice of an earlier one.
  context.config.set("search.case.sensitive", sensitive ? "yes" : "no");
  context.config.set("dateformat", "m/d/Y");
  const std::vector<Task>& all = tasks();
  for (auto _ : state) {
    int passed = 0;
    for (const auto& task : all) passed += filter.pass(task);
    benchmark::DoNotOptimize(passed);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}

// The built-in list report: status:pending.
void BM_FilterStatus(benchmark::State& state) {
  runFilter(state, Filter{Att("status", "", "pending")});
}
BENCHMARK(BM_FilterStatus)->Unit(benchmark::kMillisecond);

// A typical command line: list pro:home +home milk.
void BM_FilterProjectTagWord(benchmark::State& state) {
  // One task in twenty meets all four conditions: i = 16 is pending, in home.garden and tagged
  // home, while i = 20 has a fitting project and tag but is completed.
  runFilter(state, Filter{Att("status", "", "pending"), Att("project", "startswith", "home"),
                          Att("tags", "word", "home"), Att("description", "contains", "milk")});
}
BENCHMARK(BM_FilterProjectTagWord)->Unit(benchmark::kMillisecond);

// Dates and typed orders, whose filter values are read once.
void BM_FilterDatesAndOrders(benchmark::State& state) {
  // In UTC, the due bound admits multiples of 3 up to 195, and the entries that fall on 11/15/2023
  // are i = 11 to 154, so the two dates overlap.
  runFilter(state, Filter{Att("due", "before", "1/20/2024"), Att("entry", "", "11/15/2023"),
                          Att("priority", "above", "L"), Att("recur", "below", "8d")});
}
BENCHMARK(BM_FilterDatesAndOrders)->Unit(benchmark::kMillisecond);

// Case-insensitive search over descriptions and annotations.
void BM_FilterInsensitiveDescription(benchmark::State& state) {
  runFilter(state, Filter{Att("description", "hasnt", "SHOP")}, false);
}
BENCHMARK(BM_FilterInsensitiveDescription)->Unit(benchmark::kMillisecond);

}  // namespace
