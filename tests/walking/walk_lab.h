// WalkLab as the content folder has it, loaded in this process with real Bullet and keyboard
// input driven by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/walking.h"
#include "touch_input/register_touch_input_types.h"

namespace bg::test {

class WalkLabTest : public ::testing::Test {
 protected:
  WalkLabTest() : source_(BG_SOURCE_DIR "/content") {
    static const bool registered = [] {
      ComponentRegistry& components = ComponentRegistry::Get();
      AssetRegistry& assets = AssetRegistry::Get();
      RegisterPhysicsTypes(components, assets);
      RegisterRenderTypes(components, assets);
      RegisterUiTypes(components, assets);
      RegisterTouchInputTypes(components);
      RegisterWalkingTypes(components);
      return true;
    }();
    (void)registered;
    engine.services().input = &input;
    physics_ = std::make_unique<BulletPhysics>(engine);
    EngineInternals::Of(engine).setSceneSource(&source_);
    std::string error;
    loaded_ = EngineInternals::Of(engine).LoadSceneNow("WalkLab", error);
    EXPECT_TRUE(loaded_) << error;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.Tick(1.0f / 60);
      input.BeginFrame();
    }
  }

  Engine engine;
  InputState input;
  bool loaded_ = false;

 private:
  std::unique_ptr<BulletPhysics> physics_;
  JsonSceneSource source_;
};

}  // namespace bg::test
