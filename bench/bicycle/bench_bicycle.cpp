// A riding frame of BikeLab headless, and one physics step of BicycleController, with the heap
// allocations each makes (global new is counted).
#include <benchmark/benchmark.h>

#include "app/type_registry.h"
#include "bicycle/bicycle_controller.h"
#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

constexpr float kFrame = 1.0f / 60;

// BikeLab with the bicycle pedalling a circle (sprinting: the sprint-cram pulse routine starts
// every step), so that it rides for as long as the benchmark wants.
struct RidingLab {
  Engine engine;
  InputState input;
  JsonSceneSource source{BG_SOURCE_DIR "/content"};
  std::unique_ptr<BulletPhysics> physics;
  BicycleController* bike = nullptr;

  explicit RidingLab(bool sprint) {
    // Every type the game knows: the bicycle template holds rider and camera parts too.
    static const bool registered = [] {
      RegisterAllTypes();
      return true;
    }();
    (void)registered;
    engine.services().input = &input;
    physics = std::make_unique<BulletPhysics>(engine);
    EngineInternals::Of(engine).setSceneSource(&source);
    std::string error;
    if (!EngineInternals::Of(engine).LoadSceneNow("BikeLab", error))
      throw std::runtime_error(error);
    input.SetKey(Key::Up, true);
    input.SetKey(Key::Right, true);
    input.SetKey(Key::Shift, sprint);
    for (int i = 0; i < 300; ++i)
      Frame();
    bike = engine.scene().FindObjectOfType<BicycleController>();
  }
  void Frame() {
    input.BeginFrame();
    engine.Tick(kFrame);
  }
};

void BM_RidingFrame(benchmark::State& state) {
  RidingLab lab(true);
  bg::test::AllocationCounter::Start();
  for (auto _ : state)
    lab.Frame();
  const long allocations = bg::test::AllocationCounter::Stop();
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["speed"] = lab.bike->rb->velocity().Length();
}
BENCHMARK(BM_RidingFrame)->Unit(benchmark::kMicrosecond);

// Without sprint, so that no pulse routine starts: driven outside the frame loop, started
// routines would never end (the frame benchmark covers them).
void BM_DriveStep(benchmark::State& state) {
  RidingLab lab(false);
  bg::test::AllocationCounter::Start();
  for (auto _ : state)
    lab.bike->OnPhysicsStep();
  const long allocations = bg::test::AllocationCounter::Stop();
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DriveStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg

BENCHMARK_MAIN();
