// What telling tricks costs per physics step: the trick tracker's step on a bicycle riding
// circles in BikeLab and in the park (ParkLab: the ride scene's ground, with its height field and
// colliders, under the two tyre rays), and the detector alone on a synthetic ride of jumps,
// spins and landings. Heap allocations per step are counted (global new).
//
// And what riding earns: five minutes of the ride scene played by a rider who knows the park
// (ParkRider), with the tricks, combos, score and money it came to. BG_PARK_SEED picks the
// rider's choices (default 1), BG_PARK_MINUTES the length (default 5), BG_PARK_LOG=1 prints each
// trick and combo, and BG_PARK_ARGS adds arguments for the game program, split at spaces
// ("--trace t.jsonl --watch TrickTracker.lastTrick --screenshot hud.png@120").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game.h"
#include "bench/progression/park_rider.h"
#include "bench/support/env.h"
#include "bench/support/riding_lab.h"
#include "bicycle/bicycle_controller.h"
#include "engine/core/engine_hook.h"
#include "engine/core/engine_internals.h"
#include "progression/trick_detector.h"
#include "progression/trick_tracker.h"
#include "rider/player_mode.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

using bench::EnvNumber;
using bench::EnvWords;
using bench::RidingLab;

template <class Step>
void CountAllocations(benchmark::State& state, Step step) {
  bg::test::AllocationCounter::Start();
  for (auto _ : state)
    step();
  const long allocations = bg::test::AllocationCounter::Stop();
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Driven outside the frame loop: each call reads the same riding pose, with both tyre rays.
void BM_TrickTrackerStep(benchmark::State& state, const char* scene) {
  RidingLab riding(scene, false);
  TrickTracker* tricks = riding.bike->GetComponent<TrickTracker>();
  if (!tricks) {
    state.SkipWithError("the bicycle has no TrickTracker");
    return;
  }
  CountAllocations(state, [&] { tricks->OnPhysicsStep(); });
  const BicycleController* bike = riding.bike;
  state.counters["riding"] = bike && bike->isActiveAndEnabled() ? 1 : 0;
  state.counters["speed"] = bike && bike->rb ? bike->rb->velocity().Length() : 0;
}
BENCHMARK_CAPTURE(BM_TrickTrackerStep, BikeLab, "BikeLab")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TrickTrackerStep, ParkLab, "ParkLab")->Unit(benchmark::kMicrosecond);

// The detection alone, over a looped ride: 1 s rolling, 0.9 s in the air spinning and flipping,
// a landing that settles.
void BM_DetectorStep(benchmark::State& state) {
  TrickDetection rules;
  TrickDetector detector(&rules);
  MotionSample s;
  s.velocity = {0, 0, 8};
  int step = 0;
  CountAllocations(state, [&] {
    const int phase = step % 95;
    const bool air = phase >= 50 && phase < 95;
    s.time += 0.02;
    s.position.z += 0.16f;
    if (air) s.rotation = Quat::AngleAxis(7, Vec3::Up()) * s.rotation;
    s.frontGap = s.rearGap = air ? TrickDetector::kFar : 0;
    s.clearance = air ? 1.0f : 0.0f;
    benchmark::DoNotOptimize(detector.Step(s));
    ++step;
  });
}
BENCHMARK(BM_DetectorStep)->Unit(benchmark::kNanosecond);

// Follows the tracker of the bicycle in play and keeps what the ride came to.
class RideTally final : public EngineHook, public TrickListener {
 public:
  RideTally(Engine& engine, bool log) : engine_(engine), log_(log) {
    EngineInternals::Of(engine_).AddHook(this);
  }
  ~RideTally() override {
    subscription_.Follow(nullptr);
    EngineInternals::Of(engine_).RemoveHook(this);
  }
  void EndFrame() override {
    if (!engine_.hasScene()) return;
    subscription_.Follow(TrickTracker::InPlay(engine_.scene(), PlayerMode::Of(engine_.scene())));
    const TrickTracker* tracker = subscription_.tracker();
    if (!tracker) return;
    score = tracker->rideScore;
    money = tracker->moneyEarned;
    diamonds = tracker->diamondsEarned;
    best = tracker->bestCombo;
  }
  void SceneUnloading(Scene&) override { subscription_.Follow(nullptr); }
  void OnTrickLanded(const TrickEvent& e) override {
    (e.landing == Landing::Bail ? bails : landed) += 1;
    if (log_) {
      std::fprintf(stderr, "%7.2f s  %-24.*s %5d  %s\n", engine_.time().time(),
                   static_cast<int>(e.name.size()), e.name.data(), e.points,
                   TrickTracker::LandingName(e.landing));
    }
  }
  void OnComboEnded(const ComboEvent& e) override {
    (e.lost ? lost : combos) += 1;
    if (!e.lost) longest = std::max(longest, e.tricks);
    if (log_) {
      std::fprintf(stderr, "%7.2f s  combo of %d: %d x%d = %d, %d money%s\n", engine_.time().time(),
                   e.tricks, e.points, e.multiplier, e.total, e.money, e.lost ? " (lost)" : "");
    }
  }

  int landed = 0, bails = 0, combos = 0, lost = 0, longest = 0;
  int score = 0, money = 0, diamonds = 0, best = 0;

 private:
  Engine& engine_;
  bool log_;
  TrickSubscription subscription_{*this};
};

void BM_FiveMinutesInThePark(benchmark::State& state) {
  const double minutes = EnvNumber("BG_PARK_MINUTES", 5);
  char scratch[] = "/tmp/bg-park-XXXXXX";
  if (!mkdtemp(scratch)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string input = std::string(scratch) + "/input.json";
  std::ofstream(input) << R"([{"t": 1.5, "click": "MountButton"}])";
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "Ride",
                                   "--seconds",
                                   std::to_string(minutes * 60),
                                   "--input",
                                   input,
                                   "--data-dir",
                                   std::string(scratch) + "/data",
                                   "--content",
                                   BG_SOURCE_DIR "/content"};
  for (const std::string& word : EnvWords("BG_PARK_ARGS"))
    args.push_back(word);
  Options options;
  std::string error;
  if (!ParseCommandLine(args, options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    Game game(options);
    ParkRider rider(game.engine(), static_cast<uint32_t>(EnvNumber("BG_PARK_SEED", 1)));
    game.SetLiveInput(&rider);
    RideTally tally(game.engine(), EnvNumber("BG_PARK_LOG", 0) != 0);
    if (game.Run() != 0) state.SkipWithError("the run failed");
    state.counters["laps"] = rider.laps();
    state.counters["resets"] = rider.resets();
    state.counters["tricks"] = tally.landed;
    state.counters["bails"] = tally.bails;
    state.counters["combos"] = tally.combos;
    state.counters["combos_lost"] = tally.lost;
    state.counters["longest_combo"] = tally.longest;
    state.counters["score"] = tally.score;
    state.counters["money"] = tally.money;
    state.counters["diamonds"] = tally.diamonds;
    const double perMinute = tally.money / minutes;
    state.counters["money_per_min"] = perMinute;
    // The shop's prices (content/scenes/Menu.json): the cheapest skin 100, the dearest 1000.
    state.counters["min_to_cheapest_skin"] = perMinute > 0 ? 100 / perMinute : 0;
    state.counters["min_to_dearest_skin"] = perMinute > 0 ? 1000 / perMinute : 0;
  }
}
BENCHMARK(BM_FiveMinutesInThePark)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bg

BENCHMARK_MAIN();
