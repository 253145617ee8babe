// The sun's shadow by day and not at night, the near cascade's fine shadows, lamps and the
// headlight, surface detail and distance fog, on the fixture's known scene.
#include <set>

#include "render_fixture.h"

namespace bg::test {
namespace {

Light* AddLight(Engine& engine, const char* name, LightType kind, Vec3 at, Quat rotation = {}) {
  Object* o = engine.scene().CreateObject(name);
  o->SetPositionAndRotation(at, rotation);
  Light* l = o->AddComponent<Light>();
  l->kind = kind;
  return l;
}

// Colours the clock gives the sun (night, dusk, day) and a sun on the horizon: only a bright sun
// well above the horizon throws the floating box's shadow.
TEST_F(RenderFixture, OnlyABrightHighSunCastsShadows) {
  BuildKnownScene();
  device_->SetShadowMode(ShadowMode::Soft);
  int x = 0, y = 0;
  ScreenOf(kShadowedGround, x, y);
  struct Case {
    const char* what;
    Color sun;
    Vec3 shining;  // along
    bool shadowed;
  };
  const Case cases[] = {
      {"day", {0.596f, 0.596f, 0.596f, 1}, {1, -2, 1}, true},
      {"dusk", {1, 0.349f, 0.0588f, 1}, {1, -2, 1}, true},
      {"night", {0.196f, 0, 0.369f, 1}, {1, -2, 1}, false},
      {"sun on the horizon", {0.596f, 0.596f, 0.596f, 1}, {1, -0.05f, 1}, false},
  };
  for (const Case& c : cases) {
    device_->SetSunColor(c.sun);
    light_->object().setRotation(Quat::LookRotation(c.shining));
    light_->shadows = ShadowMode::None;
    const int unshadowed = Shoot().At(x, y).Sum();
    light_->shadows = ShadowMode::Soft;
    const int drawn = Shoot().At(x, y).Sum();
    if (c.shadowed) {
      EXPECT_LT(drawn, unshadowed * 3 / 4) << c.what;
      EXPECT_NE(frontend_->stats().shadows, ShadowMode::None) << c.what;
    } else {
      EXPECT_NEAR(drawn, unshadowed, 6) << c.what;
      EXPECT_EQ(frontend_->stats().shadows, ShadowMode::None) << c.what;
    }
  }
}

// A caster a few centimetres across close to the camera: only a shadow map with texels much
// finer than it (the near cascade) shows its shadow at full strength.
TEST_F(RenderFixture, ASmallCasterNearTheCameraThrowsAFullShadow) {
  BuildKnownScene();
  device_->SetShadowMode(ShadowMode::Soft);
  device_->SetQualityLevel(3);
  const Vec3 caster{0, 0.3f, -6};
  MeshRenderer* pebble = AddMesh("Pebble", MeshShape::Box, caster, nullptr);
  pebble->size = {0.12f, 0.12f, 0.12f};
  const Vec3 shadow = caster + Vec3{0.15f, -0.3f, 0.15f};  // 0.5 m across per metre of height
  int x = 0, y = 0;
  ScreenOf(shadow, x, y);
  ASSERT_GT(y, 0);
  ASSERT_LT(y, kHeight);
  pebble->castShadows = false;
  const int unshadowed = Shoot().At(x, y).Sum();
  pebble->castShadows = true;
  EXPECT_LT(Shoot().At(x, y).Sum(), unshadowed * 3 / 4);
}

// At night (no sun, no ambient) a lamp lights the ground round its foot and a spot light the
// ground ahead of it, not behind; outside their reach the ground stays black.
TEST_F(RenderFixture, LampsAndASpotLightTheGroundWithinTheirReach) {
  BuildKnownScene();
  light_->intensity = 0;
  SkyMaterial dark;
  dark.ambient = 0;
  device_->SetSky(&dark);
  Light* lamp = AddLight(engine_, "Lamp", LightType::Point, {-4, 3, 2});
  lamp->range = 5;
  Light* spot =
      AddLight(engine_, "Spot", LightType::Spot, {3, 1, -2}, Quat::LookRotation(Vec3{0, -0.4f, 1}));
  spot->range = 8;
  spot->spotAngle = 40;
  struct Probe {
    const char* what;
    Vec3 ground;
    bool lit;
  };
  const Probe probes[] = {{"under the lamp", {-4, 0, 2}, true},
                          {"beyond the lamp's reach", {-4, 0, 9}, false},
                          {"ahead of the spot", {3, 0, 0.5f}, true},
                          {"behind the spot", {3, 0, -4}, false}};
  const Image image = Shoot();
  for (const Probe& p : probes) {
    int x = 0, y = 0;
    ScreenOf(p.ground, x, y);
    if (p.lit) {
      EXPECT_GT(image.At(x, y).Sum(), 120) << p.what;
    } else {
      EXPECT_LT(image.At(x, y).Sum(), 10) << p.what;
    }
  }
  EXPECT_EQ(frontend_->stats().nightLights, 2);
  // A light switched off at night (its object hidden) lights nothing.
  lamp->object().SetActive(false);
  int x = 0, y = 0;
  ScreenOf({-4, 0, 2}, x, y);
  EXPECT_LT(Shoot().At(x, y).Sum(), 10);
}

int DistinctColoursIn(const Image& image, int x0, int y0, int x1, int y1) {
  std::set<int> colours;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgb c = image.At(x, y);
      colours.insert((c.r << 16) | (c.g << 8) | c.b);
    }
  }
  return static_cast<int>(colours.size());
}

