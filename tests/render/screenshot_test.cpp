#include <imgui.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "render_fixture.h"

namespace bg::test {
namespace {

int DistinctColours(const Image& image) {
  std::set<int> colours;
  for (int y = 0; y < image.height; y += 2) {
    for (int x = 0; x < image.width; x += 2) {
      const Rgb c = image.At(x, y);
      colours.insert((c.r << 16) | (c.g << 8) | c.b);
    }
  }
  return static_cast<int>(colours.size());
}

int Difference(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(RenderFixture, KnownSceneShowsItsObjectsAndFollowsTheSkyMaterial) {
  BuildKnownScene();
  SkyMaterial day;
  SkyMaterial night;
  night.zenith = {0.02f, 0.02f, 0.08f, 1};
  night.horizon = {0.1f, 0.05f, 0.2f, 1};
  night.ambient = 0.1f;
  device_->SetSky(&day);
  const Image a = Shoot("day.png");
  device_->SetSky(&night);
  const Image b = Shoot("night.png");
  ASSERT_EQ(a.width, kWidth);
  ASSERT_EQ(a.height, kHeight);
  EXPECT_GT(DistinctColours(a), 50) << "a lit scene has shading, not a flat fill";

  // The red box sits in the middle of the view.
  int x = 0, y = 0;
  ScreenOf({0, 0.5f, 0}, x, y);
  const Rgb box = a.At(x, y);
  EXPECT_GT(box.r, box.g + 60);
  EXPECT_GT(box.r, box.b + 60);
  // Top row: sky, pale blue by day, dark purple by night; the ambient light darkens the box too.
  const Rgb daySky = a.At(kWidth / 2, 0), nightSky = b.At(kWidth / 2, 0);
  EXPECT_GT(daySky.b, daySky.r);
  EXPECT_GT(Difference(daySky, nightSky), 200);
  EXPECT_LT(b.At(x, y).Sum(), box.Sum());
}

TEST_F(RenderFixture, SolidColorCameraClearsToItsBackground) {
  BuildKnownScene();
  camera_->clear = CameraClear::SolidColor;
  camera_->backgroundColor = {0, 1, 0, 1};
  const Rgb corner = Shoot().At(kWidth / 2, 0);
  EXPECT_EQ(corner.r, 0);
  EXPECT_EQ(corner.g, 255);
  EXPECT_EQ(corner.b, 0);
}

TEST_F(RenderFixture, FloatingBoxShadowsTheGroundInEveryShadowMode) {
  BuildKnownScene();
  int x = 0, y = 0;
  ScreenOf(kShadowedGround, x, y);
  device_->SetShadowMode(ShadowMode::None);
  const int unshadowed = Shoot().At(x, y).Sum();
  for (ShadowMode mode : {ShadowMode::Hard, ShadowMode::Soft}) {
    device_->SetShadowMode(mode);
    EXPECT_LT(Shoot().At(x, y).Sum(), unshadowed * 3 / 4) << "mode " << static_cast<int>(mode);
  }
  // The light's own setting switches shadows off too (the settings menu does this).
  device_->SetShadowMode(ShadowMode::Soft);
  light_->shadows = ShadowMode::None;
  EXPECT_NEAR(Shoot().At(x, y).Sum(), unshadowed, 6);
}

// A shadow can land far from its caster: a small tile well away from a box 6 m up must still
// take the shadow lookup and show the box's shadow, which lands 3 m along x and z.
TEST_F(RenderFixture, AShadowFallsOnAReceiverFarFromItsCaster) {
  BuildKnownScene();
  const Vec3 spot{-3, 0, 3};
  AddMesh("Tile", MeshShape::Plane, spot + Vec3{0, 0.02f, 0},
          NewMaterial("White", {0.9f, 0.9f, 0.9f, 1}));
  AddMesh("HighBox", MeshShape::Box, spot + Vec3{-3, 6, -3},
          NewMaterial("Green", {0.1f, 0.8f, 0.1f, 1}));
  int x = 0, y = 0;
  ScreenOf(spot, x, y);
  device_->SetShadowMode(ShadowMode::None);
  const int unshadowed = Shoot().At(x, y).Sum();
  device_->SetShadowMode(ShadowMode::Soft);
  EXPECT_LT(Shoot().At(x, y).Sum(), unshadowed * 3 / 4);
}

// The map is kept while nothing it depends on changes; any such change must redraw it, or
// shadows would stay where the casters were.
TEST_F(RenderFixture, ShadowMapIsReusedOnlyWhileCastersLightAndSizeStayPut) {
  BuildKnownScene();
  device_->SetShadowMode(ShadowMode::Soft);
  device_->SetQualityLevel(3);
  int x = 0, y = 0;
  ScreenOf(kShadowedGround, x, y);
  const int shadowed = Shoot().At(x, y).Sum();
  EXPECT_FALSE(frontend_->stats().shadowMapReused);
  EXPECT_EQ(Shoot().At(x, y).Sum(), shadowed);
  EXPECT_TRUE(frontend_->stats().shadowMapReused);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"caster turned",
       [&] {
         floating_->object().setEulerAngles({0, 30, 0});
       }},
      {"sun turned",
       [&] {
         light_->object().setRotation(Quat::LookRotation({1, -2, 1.2f}));
       }},
      {"map size", [&] { device_->SetQualityLevel(5); }},
      {"caster stops casting", [&] { floating_->castShadows = false; }},
  };
  for (const Change& change : changes) {
    change.apply();
    Shoot();
    EXPECT_FALSE(frontend_->stats().shadowMapReused) << change.what;
  }
  // With the caster gone from the map, the ground it shadowed is lit again.
  EXPECT_GT(Shoot().At(x, y).Sum(), shadowed * 4 / 3);
}

TEST_F(RenderFixture, EveryQualityLevelDrawsTheSameSceneAtFullSize) {
  BuildKnownScene();
  int x = 0, y = 0;
  ScreenOf({0, 0.5f, 0}, x, y);
  device_->SetQualityLevel(3);
  const Rgb reference = Shoot().At(x, y);
  for (int level = 0; level <= 5; ++level) {
    device_->SetQualityLevel(level);
    const Image image = Shoot();
    ASSERT_EQ(image.width, kWidth) << "level " << level;
    ASSERT_EQ(image.height, kHeight) << "level " << level;
    EXPECT_LT(Difference(image.At(x, y), reference), 30) << "level " << level;
    EXPECT_EQ(frontend_->stats().meshesDrawn, 3) << "level " << level;
  }
}

// A new level arrived whole in one frame: the new shadow map, the multisampled target and the
// scale together, and the switch to the highest level stuttered. One costly part comes per
// frame (the map, then the target); the cheap ones come at once.
TEST_F(RenderFixture, ANewQualityLevelArrivesOneCostlyPartPerFrame) {
  BuildKnownScene();
  device_->SetShadowMode(ShadowMode::Soft);
  struct Frame {
    int shadowMapSize, msaaSamples;
    float renderScale;
    int softShadowTaps;
  };
  struct Switch {
    int from, to;
    std::vector<Frame> frames;  // in force, frame by frame after the switch
  };
  const Switch switches[] = {
      {3, 5, {{2048, 0, 1, 4}, {2048, 4, 1, 4}, {2048, 4, 1, 4}}},
      {5, 0, {{512, 4, 1, 1}, {512, 0, 0.5f, 1}}},
      {2, 3, {{1024, 0, 1, 1}}},  // only the draw distance differs
  };
  for (const Switch& s : switches) {
    device_->SetQualityLevel(s.from);
    Shoot();
    Shoot();
    device_->SetQualityLevel(s.to);
    for (std::size_t i = 0; i < s.frames.size(); ++i) {
      Shoot();
      const QualityLevel& q = frontend_->qualityInForce();
      const Frame& want = s.frames[i];
      EXPECT_EQ(q.shadowMapSize, want.shadowMapSize) << s.from << " to " << s.to << ", " << i;
      EXPECT_EQ(q.msaaSamples, want.msaaSamples) << s.from << " to " << s.to << ", " << i;
      EXPECT_EQ(q.renderScale, want.renderScale) << s.from << " to " << s.to << ", " << i;
      EXPECT_EQ(q.softShadowTaps, want.softShadowTaps) << s.from << " to " << s.to << ", " << i;
      EXPECT_EQ(q.drawDistance, QualityFor(s.to).drawDistance) << "at once";
    }
  }
}

TEST_F(RenderFixture, EmissiveObjectGlowsWithoutLight) {
  BuildKnownScene();
  light_->intensity = 0;
  SkyMaterial dark;
  dark.ambient = 0;
  device_->SetSky(&dark);
  red_->material = NewMaterial("Lamp", {0, 0, 0, 1}, {1, 0.9f, 0.5f, 1});
  int x = 0, y = 0;
  ScreenOf({0, 0.5f, 0}, x, y);
  const Image image = Shoot();
  EXPECT_GT(image.At(x, y).Sum(), 600);
  ScreenOf({-3, 0, 0}, x, y);
  EXPECT_LT(image.At(x, y).Sum(), 10) << "the unlit ground stays black";
}

TEST_F(RenderFixture, OnlyActiveEnabledRenderersAreDrawn) {
  BuildKnownScene();
  int x = 0, y = 0;
  ScreenOf({0, 0.5f, 0}, x, y);
  struct Case {
    bool objectActive, rendererEnabled, drawn;
  };
  for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    red_->object().SetActive(c.objectActive);
    red_->SetEnabled(c.rendererEnabled);
    const Rgb pixel = Shoot().At(x, y);
    EXPECT_EQ(pixel.r > pixel.g + 60, c.drawn)
        << "active " << c.objectActive << " enabled " << c.rendererEnabled;
  }
}

