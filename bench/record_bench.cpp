// Reading and writing the task lines of a 10,000-task pending file: every
// command parses each line once and a commit composes each one again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Task.h"

namespace {

// Times the two directions between stored text and Task objects on one shared set of generated
// lines. The set is composed once from tasks built in memory, and the parsing benchmarks read it
// directly. The composing benchmarks first parse it into tasks outside the timed loop, so only the
// writing is measured. Each direction has two variants that differ in whether a task or an output
// string is reused.
const int kTasks = 10000;

// Lines shaped like real ones: a uuid, dates, tags, a project, sometimes a
// due date and annotations, and values that need escapes.
std::vector<std::string> makeLines() {
  std::vector<std::string> lines;
  lines.reserve(kTasks);
  for (int i = 0; i < kTasks; ++i) {
    Task task;
    char uuid[40];
    // The unsigned product wraps at 32 bits and scatters the leading digits: i = 1 gives 9e3779b1,
    // i = 2 gives 3c6ef362. The last group is i itself, which keeps every UUID distinct. The text
    // takes 36 characters and a terminator, within the 40 bytes.
    snprintf(uuid, sizeof uuid, "%08x-1c2d-4e5f-8a9b-%012d", i * 2654435761u, i);
    task.set("uuid", uuid);
    task.set("status", i % 10 ? "pending" : "waiting");
    task.set("entry", std::to_string(1300000000 + i * 37));
    task.set("description", "Task number " + std::to_string(i) +
                                (i % 3 ? " with a \"quoted\" word [and brackets]"
                                       : " plain text, of ordinary length"));
    task.set("project", i % 2 ? "Home.Garden" : "Work");
    task.set("tags", i % 4 ? "next,home" : "errand");
    if (i % 5 == 0) task.set("due", std::to_string(1310000000 + i * 60));
    if (i % 7 == 0) task.set("annotation_" + std::to_string(1300000500 + i), "note\tone");
    std::string line = task.composeF4();
    // composeF4 ends the line with a newline; it is dropped because the parsers here get one line
    // without its terminator.
    line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

const std::vector<std::string>& lines() {
  static const std::vector<std::string> all = makeLines();
  return all;
}

void BM_ParseTaskLines(benchmark::State& state) {
  const auto& input = lines();
  size_t bytes = 0;
  for (const auto& line : input) bytes += line.size();
  for (auto _ : state) {
    // The vector lives inside the loop, so building and destroying all the tasks counts towards
    // the time; reserving keeps regrowth out of it.
    std::vector<Task> tasks;
    tasks.reserve(input.size());
    for (const auto& line : input) tasks.emplace_back(line);
    benchmark::DoNotOptimize(tasks.data());
  }
  state.SetItemsProcessed(state.iterations() * input.size());
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ParseTaskLines)->Unit(benchmark::kMillisecond);

// A report's reading: every line into one task, which keeps its nodes.
void BM_ParseTaskLinesIntoOneTask(benchmark::State& state) {
  const auto& input = lines();
  Task task;
  for (auto _ : state) {
    for (const auto& line : input) {
      // The qualified name calls the parse of the base class Record directly, on a task that
      // outlives the rounds.
      task.Record::parse(line);
      benchmark::DoNotOptimize(task.size());
    }
  }
  state.SetItemsProcessed(state.iterations() * input.size());
}
BENCHMARK(BM_ParseTaskLinesIntoOneTask)->Unit(benchmark::kMillisecond);

void BM_ComposeTaskLines(benchmark::State& state) {
  std::vector<Task> tasks;
  for (const auto& line : lines()) tasks.emplace_back(line);
  for (auto _ : state) {
    // Starts empty in each round, so the growth of the string is part of the cost.
    std::string file;
    for (const auto& task : tasks) task.composeF4(file);
    benchmark::DoNotOptimize(file.data());
  }
  state.SetItemsProcessed(state.iterations() * tasks.size());
}
BENCHMARK(BM_ComposeTaskLines)->Unit(benchmark::kMillisecond);

void BM_ComposeTaskLinesOneByOne(benchmark::State& state) {
  std::vector<Task> tasks;
  for (const auto& line : lines()) tasks.emplace_back(line);
  for (auto _ : state) {
    size_t total = 0;
    // Each call returns a string of its own, and summing the sizes keeps the results in use.
    for (const auto& task : tasks) total += task.composeF4().size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * tasks.size());
}
BENCHMARK(BM_ComposeTaskLinesOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace
