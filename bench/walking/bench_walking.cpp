// One frame of WalkLab with the walking character moving: its capsule sweeps (a slide, a step
// try and the ground probe), the orbit camera's sweep, the walker's animation and the physics
// step. Against the wall every sweep of the slide meets something.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/animation/animation_system.h"
#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/walking.h"
#include "touch_input/register_touch_input_types.h"

namespace {

using namespace bg;

struct WalkLab {
  Engine engine;
  InputState input;
  JsonSceneSource source{BG_SOURCE_DIR "/content"};
  std::unique_ptr<BulletPhysics> physics;
  std::unique_ptr<AnimationSystem> animation;
  WalkingCharacter* walker = nullptr;

  WalkLab() {
    ComponentRegistry& components = ComponentRegistry::Get();
    AssetRegistry& assets = AssetRegistry::Get();
    RegisterPhysicsTypes(components, assets);
    RegisterRenderTypes(components, assets);
    RegisterUiTypes(components, assets);
    RegisterTouchInputTypes(components);
    RegisterWalkingTypes(components);
    RegisterAnimationTypes(components);
    engine.services().input = &input;
    physics = std::make_unique<BulletPhysics>(engine);
    animation = std::make_unique<AnimationSystem>(engine, BG_SOURCE_DIR "/content/animations");
    EngineInternals::Of(engine).setSceneSource(&source);
    std::string error;
    if (!EngineInternals::Of(engine).LoadSceneNow("WalkLab", error))
      throw std::runtime_error(error);
    engine.Tick(1.0f / 60);
    walker = engine.scene().FindObjectOfType<WalkingCharacter>();
    input.SetKey(Key::W, true);
  }
  void Place(Vec3 feet) { walker->object().setPosition(feet); }
};

// The same frame with the character standing still: what the scene costs without the walk.
void BM_WalkLabFrameStanding(benchmark::State& state) {
  WalkLab lab;
  lab.input.SetKey(Key::W, false);
  for (auto _ : state)
    lab.engine.Tick(1.0f / 60);
}
BENCHMARK(BM_WalkLabFrameStanding);

void BM_WalkLabFrameRunningOnFlatGround(benchmark::State& state) {
  WalkLab lab;
  int frames = 0;
  for (auto _ : state) {
    // Back to the start before running off the ground.
    if (frames++ % 600 == 0) lab.Place({-60, 0, -60});
    lab.engine.Tick(1.0f / 60);
  }
}
BENCHMARK(BM_WalkLabFrameRunningOnFlatGround);

void BM_WalkLabFramePushingIntoTheWall(benchmark::State& state) {
  WalkLab lab;
  lab.Place({-16, 0, 5});  // the wall's face is at z = 7.75, straight ahead
  for (int i = 0; i < 120; ++i)
    lab.engine.Tick(1.0f / 60);
  if (lab.walker->object().position().z < 7) state.SkipWithError("never reached the wall");
  for (auto _ : state)
    lab.engine.Tick(1.0f / 60);
}
BENCHMARK(BM_WalkLabFramePushingIntoTheWall);

}  // namespace

BENCHMARK_MAIN();
