#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"

namespace bg::test {
namespace {

// Screen 1600 x 1200 pixels over an 800 x 600 canvas: 2 pixels per canvas unit, so a mix-up of
// pixels and canvas units or of the y direction shows.
class RectLayoutTest : public UiFixture {
 protected:
  RectLayoutTest() { ui.SetScreenSize(1600, 1200); }
};

TEST_F(RectLayoutTest, ScreenPointToLocalPointForPivotsAtCornersAndCentre) {
  // Every rectangle spans canvas x 300..500, y 250..350 whatever its pivot.
  const Vec2 lowerLeftPx{600, 700}, centrePx{800, 600}, upperRightPx{1000, 500};
  struct Case {
    const char* pivotName;
    Vec2 pivot;
    Vec2 lowerLeft, centre, upperRight;  // expected local points
  } cases[] = {
      {"lower left", {0, 0}, {0, 0}, {100, 50}, {200, 100}},
      {"lower right", {1, 0}, {-200, 0}, {-100, 50}, {0, 100}},
      {"upper left", {0, 1}, {0, -100}, {100, -50}, {200, 0}},
      {"upper right", {1, 1}, {-200, -100}, {-100, -50}, {0, 0}},
      {"centre", {0.5f, 0.5f}, {-100, -50}, {0, 0}, {100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pivotName);
    Object* o = AddRect(c.pivotName, {300 + 200 * c.pivot.x, 250 + 100 * c.pivot.y}, {200, 100},
                        nullptr, c.pivot);
    const auto& rt = *o->GetComponent<RectTransform>();
    EXPECT_EQ(rt.screenRect(), (Rect{600, 500, 400, 200}));
    const std::pair<Vec2, Vec2> points[] = {
        {lowerLeftPx, c.lowerLeft}, {centrePx, c.centre}, {upperRightPx, c.upperRight}};
    for (auto [px, expected] : points) {
      Vec2 local{-1e9f, -1e9f};
      ASSERT_TRUE(ui.ScreenPointToLocalPointInRectangle(rt, px, nullptr, local));
      EXPECT_NEAR(local.x, expected.x, 1e-3f);
      EXPECT_NEAR(local.y, expected.y, 1e-3f);
    }
  }
}

TEST_F(RectLayoutTest, ConversionFailsOffCanvasAndLeavesTheOutputAlone) {
  Object* loose = engine.scene().CreateObject("Loose");
  auto* rt = loose->AddComponent<RectTransform>();
  Vec2 local{7, 7};
  EXPECT_FALSE(ui.ScreenPointToLocalPointInRectangle(*rt, {10, 10}, nullptr, local));
  EXPECT_EQ(local, Vec2(7, 7));
}

TEST_F(RectLayoutTest, StretchedAnchorsNestInsideTheirParent) {
  Object* frame = engine.scene().CreateObject("Frame", canvasObject);
  auto* f = frame->AddComponent<RectTransform>();
  f->anchorMin = {0, 0};
  f->anchorMax = {1, 1};
  f->sizeDelta = {-100, -100};  // 50 units of margin on every side
  Object* half = engine.scene().CreateObject("Half", frame);
  auto* h = half->AddComponent<RectTransform>();
  h->anchorMin = {0, 0};
  h->anchorMax = {0.5f, 1};
  h->sizeDelta = {0, -20};
  h->pivot = {0, 1};
  h->anchoredPosition = {10, 0};

  EXPECT_EQ(f->rect(), (Rect{-350, -250, 700, 500}));
  EXPECT_EQ(h->rect(), (Rect{0, -480, 350, 480}));
  // Canvas x 60..410, y 70..550; in pixels (doubled, y flipped) from the top left.
  EXPECT_EQ(h->screenRect(), (Rect{120, 100, 700, 960}));
}

TEST_F(RectLayoutTest, CanvasScaleFollowsTheMatchBetweenWidthAndHeight) {
  const struct { float match, scale; } cases[] = {{0, 2}, {1, 1}, {0.5f, std::sqrt(2.0f)}};
  for (auto c : cases) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFor({1600, 600}), c.scale, 1e-5f) << "match " << c.match;
  }
}

}  // namespace
}  // namespace bg::test