TEST_F(RenderFixture, SceneWithoutCameraStillRendersADefaultView) {
  AddMesh("Box", MeshShape::Box, {0, 0, 0}, NewMaterial("Red", {1, 0, 0, 1}));
  const Image image = Shoot();
  ASSERT_EQ(image.width, kWidth);
  EXPECT_GT(DistinctColours(image), 2);
  EXPECT_EQ(frontend_->stats().meshesDrawn, 1);
}

TEST_F(RenderFixture, ScreenshotFailuresNameThePath) {
  std::string error;
  EXPECT_FALSE(frontend_->SaveScreenshot((folder_ / "early.png").string(), error));
  EXPECT_NE(error.find("early.png"), std::string::npos) << error;
  BuildKnownScene();
  frontend_->Render(engine_, *device_);
  const std::string unwritable = (folder_ / "no-such-folder" / "shot.png").string();
  EXPECT_FALSE(frontend_->SaveScreenshot(unwritable, error));
  EXPECT_NE(error.find(unwritable), std::string::npos) << error;
}

TEST_F(RenderFixture, HeadlessResizeChangesTheScreenshotSize) {
  BuildKnownScene();
  frontend_->Resize(200, 100);
  const Image image = Shoot();
  EXPECT_EQ(image.width, 200);
  EXPECT_EQ(image.height, 100);
  EXPECT_EQ(frontend_->pixelWidth(), 200);
}

}  // namespace
}  // namespace bg::test

