// WalkLab as the content folder has it, loaded in this process with real Bullet and keyboard
// input driven by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/animation_system.h"
#include "engine/core/engine_internals.h"
#include "engine/device/desktop_device.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/walking.h"
#include "support/quiet_device.h"
#include "support/temp_folder.h"
#include "walking_fixture.h"

namespace bg::test {

class WalkLabTest : public ::testing::Test {
 protected:
  WalkLabTest() : source_(BG_SOURCE_DIR "/content") {
    RegisterWalkingTestTypes();
    engine.services().input = &input;
    engine.services().device = &device_;
    physics_ = std::make_unique<BulletPhysics>(engine);
    animation_ = std::make_unique<AnimationSystem>(engine, BG_SOURCE_DIR "/content/animations");
    EngineInternals::Of(engine).setSceneSource(&source_);
    std::string error;
    loaded_ = EngineInternals::Of(engine).LoadSceneNow("WalkLab", error);
    EXPECT_TRUE(loaded_) << error;
  }
  // The scene goes with the engine, after the device: nothing may log to it then.
  ~WalkLabTest() override { engine.services().device = nullptr; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.Tick(1.0f / 60);
      input.BeginFrame();
    }
  }

  Engine engine;
  InputState input;
  bool loaded_ = false;
  std::vector<std::string> log;  // the developer log: a clip or bone not found shows here

 private:
  TempFolder folder_;
  DesktopDevice device_{folder_.path(), QuietDevice(log)};
  std::unique_ptr<BulletPhysics> physics_;
  std::unique_ptr<AnimationSystem> animation_;
  JsonSceneSource source_;
};

}  // namespace bg::test
