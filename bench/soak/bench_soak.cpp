// The soak of tests/soak for as long as asked: BG_SOAK_MINUTES of game time (default 10) per
// seed, BG_SOAK_SEEDS seeds (default 1) from BG_SOAK_SEED on. Reports game seconds per wall
// second and fails (exit 1) on the first problem the checks find.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "soak/bot/soak_run.h"

namespace {

double EnvNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtod(v, nullptr) : fallback;
}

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
      const bg::soak::SoakResult r = bg::soak::RunSoak(o);
      std::string cleanup = std::string("rm -rf ") + pattern;
      if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", pattern);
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
