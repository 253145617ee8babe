/*
 * Checks that OnGui runs through the same numbered passes in every frame and that only the last
 * pass's label is kept, which the label's alpha, raised on each call, tells apart.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace bg::test {
namespace {

// Draws a fading label on every pass, as the controls tutorial does.
class FadingLabel : public Component {
 public:
  std::vector<int> passes;  // guiPass() of each OnGui call
  float alpha = 0;
  void OnGui() override {
    passes.push_back(engine().ui().guiPass());
    alpha += 0.1f;
    TextStyle style;
    style.alignment = TextAnchor::MiddleCenter;
    style.normalTextColor = {1, 1, 1, alpha};
    engine().ui().Label({125, 0, 550, 100}, "Press jump", style);
  }
};

TEST_F(UiFixture, EveryFrameMakesTheSameGuiPassesAndShowsTheDrawingPassOnly) {
  auto* label = engine.scene().CreateObject("Tutorial")->AddComponent<FadingLabel>();
  std::vector<int> expectedPasses;
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    for (int p = 0; p < Engine::kGuiPassesPerFrame; ++p)
      expectedPasses.push_back(p);
    EXPECT_EQ(label->passes, expectedPasses) << "frame " << frame;
    ASSERT_EQ(ui.labelCount(), 1u);
    // Alpha is never reset between frames: with two passes a frame, say, frame 0 would end at 0.2
    // and frame 1 at 0.4.
    const float lastPassAlpha = 0.1f * static_cast<float>(expectedPasses.size());
    EXPECT_NEAR(ui.label(0).style.normalTextColor.a, lastPassAlpha, 1e-5f);
    EXPECT_EQ(ui.label(0).text, "Press jump");
  }
  EXPECT_EQ(ui.guiPass(), -1);  // outside OnGui
  label->SetEnabled(false);
  // One frame without an OnGui call must drop the label the previous frame left.
  Frame();
  EXPECT_EQ(ui.labelCount(), 0u);
}

}  // namespace
}  // namespace bg::test