// A plain material keeps its flat colour exactly; a detailed one varies round the same mean.
TEST_F(RenderFixture, SurfaceDetailVariesTheColourRoundTheMaterials) {
  BuildKnownScene();
  device_->SetShadowMode(ShadowMode::None);
  Material* grey = NewMaterial("Ground", {0.6f, 0.6f, 0.6f, 1});
  Object* ground = engine_.scene().FindByName("Ground");
  ASSERT_NE(ground, nullptr);
  ground->GetComponent<MeshRenderer>()->material = grey;
  // A patch of ground in front, away from the boxes.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ScreenOf({-4, 0, -2}, x0, y1);
  ScreenOf({-1.5f, 0, 0.5f}, x1, y0);
  ASSERT_LT(x0 + 8, x1);
  ASSERT_LT(y0 + 8, y1);
  const Image plain = Shoot("plain.png");
  const int plainColours = DistinctColoursIn(plain, x0, y0, x1, y1);
  for (SurfaceDetail kind : {SurfaceDetail::Grass, SurfaceDetail::Asphalt, SurfaceDetail::Dirt,
                             SurfaceDetail::Concrete, SurfaceDetail::Wood, SurfaceDetail::Brick}) {
    grey->surface = kind;
    const Image detailed = Shoot("detailed.png");
    EXPECT_GT(DistinctColoursIn(detailed, x0, y0, x1, y1), plainColours + 10)
        << "surface " << static_cast<int>(kind);
    long sumPlain = 0, sumDetailed = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        sumPlain += plain.At(x, y).Sum();
        sumDetailed += detailed.At(x, y).Sum();
      }
    }
    EXPECT_NEAR(static_cast<double>(sumDetailed) / static_cast<double>(sumPlain), 1.0, 0.15)
        << "surface " << static_cast<int>(kind);
  }
}

// Fog in the horizon's colour swallows what stands past its end; nearer things keep theirs.
TEST_F(RenderFixture, ThingsPastTheFogsEndTakeTheHorizonsColour) {
  BuildKnownScene();
  SkyMaterial hazy;
  hazy.horizon = {0.8f, 0.2f, 0.8f, 1};
  hazy.fogStart = 5;
  hazy.fogEnd = 25;
  device_->SetSky(&hazy);
  MeshRenderer* far =
      AddMesh("FarBox", MeshShape::Box, {0, 2, 40}, NewMaterial("Green", {0, 1, 0, 1}));
  far->size = {6, 6, 1};
  int x = 0, y = 0;
  ScreenOf({0, 2, 40}, x, y);
  const Rgb fogged = Shoot().At(x, y);
  EXPECT_NEAR(fogged.r, 204, 6);
  EXPECT_NEAR(fogged.g, 51, 6);
  ScreenOf({0, 0.5f, 0}, x, y);  // the red box, 11 m away
  const Rgb near = Shoot().At(x, y);
  EXPECT_GT(near.r, near.b + 40);
}

}  // namespace
}  // namespace bg::test
