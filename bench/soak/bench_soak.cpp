// The soak of tests/soak for as long as asked: BG_SOAK_MINUTES of game time (default 10) per
// seed, BG_SOAK_SEEDS seeds (default 1) from BG_SOAK_SEED on, in touch mode if BG_SOAK_TOUCH=1.
// Reports game seconds per wall second and fails (exit 1) on the first problem the checks find.
// To look into a failure: BG_SOAK_LOG=1 prints each move with its game time, and BG_SOAK_ARGS
// adds arguments for the game program, split at spaces ("--trace t.jsonl --watch ...").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/env.h"
#include "soak/bot/soak_run.h"

namespace {

using bg::bench::EnvNumber;
using bg::bench::EnvWords;

bool gFailed = false;

void BM_Soak(benchmark::State& state) {
  const double minutes = EnvNumber("BG_SOAK_MINUTES", 10);
  const auto firstSeed = uint64_t(EnvNumber("BG_SOAK_SEED", 1));
  const int seeds = int(EnvNumber("BG_SOAK_SEEDS", 1));
  double game = 0, wall = 0;
  long frames = 0;
  float stretch = 0;
  double growth = 0;
  for (auto _ : state) {
    for (int i = 0; i < seeds; ++i) {
      char pattern[] = "/tmp/bg-soak-XXXXXX";
      if (!mkdtemp(pattern)) state.SkipWithError("no scratch folder");
      bg::soak::SoakOptions o;
      o.content = BG_SOURCE_DIR "/content";
      o.seconds = minutes * 60;
      o.seed = firstSeed + uint64_t(i);
      o.folder = pattern;
      o.touch = EnvNumber("BG_SOAK_TOUCH", 0) != 0;
      o.logMoves = EnvNumber("BG_SOAK_LOG", 0) != 0;
      o.extraArguments = EnvWords("BG_SOAK_ARGS");
      const bg::soak::SoakResult r = bg::soak::RunSoak(o);
      std::error_code ignored;
      std::filesystem::remove_all(pattern, ignored);
      std::fprintf(stderr, "seed %llu: %s\n", static_cast<unsigned long long>(o.seed),
                   r.summary.c_str());
      game += o.seconds;
      wall += r.wallSeconds;
      frames += r.frames;
      stretch = std::max(stretch, r.largestStretch);
      growth = std::max(growth, r.memoryGrowthMb);
      if (r.exitCode != 0 || !r.failures.empty()) {
        gFailed = true;
        std::fprintf(stderr, "soak of %s, seed %llu failed (exit %d):\n", r.scene.c_str(),
                     static_cast<unsigned long long>(o.seed), r.exitCode);
        for (const std::string& f : r.failures)
          std::fprintf(stderr, "  %s\n", f.c_str());
      }
    }
  }
  state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
  state.counters["frames"] = double(frames);
  state.counters["largest_stretch_m"] = stretch;
  state.counters["memory_growth_MB"] = growth;
}
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return gFailed ? 1 : 0;
}
