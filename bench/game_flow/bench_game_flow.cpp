// Reading the colour file: its lines parsed into the shared table, for files of many names.
// The cost grows with the number of names, not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "game_flow/color_persistence.h"

namespace bg {
namespace {

std::string ColourFile(int64_t names) {
  std::string text;
  for (int64_t i = 0; i < names; ++i)
    text += "paint" + std::to_string(i) + "#FF8800FF\r\n";
  return text;
}

void BM_ParseColorFile(benchmark::State& state) {
  const std::string text = ColourFile(state.range(0));
  int skipped = 0, first = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(ColorPersistence::ParseColorFile(text, skipped, first));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseColorFile)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace bg

BENCHMARK_MAIN();
