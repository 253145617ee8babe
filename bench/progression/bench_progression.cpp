// What telling tricks costs per physics step: the trick tracker's step on a bicycle riding
// circles in BikeLab and in the park (ParkLab: the ride scene's ground, with its height field and
// colliders, under the two tyre rays), and the detector alone on a synthetic ride of jumps,
// spins and landings. Heap allocations per step are counted (global new).
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/type_registry.h"
#include "bicycle/bicycle_controller.h"
#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"
#include "progression/trick_detector.h"
#include "progression/trick_tracker.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

constexpr float kFrame = 1.0f / 60;

// A scene with the bicycle pedalling a circle for as long as the benchmark wants.
struct RidingScene {
  Engine engine;
  InputState input;
  JsonSceneSource source{BG_SOURCE_DIR "/content"};
  std::unique_ptr<BulletPhysics> physics;
  TrickTracker* tricks = nullptr;

  explicit RidingScene(const char* scene) {
    static const bool registered = [] {
      RegisterAllTypes();
      return true;
    }();
    (void)registered;
    engine.services().input = &input;
    physics = std::make_unique<BulletPhysics>(engine);
    EngineInternals::Of(engine).setSceneSource(&source);
    std::string error;
    if (!EngineInternals::Of(engine).LoadSceneNow(scene, error)) throw std::runtime_error(error);
    input.SetKey(Key::Up, true);
    input.SetKey(Key::Right, true);
    for (int i = 0; i < 300; ++i) {
      input.BeginFrame();
      engine.Tick(kFrame);
    }
    tricks = engine.scene().FindObjectOfType<TrickTracker>();
    if (!tricks) throw std::runtime_error(std::string(scene) + " has no TrickTracker");
  }
};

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
  RidingScene riding(scene);
  CountAllocations(state, [&] { riding.tricks->OnPhysicsStep(); });
  const BicycleController* bike = riding.tricks->GetComponent<BicycleController>();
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

}  // namespace
}  // namespace bg

BENCHMARK_MAIN();