namespace bg::test {
namespace {

// The interface toolkit draws through the UI callback into ImGui's background list, above the
// scene; the overlay is an ImGui window.
TEST_F(RenderFixture, UiCallbackAndOverlayDrawOverTheScene) {
  BuildKnownScene();
  const Image plain = Shoot();
  const Rgb before = plain.At(kWidth - 5, kHeight - 5);
  frontend_->setUiCallback([] {
    ImGui::GetBackgroundDrawList()->AddRectFilled(
        ImVec2(kWidth - 20, kHeight - 20), ImVec2(kWidth, kHeight), IM_COL32(255, 0, 255, 255));
  });
  frontend_->overlay().setVisible(true);
  frontend_->overlay().SetWatch(0, "speed", "12.5");
  frontend_->Render(engine_, *device_);  // ImGui sizes an auto-fitting window on its first frame
  const Image image = Shoot("ui.png");
  const Rgb marked = image.At(kWidth - 5, kHeight - 5);
  EXPECT_EQ(marked.r, 255);
  EXPECT_EQ(marked.g, 0);
  EXPECT_EQ(marked.b, 255);
  EXPECT_NE(before.g, marked.g);
  EXPECT_LT(image.At(12, 12).Sum(), plain.At(12, 12).Sum() - 150)
      << "the overlay's dark panel sits at the top left";
}

// Given a timer, the overlay grows by the frame-time table: its panel reaches further down.
TEST_F(RenderFixture, OverlayShowsTheFrameTimerLive) {
  BuildKnownScene();
  const Image scene = Shoot("scene.png");
  frontend_->overlay().setVisible(true);
  auto panelRows = [&](const char* name) {
    frontend_->Render(engine_, *device_);  // ImGui sizes an auto-fitting window on its first frame
    const Image image = Shoot(name);
    int rows = 0;
    for (int y = 0; y < kHeight; ++y)
      rows += image.At(10, y).Sum() < scene.At(10, y).Sum() - 100 ? 1 : 0;
    return rows;
  };
  const int without = panelRows("plain.png");
  FrameTimer timer;
  timer.BeginFrame();
  timer.Add(FramePhase::Physics, std::chrono::milliseconds(3));
  timer.EndFrame();
  frontend_->overlay().setFrameTimer(&timer);
  EXPECT_GT(panelRows("timed.png"), without + 40) << "six more lines of text";
}

}  // namespace
}  // namespace bg::test
