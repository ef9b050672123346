// The custom-report pipeline over 1,000 to 10,000 pending tasks: loading
// through the filter, the table with its cells, sorting, the colour rules
// and rendering.  The /N runs should grow linearly with N (the fit is
// reported against N).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Context.h"
#include "File.h"
#include "Table.h"
#include "Task.h"
#include "custom.h"
#include "customTable.h"
#include "rules.h"

extern Context context;

namespace {

const time_t kNow = 1700000000;

std::vector<Task> makeTasks(int count) {
  const char* projects[] = {"home", "home.garden", "work", "work.reports", ""};
  const char* priorities[] = {"H", "M", "L", ""};
  const char* tags[] = {"homework,home", "errand", "work,bug", ""};
  std::vector<Task> list;
  for (int i = 0; i < count; ++i) {
    Task task;
    task.id = i + 1;
    char uuid[40];
    snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", i);
    task.set("uuid", uuid);
    task.set("status", "pending");
    task.set("entry", std::to_string(kNow - 86400 * 30 + i * 60));
    task.set("description", "task number " + std::to_string(i) + " buy milk and bread");
    if (*projects[i % 5]) task.set("project", projects[i % 5]);
    if (*priorities[i % 4]) task.set("priority", priorities[i % 4]);
    if (*tags[i % 4]) task.set("tags", tags[i % 4]);
    if (i % 3 == 0) task.set("due", std::to_string(kNow - 86400 * 5 + i * 600));
    if (i % 11 == 0) task.set("start", std::to_string(kNow - 3600));
    if (i % 5 == 0) task.set("annotation_" + std::to_string(kNow - i), "call the shop");
    list.push_back(task);
  }
  return list;
}

// The default configuration with colour on, the rules built.
void configure(bool color) {
  context.config.clear();
  context.config.setDefaults();
  context.config.set("curses", "off");
  context.config.set("defaultwidth", "120");
  context.config.set("color", color ? "on" : "off");
  if (color) initializeColorRules();
}

// A scratch data directory holding `count` pending tasks.
class DataDir {
 public:
  explicit DataDir(int count) {
    char pattern[] = "/tmp/plovik-bench-XXXXXX";
    mPath = mkdtemp(pattern);
    std::string text;
    for (const Task& task : makeTasks(count)) task.composeF4(text);
    File::write(mPath + "/pending.data", text);
    File::write(mPath + "/completed.data", "");
  }
  ~DataDir() {
    std::string cmd = "rm -rf '" + mPath + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", mPath.c_str());
  }
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
};

// `plovik list` without the process start: lock, load through the filter,
// table, sort, colour, render.
void BM_ListReport(benchmark::State& state) {
  DataDir dir(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    context.clear();
    configure(state.range(1) != 0);
    context.config.set("data.location", dir.path());
    context.tdb.location(dir.path());
    std::string out;
    state.ResumeTiming();

    benchmark::DoNotOptimize(handleCustomReport("list", out));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListReport)
    ->ArgsProduct({{1000, 3000, 10000}, {0, 1}})
    ->ArgNames({"tasks", "color"})
    ->Unit(benchmark::kMillisecond);

// The table stage of `list` alone, over tasks already in memory: its
// columns and sort keys, with colour off and on, built and rendered.
void BM_ListReportTable(benchmark::State& state) {
  configure(state.range(1) != 0);
  std::vector<Task> tasks = makeTasks(static_cast<int>(state.range(0)));
  const std::vector<std::string> columns = {"id",  "project", "priority",   "due",
                                            "active", "age", "description"};
  const std::vector<std::string> sort = {"due+", "priority-", "active-", "project+"};
  const std::map<std::string, std::string> labels;
  for (auto _ : state) {
    Table table;
    buildCustomTable(table, "list", tasks, columns, labels, sort);
    int status = 0;
    benchmark::DoNotOptimize(renderCustomTable(table, 0, 0, status));
    context.clearMessages();  // the timers' lines
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListReportTable)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"tasks", "color"})
    ->Unit(benchmark::kMillisecond);

// The table stage alone, over tasks already in memory: every column kind of
// the long report, sorted on three keys, coloured and rendered.
void BM_LongReportTable(benchmark::State& state) {
  configure(true);
  std::vector<Task> tasks = makeTasks(static_cast<int>(state.range(0)));
  const std::vector<std::string> columns = {"id",  "project", "priority", "entry",
                                            "start", "due",   "recur",    "countdown",
                                            "age", "depends", "tags",     "description"};
  const std::vector<std::string> sort = {"due+", "priority-", "project+"};
  const std::map<std::string, std::string> labels;
  for (auto _ : state) {
    Table table;
    buildCustomTable(table, "long", tasks, columns, labels, sort);
    int status = 0;
    benchmark::DoNotOptimize(renderCustomTable(table, 0, 0, status));
    context.clearMessages();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LongReportTable)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
