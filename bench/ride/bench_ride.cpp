// The ride scene played by the game program in-process, headless, as `bikegame --headless` runs
// it: game seconds per wall second and heap allocations per frame, riding (pedalling a circle at
// a sprint), crashed (thrown off into the wall, the ragdoll lying there) and walking (WalkLab's
// character running a circle). Frames are counted once the run has settled (after 3 s, crashed
// after 8 s); start-up is left out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/command_line.h"
#include "app/game.h"
#include "engine/core/engine_hook.h"
#include "engine/core/engine_internals.h"
#include "platform/engine.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

using Clock = std::chrono::steady_clock;

// Wall time and allocations of the frames after `from` seconds of game time.
class FrameClock final : public EngineHook {
 public:
  FrameClock(Engine& engine, double from) : engine_(engine), from_(from) {
    EngineInternals::Of(engine_).AddHook(this);
  }
  ~FrameClock() override { EngineInternals::Of(engine_).RemoveHook(this); }
  void EndFrame() override {
    const double t = engine_.time().unscaledTime();
    if (t < from_) return;
    if (frames_ == 0) {
      start_ = Clock::now();
      startTime_ = t;
      test::AllocationCounter::Start();
    }
    ++frames_;
    last_ = Clock::now();
    lastTime_ = t;
    allocations_ = test::AllocationCounter::count();
  }
  double GameSecondsPerWallSecond() const {
    const double wall = std::chrono::duration<double>(last_ - start_).count();
    return wall > 0 ? (lastTime_ - startTime_) / wall : 0;
  }
  double AllocationsPerFrame() const {
    return frames_ > 1 ? double(allocations_) / double(frames_ - 1) : 0;
  }

 private:
  Engine& engine_;
  double from_;
  long frames_ = 0;
  long allocations_ = 0;
  Clock::time_point start_, last_;
  double startTime_ = 0, lastTime_ = 0;
};

std::string Scratch() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/bg-bench-ride-XXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return folder;
}

// BikeLab as it is, or with the bicycle 25 m short of its wall.
std::string Scene(bool crash) {
  if (!crash) return "BikeLab";
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/BikeLab.json");
  nlohmann::json scene = nlohmann::json::parse(in);
  for (nlohmann::json& entry : scene["objects"])
    if (entry.contains("template")) entry["position"] = {5, 0.33, 125};
  const std::string path = Scratch() + "/wall.json";
  std::ofstream(path) << scene.dump();
  return path;
}

void Play(benchmark::State& state, const std::string& scene, const char* script, double from) {
  const std::string input = Scratch() + "/input.json";
  std::ofstream(input) << script;
  double rate = 0, allocations = 0;
  for (auto _ : state) {
    Options options;
    std::string error;
    const bool parsed = ParseCommandLine({"--headless", "--scene", scene, "--seconds", "60",
                                          "--input", input, "--data-dir", Scratch() + "/data"},
                                         options, error);
    if (!parsed) {
      state.SkipWithError(error.c_str());
      return;
    }
    Game game(options);
    FrameClock clock(game.engine(), from);
    if (game.Run() != 0) state.SkipWithError("the run failed");
    test::AllocationCounter::Stop();
    rate = clock.GameSecondsPerWallSecond();
    allocations = clock.AllocationsPerFrame();
  }
  state.counters["game_s_per_wall_s"] = rate;
  state.counters["allocs_per_frame"] = allocations;
}

void BM_HeadlessRideRiding(benchmark::State& state) {
  Play(state, Scene(false), R"([{"t": 0.3, "key": "Up", "down": true},
                               {"t": 0.3, "key": "Right", "down": true},
                               {"t": 0.3, "key": "Shift", "down": true}])",
       3);
}
void BM_HeadlessRideCrashed(benchmark::State& state) {
  Play(state, Scene(true), R"([{"t": 0.3, "key": "Up", "down": true}])", 8);
}
// The walking character running a circle in WalkLab.
void BM_HeadlessWalking(benchmark::State& state) {
  Play(state, "WalkLab", R"([{"t": 0.3, "key": "W", "down": true},
                             {"t": 0.3, "key": "D", "down": true},
                             {"t": 0.3, "key": "Shift", "down": true}])",
       3);
}
BENCHMARK(BM_HeadlessRideRiding)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessRideCrashed)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessWalking)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bg

BENCHMARK_MAIN();
