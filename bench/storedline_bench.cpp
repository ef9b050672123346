// Reading stored lines without the parser, as every command that names or
// adds tasks does for each pending line: both readers, on lines of the
// lengths and tokens of a user's tasks.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "benchutil.h"
#include "storedline.h"

namespace {

// Stored lines of generated tasks with a project, a priority, tags, dates
// and now and then an annotation.
std::vector<std::string> storedLines(int count) {
  const std::string text = composeTasks(count, [](int i) {
    Task task = generatedTask(i);
    task.set("project", i % 2 ? "home" : "work.offsite");
    if (i % 3 == 0) task.set("priority", "H");
    if (i % 4 == 0) task.set("tags", "phone,later");
    if (i % 5 == 0) task.set("due", "1798761600");
    if (i % 7 == 0) task.set("annotation_1300000000", "Called them twice, no answer yet");
    return task;
  });
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

template <bool (*Read)(std::string_view, LineFacts&)>
void BM_ReadPlainLines(benchmark::State& state) {
  const std::vector<std::string> lines = storedLines(10000);
  std::size_t bytes = 0;
  for (const auto& line : lines) bytes += line.size();
  for (auto _ : state) {
    for (const auto& line : lines) {
      LineFacts facts;
      benchmark::DoNotOptimize(Read(line, facts));
      benchmark::DoNotOptimize(facts);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK_TEMPLATE(BM_ReadPlainLines, readPlainLineByTokens)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReadPlainLines, readPlainLineByBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace
