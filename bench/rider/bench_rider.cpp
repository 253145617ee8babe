// The rider's cost: one rider's animation and rig per frame (its components' frame steps, its two
// animators and its rig), a whole riding frame of BikeLab with the rider, and a crashed frame
// with the posed ragdoll; with the heap allocations each makes (global new is counted).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "app/type_registry.h"
#include "bicycle/bicycle_controller.h"
#include "engine/animation/animation_system.h"
#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/animation.h"
#include "platform/rigging.h"
#include "rider/bicycle_status.h"
#include "rider/cyclist_anim_controller.h"
#include "rider/procedural_ik_handler.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

constexpr float kFrame = 1.0f / 60;

// BikeLab with the bicycle pedalling a circle, the rider in its pedalling state.
struct RiderLab {
  Engine engine;
  InputState input;
  JsonSceneSource source{BG_SOURCE_DIR "/content"};
  std::unique_ptr<BulletPhysics> physics;
  std::unique_ptr<AnimationSystem> animation;
  Object* rider = nullptr;
  Animator* riderAnimator = nullptr;
  Animator* poseAnimator = nullptr;
  Rig* rig = nullptr;
  BicycleStatus* status = nullptr;

  RiderLab() {
    static const bool registered = [] {
      RegisterAllTypes();
      return true;
    }();
    (void)registered;
    engine.services().input = &input;
    physics = std::make_unique<BulletPhysics>(engine);
    animation = std::make_unique<AnimationSystem>(engine, BG_SOURCE_DIR "/content/animations");
    EngineInternals::Of(engine).setSceneSource(&source);
    std::string error;
    if (!EngineInternals::Of(engine).LoadSceneNow("BikeLab", error))
      throw std::runtime_error(error);
    input.SetKey(Key::Up, true);
    input.SetKey(Key::Right, true);
    for (int i = 0; i < 300; ++i)
      Frame();
    Scene& scene = engine.scene();
    rider = scene.FindByPath("Bike/Rider");
    riderAnimator = rider->GetComponent<Animator>();
    poseAnimator = scene.FindByPath("Bike/RagdollPose")->GetComponent<Animator>();
    rig = scene.FindByPath("Bike/Rider/RiderRig")->GetComponent<Rig>();
    status = scene.FindObjectOfType<BicycleStatus>();
  }
  void Frame() {
    input.BeginFrame();
    engine.Tick(kFrame);
  }
};

void CountAllocations(benchmark::State& state, long allocations) {
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// What one rider adds to a frame, driven outside the frame loop on a riding pose.
void BM_RiderAnimationAndRig(benchmark::State& state) {
  RiderLab lab;
  auto* controller = lab.rider->GetComponent<CyclistAnimController>();
  auto* ik = lab.rider->GetComponent<ProceduralIKHandler>();
  test::AllocationCounter::Start();
  for (auto _ : state) {
    controller->OnFrame();
    ik->OnFrame();
    lab.riderAnimator->Evaluate(kFrame);
    lab.poseAnimator->Evaluate(kFrame);
    lab.rig->Evaluate();
  }
  CountAllocations(state, test::AllocationCounter::Stop());
  state.counters["rigWeight"] = lab.rig->weight();
}
BENCHMARK(BM_RiderAnimationAndRig)->Unit(benchmark::kMicrosecond);

// Argument 0: the rider and its pose skeleton switched off, for the difference they make.
void BM_RidingFrame(benchmark::State& state) {
  RiderLab lab;
  if (state.range(0) == 0) {
    lab.rider->SetActive(false);
    lab.poseAnimator->object().SetActive(false);
  }
  test::AllocationCounter::Start();
  for (auto _ : state)
    lab.Frame();
  CountAllocations(state, test::AllocationCounter::Stop());
}
BENCHMARK(BM_RidingFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Frames while the ragdoll tumbles; each crash ends after two seconds and a new one is started
// outside the timing (creating the ragdoll is not a steady frame).
void BM_CrashedFrame(benchmark::State& state) {
  RiderLab lab;
  long allocations = 0;
  for (auto _ : state) {
    if (!lab.status->instantiatedRagdoll) {
      state.PauseTiming();
      const long before = test::AllocationCounter::Stop();
      lab.status->dislodged = true;
      lab.Frame();  // the ragdoll is made
      lab.Frame();  // its joints start and copy the pose
      allocations += before;
      state.ResumeTiming();
      test::AllocationCounter::Start();
    }
    lab.Frame();
  }
  allocations += test::AllocationCounter::Stop();
  CountAllocations(state, allocations);
}
BENCHMARK(BM_CrashedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg

BENCHMARK_MAIN();
