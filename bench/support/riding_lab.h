// A scene of the content folder played headless in-process with real Bullet and keyboard input,
// the bicycle pedalling a circle (sprinting when asked) for as long as a benchmark wants.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "app/type_registry.h"
#include "bicycle/bicycle_controller.h"
#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"

namespace bg::bench {

struct RidingLab {
  static constexpr float kFrame = 1.0f / 60;

  Engine engine;
  InputState input;
  JsonSceneSource source{BG_SOURCE_DIR "/content"};
  std::unique_ptr<BulletPhysics> physics;
  BicycleController* bike = nullptr;

  // Five seconds into the ride: set off, the first contacts, up to speed.
  RidingLab(const char* scene, bool sprint) {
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
    if (!EngineInternals::Of(engine).LoadSceneNow(scene, error)) throw std::runtime_error(error);
    input.SetKey(Key::Up, true);
    input.SetKey(Key::Right, true);
    input.SetKey(Key::Shift, sprint);
    for (int i = 0; i < 300; ++i)
      Frame();
    bike = engine.scene().FindObjectOfType<BicycleController>();
    if (!bike) throw std::runtime_error(std::string(scene) + " has no bicycle");
  }
  void Frame() {
    input.BeginFrame();
    engine.Tick(kFrame);
  }
};

}  // namespace bg::bench
