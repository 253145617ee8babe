// One humanoid's animation per frame: 22 bones, a two-state machine held in a cross-fade, and a
// rig of two two-bone IKs, a multi-aim and two multi-parents (tests/animation/data). The rider's
// budget for animation plus rig is 20 us a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/animation/animation_system.h"
#include "engine/core/engine_internals.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/animation.h"
#include "platform/rigging.h"

namespace {

using namespace bg;

constexpr const char* kData = BG_SOURCE_DIR "/tests/animation/data";

struct Humanoid {
  Engine engine;
  AnimationSystem animation{engine, std::string(kData) + "/animations"};
  JsonSceneSource source{kData};
  Animator* animator = nullptr;
  Rig* rig = nullptr;

  Humanoid() {
    RegisterAnimationTypes(ComponentRegistry::Get());
    EngineInternals::Of(engine).setSceneSource(&source);
    std::string error;
    Scene& scene = EngineInternals::Of(engine).NewEmptyScene();
    const Template* t = source.LoadTemplate("humanoid", error);
    if (!t) throw std::runtime_error(error);
    Object* root = engine.Instantiate(*t);
    (void)scene;
    animator = root->GetComponent<Animator>();
    rig = root->Find("Rig")->GetComponent<Rig>();
    engine.Tick(1.0f / 60);
    // A fade that never ends: every frame blends two sampled clips.
    animator->SetFloat("Speed", 1);
    animator->CrossFade("Ride", 1e6f);
  }
  ~Humanoid() { EngineInternals::Of(engine).Shutdown(); }
};

void BM_HumanoidAnimationAndRig(benchmark::State& state) {
  Humanoid h;
  for (auto _ : state) {
    h.animator->SetFloat("Speed", 1.2f);
    h.animation.Animate(1.0f / 60);
  }
  if (!h.animator->isInTransition()) state.SkipWithError("the cross-fade ended");
}
BENCHMARK(BM_HumanoidAnimationAndRig);

void BM_HumanoidAnimatorOnly(benchmark::State& state) {
  Humanoid h;
  for (auto _ : state)
    h.animator->Evaluate(1.0f / 60);
}
BENCHMARK(BM_HumanoidAnimatorOnly);

void BM_HumanoidRigOnly(benchmark::State& state) {
  Humanoid h;
  for (auto _ : state)
    h.rig->Evaluate();
}
BENCHMARK(BM_HumanoidRigOnly);

// The whole engine frame around it (no physics, no other components), for the phase's overhead.
void BM_HumanoidEngineFrame(benchmark::State& state) {
  Humanoid h;
  for (auto _ : state)
    h.engine.Tick(1.0f / 60);
}
BENCHMARK(BM_HumanoidEngineFrame);

}  // namespace

BENCHMARK_MAIN();
