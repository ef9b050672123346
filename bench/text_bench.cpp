// The text helpers run for every cell of every report; these cases grow the
// input so that anything worse than linear shows as a steeper curve.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text.h"

namespace {

// Whole copies of the 56-byte sample are appended, then cut to exactly `bytes`: 64 takes two
// copies (112) and ends in "lorem ip". The sample's trailing blank keeps the copies' words apart.
std::string words(std::size_t bytes) {
  static const std::string sample = "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
  std::string text;
  while (text.size() < bytes) text += sample;
  text.resize(bytes);
  return text;
}

void BM_WrapText(benchmark::State& state) {
  const std::string text = words(state.range(0));
  for (auto _ : state) {
    // Made anew in each pass, so growing and freeing the vector is part of the time.
    std::vector<std::string> lines;
    wrapText(lines, text, 40);
    benchmark::DoNotOptimize(lines.data());
  }
  // With linear work the bytes per second stay roughly level from size to size; a falling rate
  // shows worse growth.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WrapText)->Range(64, 1 << 20);

// One long word: every line is cut with a "-".
void BM_WrapTextUnbroken(benchmark::State& state) {
  const std::string text(state.range(0), 'x');
  for (auto _ : state) {
    std::vector<std::string> lines;
    wrapText(lines, text, 40);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WrapTextUnbroken)->Range(64, 1 << 20);

void BM_SplitJoin(benchmark::State& state) {
  const std::string text = words(state.range(0));
  // Both outlive the passes, so later ones can reuse their storage, unlike the vector in
  // BM_WrapText.
  std::vector<std::string> pieces;
  std::string joined;
  for (auto _ : state) {
    split(pieces, text, ' ');
    join(joined, " ", pieces);
    benchmark::DoNotOptimize(joined.data());
  }
  // The input counts once per pass, so the rate is for split and join together.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitJoin)->Range(64, 1 << 20);

void BM_Commify(benchmark::State& state) {
  const std::string digits(state.range(0), '7');
  for (auto _ : state) benchmark::DoNotOptimize(commify(digits));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Commify)->Range(8, 1 << 20);

void BM_FindInsensitive(benchmark::State& state) {
  // The sample has no "needle", so the only match is at the very end and differs in case: the
  // search must cross the whole text.
  const std::string text = words(state.range(0)) + "NEEDLE";
  for (auto _ : state) benchmark::DoNotOptimize(find(text, "needle", false));
  // Leaves out the six bytes of the match: 70 are searched at size 64.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindInsensitive)->Range(64, 1 << 20);

}  // namespace
