// Every command starts by parsing the built-in default text and the rc file;
// these cases time that step, the defaults alone and under a growing rc file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Config.h"
#include "File.h"

namespace {

void BM_ParseDefaults(benchmark::State& state) {
  for (auto _ : state) {
    Config config;
    config.setDefaults();
    benchmark::DoNotOptimize(config.size());
  }
  state.SetBytesProcessed(state.iterations() * Config::defaults.size());
}
BENCHMARK(BM_ParseDefaults);

void BM_LoadRcFile(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < state.range(0); ++i)
    text += "user.setting." + std::to_string(i) + "=some value  # comment\n";
  char name[] = "/tmp/plovik-bench-rc-XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  if (fd < 0 || !File::write(name, text)) {
    state.SkipWithError("cannot write the rc file");
    return;
  }
  for (auto _ : state) {
    Config config;
    config.load(name);
    benchmark::DoNotOptimize(config.size());
  }
  File::remove(name);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadRcFile)->Range(8, 1 << 14)->Complexity();

}  // namespace
