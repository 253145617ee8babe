/*
 * Checks which camera CameraList::Drawn picks from a scene, and that a rendered frame shows the
 * same one. Among enabled cameras on active objects the greatest depth wins, equal depths go to
 * the one enabled earliest, and null means none qualifies. The first three tests ask the list
 * directly as cameras are switched, re-ranked or destroyed; the last goes through the renderer and
 * reads a pixel back.
 */
#include <gtest/gtest.h>

#include "engine/core/engine_internals.h"
#include "engine/render/camera_list.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "render_fixture.h"

namespace bg {
namespace {

struct CameraListFixture : ::testing::Test {
  Engine engine;
  void SetUp() override { EngineInternals::Of(engine).NewEmptyScene("Cameras"); }
  Camera* Make(const char* name, float depth = 0) {
    auto* c = engine.scene().CreateObject(name)->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }
  const Camera* Drawn() const { return CameraList::Drawn(engine.scene()); }
};

TEST_F(CameraListFixture, EnablingDisablingAndActivationSwitchTheDrawnCamera) {
  EXPECT_EQ(Drawn(), nullptr);
  Camera* a = Make("A");
  Camera* b = Make("B");
  EXPECT_EQ(Drawn(), a) << "of equal depths, the first enabled";
  a->SetEnabled(false);
  EXPECT_EQ(Drawn(), b);
  a->SetEnabled(true);
  EXPECT_EQ(Drawn(), b) << "re-enabled, A now ranks behind B";
  b->object().SetActive(false);
  EXPECT_EQ(Drawn(), a) << "a camera on an inactive object never draws";
  a->SetEnabled(false);
  EXPECT_EQ(Drawn(), nullptr);
  b->object().SetActive(true);
  EXPECT_EQ(Drawn(), b);
}

TEST_F(CameraListFixture, HighestDepthDrawsAndDepthChangesCountAtOnce) {
  Camera* low = Make("Low", -1);
  Camera* high = Make("High", 2);
  Camera* mid = Make("Mid", 1);
  EXPECT_EQ(Drawn(), high);
  // Depth is a plain field, so nothing announces this write: Drawn has to compare current values.
  // High falls from 2 to 0, below Mid's 1 but still above Low's -1.
  high->depth = 0;
  EXPECT_EQ(Drawn(), mid);
  mid->SetEnabled(false);
  high->SetEnabled(false);
  EXPECT_EQ(Drawn(), low);
}

TEST_F(CameraListFixture, DestroyedCamerasAndOtherScenesCamerasNeverDraw) {
  Camera* a = Make("A", 5);
  Camera* b = Make("B", 1);
  Camera* c = Make("C");
  engine.Destroy(a);  // the component
  // The tick comes between Destroy and the check, so removal need not be immediate.
  engine.Tick(0.02f);
  EXPECT_EQ(Drawn(), b);
  engine.Destroy(&b->object());
  engine.Tick(0.02f);
  EXPECT_EQ(Drawn(), c);

  Engine other;
  EngineInternals::Of(other).NewEmptyScene("Other");
  // Depth 10 beats C's 0, so a list shared between scenes would return this camera.
  other.scene().CreateObject("Elsewhere")->AddComponent<Camera>()->depth = 10;
  EXPECT_EQ(Drawn(), c);
  EngineInternals::Of(engine).NewEmptyScene("Next");
  EXPECT_EQ(Drawn(), nullptr) << "the old scene's cameras went with it";
}

using test::RenderFixture;

TEST_F(RenderFixture, TheDrawnCameraIsTheOneTheFrameShows) {
  auto solid = [&](const char* name, Color color, float depth) {
    Object* o = engine_.scene().CreateObject(name);
    auto* c = o->AddComponent<Camera>();
    c->clear = CameraClear::SolidColor;
    c->backgroundColor = color;
    c->depth = depth;
    return c;
  };
  solid("Red", {1, 0, 0, 1}, 0);
  Camera* green = solid("Green", {0, 1, 0, 1}, 1);
  // The scene has no meshes, so a top-row pixel holds only the drawn camera's background.
  EXPECT_EQ(Shoot("green.png").At(test::kWidth / 2, 0).g, 255);
  green->SetEnabled(false);
  const test::Rgb red = Shoot("red.png").At(test::kWidth / 2, 0);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
}

}  // namespace
}  // namespace bg
