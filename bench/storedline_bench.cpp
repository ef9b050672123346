// Reading stored lines without the parser, as every command that names or
// adds tasks does for each pending line: a whole text as one stream and one
// line after the other, on lines of the lengths and tokens of a user's tasks.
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

// A pending file of 10,000 tasks read as the scan reads it: as one stream,
// or one line after the other.
template <bool Stream>
void BM_ReadPlainLines(benchmark::State& state) {
  std::string text;
  for (const auto& line : storedLines(10000)) text += line + "\n";
  std::size_t lines = 0;
  auto take = [&](std::string_view, int, const LineFacts& facts) {
    benchmark::DoNotOptimize(facts);
    ++lines;
    return true;
  };
  for (auto _ : state) {
    if (Stream) {
      benchmark::DoNotOptimize(readPlainLines(text, take));
    } else {
      benchmark::DoNotOptimize(readPlainLinesOneByOne(
          text,
          [](void* context, std::string_view line, int lineNumber, const LineFacts& facts) {
            return (*static_cast<decltype(take)*>(context))(line, lineNumber, facts);
          },
          &take));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(lines));
}
BENCHMARK_TEMPLATE(BM_ReadPlainLines, false)->Name("BM_ReadPlainLinesOneByOne")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReadPlainLines, true)->Name("BM_ReadPlainLinesAsAStream")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
