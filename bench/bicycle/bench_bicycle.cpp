// A riding frame of BikeLab headless, and one physics step of BicycleController, with the heap
// allocations each makes (global new is counted).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "bicycle/bicycle_controller.h"
#include "bicycle/register_bicycle_types.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace {
std::size_t gAllocations = 0;
}  // namespace

// GCC takes the replaced pair for a mismatch of new and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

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
    static const bool registered = [] {
      RegisterPhysicsTypes(ComponentRegistry::Get(), AssetRegistry::Get());
      RegisterRenderTypes(ComponentRegistry::Get(), AssetRegistry::Get());
      RegisterUiTypes(ComponentRegistry::Get(), AssetRegistry::Get());
      RegisterBicycleTypes(ComponentRegistry::Get());
      return true;
    }();
    (void)registered;
    engine.services().input = &input;
    physics = std::make_unique<BulletPhysics>(engine);
    engine.setSceneSource(&source);
    std::string error;
    if (!engine.LoadSceneNow("BikeLab", error)) throw std::runtime_error(error);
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
  const std::size_t before = gAllocations;
  for (auto _ : state)
    lab.Frame();
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(gAllocations - before),
                                                      benchmark::Counter::kAvgIterations);
  state.counters["speed"] = lab.bike->rb->velocity().Length();
}
BENCHMARK(BM_RidingFrame)->Unit(benchmark::kMicrosecond);

// Without sprint, so that no pulse routine starts: driven outside the frame loop, started
// routines would never end (the frame benchmark covers them).
void BM_DriveStep(benchmark::State& state) {
  RidingLab lab(false);
  const std::size_t before = gAllocations;
  for (auto _ : state)
    lab.bike->OnPhysicsStep();
  state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(gAllocations - before),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DriveStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg

BENCHMARK_MAIN();
