// Dates are parsed and formatted once per cell when reports sort and show
// due dates, so these run once per task row.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Date.h"
#include "Duration.h"

namespace {

void fixZone() {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
}

void BM_ParseFormatted(benchmark::State& state) {
  fixZone();
  for (auto _ : state) benchmark::DoNotOptimize(Date("12/31/2014", "m/d/Y").toEpoch());
}
BENCHMARK(BM_ParseFormatted);

void BM_ParseEpoch(benchmark::State& state) {
  fixZone();
  for (auto _ : state) benchmark::DoNotOptimize(Date("1419980400", "m/d/Y").toEpoch());
}
BENCHMARK(BM_ParseEpoch);

void BM_ParseRelative(benchmark::State& state) {
  fixZone();
  for (auto _ : state) benchmark::DoNotOptimize(Date("tomorrow", "m/d/Y").toEpoch());
}
BENCHMARK(BM_ParseRelative);

void BM_Format(benchmark::State& state) {
  fixZone();
  Date d(12, 31, 2014, 9, 5, 7);
  for (auto _ : state) benchmark::DoNotOptimize(d.toString("Y-M-D H:N:S"));
}
BENCHMARK(BM_Format);

void BM_ParseDuration(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<time_t>(Duration("-2 wks")));
}
BENCHMARK(BM_ParseDuration);

}  // namespace
