#include <gtest/gtest.h>

#include <algorithm>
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
namespace {

// WalkLab as the content folder has it, loaded in this process with real Bullet.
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

TEST_F(WalkLabTest, TheWalkerKeepsTheSceneContract) {
  ASSERT_TRUE(loaded_);
  Object* player = engine.scene().FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->GetComponent<WalkingCharacter>(), nullptr);
  Object* mark = player->Find("skeleton/Hips/Spine/Spine1/Spine2/Neck/Head/Head_end/mark");
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->activeSelf());  // shown by the tutorial only
  EXPECT_GT(mark->position().y, 1.8f);

  Frames(10);
  auto* walker = player->GetComponent<WalkingCharacter>();
  EXPECT_TRUE(walker->IsGrounded());
  EXPECT_NEAR(player->position().y, 0, 0.005f);
  EXPECT_NEAR(player->eulerAngles().y, 0, 1e-3f);  // facing +z
  auto* camera = engine.scene().FindObjectOfType<OrbitCamera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->target, player);
  // Behind the character, above its head, looking at it.
  const Vec3 view = camera->object().position() - player->position();
  EXPECT_LT(view.z, -2);
  EXPECT_GT(view.y, 1.8f);
}

TEST_F(WalkLabTest, RunsUpTheKickerAndOverIt) {
  ASSERT_TRUE(loaded_);
  auto* walker = engine.scene().FindObjectOfType<WalkingCharacter>();
  input.SetKey(Key::W, true);
  float top = 0;
  for (int i = 0; i < 60 * 7; ++i) {
    Frames(1);
    top = std::max(top, walker->object().position().y);
  }
  EXPECT_NEAR(top, 1.5f, 0.05f);
  EXPECT_GT(walker->object().position().z, 23);
  EXPECT_TRUE(walker->IsGrounded());
}

}  // namespace
}  // namespace bg::test
