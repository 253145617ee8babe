#include "feel/ride_effects.h"

#include <gtest/gtest.h>

#include <string>

#include "bike_world.h"
#include "platform/render.h"

namespace bg::test {
namespace {

const char* Name(SurfaceDetail s) {
  return s == SurfaceDetail::Dirt       ? "dirt"
         : s == SurfaceDetail::Grass    ? "grass"
         : s == SurfaceDetail::Concrete ? "concrete"
                                        : "asphalt";
}

// Flat ground of one surface, drawn by its collider's own box, the scene's dust and marks, and
// the all-round bicycle on it.
struct EffectsFixture : ::testing::Test {
  void Load(SurfaceDetail surface) {
    world.LoadSceneText(std::string(R"({"assets": [{"type": "Material", "name": "Ground",
        "color": [0.5, 0.5, 0.5, 1], "surface": ")") +
                        *EnumInfo<SurfaceDetail>::Get().NameOf(static_cast<int>(surface)) +
                        R"("}], "objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
          {"type": "BoxCollider", "size": [400, 1, 400]},
          {"type": "MeshRenderer", "mesh": "Box", "size": [400, 1, 400], "material": "Ground"}]},
        {"name": "GroundEffects", "components": [{"type": "Particles"}, {"type": "TyreMarks"}]},
        {"template": "bicycle_allround", "name": "Bike", "position": [0, 0.33, 0]}]})");
    effects = world.bikeObject().GetComponent<RideEffects>();
    dust = world.find("GroundEffects").GetComponent<Particles>();
    marks = world.find("GroundEffects").GetComponent<TyreMarks>();
    ASSERT_NE(effects, nullptr);
    world.Run(0.3f);
  }
  void Hop() {
    world.Hold(Key::Space);
    world.Run(0.5f);
    world.Release(Key::Space);
    world.Run(1.2f);
  }
  // Up to speed, then the brake held hard.
  void RideThenBrake() {
    world.Hold(Key::Up);
    world.Hold(Key::Shift);
    world.Run(3.5f);
    world.Release(Key::Up);
    world.Release(Key::Shift);
    world.Hold(Key::Down);
    world.Run(1.5f);
    world.Release(Key::Down);
  }

  BikeWorld world;
  RideEffects* effects = nullptr;
  Particles* dust = nullptr;
  TyreMarks* marks = nullptr;
};

// A hard landing raises dust from dirt only; a hard brake marks firm ground and kicks dust from
// dirt; grass takes neither.
TEST_F(EffectsFixture, DirtDustsAndFirmGroundTakesTyreMarks) {
  struct Case {
    SurfaceDetail surface;
    bool landingDust, brakingMarks, brakingDust;
  };
  for (const Case c : {Case{SurfaceDetail::Dirt, true, true, true},
                       Case{SurfaceDetail::Asphalt, false, true, false},
                       Case{SurfaceDetail::Concrete, false, true, false},
                       Case{SurfaceDetail::Grass, false, false, false}}) {
    SCOPED_TRACE(Name(c.surface));
    Load(c.surface);
    Hop();
    EXPECT_EQ(effects->puffsEmitted > 0, c.landingDust);
    EXPECT_EQ(effects->marksLaid, 0) << "a hop is no skid";
    const int landed = effects->puffsEmitted;
    RideThenBrake();
    EXPECT_EQ(!marks->segments().empty(), c.brakingMarks);
    EXPECT_EQ(effects->puffsEmitted > landed, c.brakingDust);
    EXPECT_LE(dust->live(), dust->capacity);
  }
}

}  // namespace
}  // namespace bg::test
