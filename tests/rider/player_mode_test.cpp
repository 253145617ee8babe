// The ride scene's mount flow through its one switch, on a real bicycle and walker: the Return
// key on foot and on the bicycle, the game flow's Mount and Get off buttons (Enter), the spawn
// point beside the bicycle and the parked stand-in.
#include "rider/player_mode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bike_world.h"
#include "game_flow/enter.h"
#include "game_flow/parked_bicycle.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "rider/bicycle_status.h"

namespace bg::test {
namespace {

// The ride scene's arrangement in small: a bicycle and the walker, the two object sets of the
// game flow (empty stand-ins for interface and cameras), the spawn point and the brake sign.
std::string RideScene(const std::string& extraObjects = "") {
  return std::string(R"({"objects": [)") + BikeWorld::kGround + R"(,
    {"template": "bicycle_allround", "name": "Bike", "tag": "Motoqueiro", "position": [0, 0.33, 0],
     "overrides": {"Rider/CyclistAnimController": {"externalCharacter": "/Walker"}}},
    {"template": "walker", "name": "Walker", "position": [-1.2, 0, 0]},
    {"name": "Spawn", "tag": "SpawnEntrarSairCarro",
     "components": [{"type": "SpawnBesideBicycle", "distance": 1.2}]},
    {"name": "WalkUi"}, {"name": "RideUi"}, {"name": "WalkCam"}, {"name": "RideCam"},
    {"name": "RideOnly"}, {"name": "Brake", "tag": "freioss"},)" +
         extraObjects + R"(
    {"name": "Game", "tag": "GameController", "components": [
      {"type": "PlayerMode"}, {"type": "ParkedBicycle"}, {"type": "freio"},
      {"type": "Enter", "Itens": {"Player": "Walker", "CvMoto": "RideUi", "CvPlayer": "WalkUi",
        "CamPlayer": "WalkCam", "CamMoto": "RideCam", "Camsair": "RideOnly"}}]}]})";
}

struct PlayerModeTest : ::testing::Test {
  void Start(const std::string& extraObjects = "") {
    world.LoadSceneText(RideScene(extraObjects));
    world.Run(0.3f);  // past the start-up dismount
  }
  PlayerMode& mode() const { return *world.engine.scene().FindObjectOfType<PlayerMode>(true); }
  Enter& enter() const { return *world.engine.scene().FindObjectOfType<Enter>(true); }
  BicycleStatus& status() const { return *world.find("Bike").GetComponent<BicycleStatus>(); }
  Object* standIn() const {
    return world.engine.scene().FindObjectOfType<ParkedBicycle>(true)->standIn;
  }
  bool Active(const char* name) const { return world.find(name).activeSelf(); }
  void PressReturn() {
    world.Hold(Key::Return);
    world.Frame();
    world.Release(Key::Return);
    world.Frame();
  }
  float WalkerToBicycle() const {
    Vec3 d = world.find("Walker").position() - world.find("Bike").position();
    return std::hypot(d.x, d.z);
  }

  // Everything agrees on riding: the bicycle, its rider and the riding set are on, the walker,
  // the walking set, the brake sign and the stand-in are not.
  ::testing::AssertionResult Riding() const {
    const bool ok = mode().riding() && status().onBike && Active("Bike") &&
                    world.find("Bike/Rider/RiderModel").activeSelf() && !Active("Walker") &&
                    Active("RideUi") && Active("RideCam") && Active("RideOnly") &&
                    !Active("WalkUi") && !Active("WalkCam") && !Active("Brake") && !standIn();
    return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "not riding";
  }
  // ... or on walking: the walker beside the parked bicycle's stand-in, the walking set on.
  ::testing::AssertionResult Walking() const {
    const bool ok = mode().walking() && !status().onBike && !Active("Bike") && Active("Walker") &&
                    Active("WalkUi") && Active("WalkCam") && !Active("RideUi") &&
                    !Active("RideCam") && !Active("RideOnly") && Active("Brake") && standIn() &&
                    std::fabs(WalkerToBicycle() - 1.2f) < 0.05f;
    return ok ? ::testing::AssertionSuccess()
              : ::testing::AssertionFailure()
                    << "not walking beside the bicycle (" << WalkerToBicycle() << " m)";
  }

  BikeWorld world;
};

TEST_F(PlayerModeTest, TheSceneStartsWalkingBesideTheParkedBicycle) {
  Start();
  EXPECT_TRUE(Walking());
  EXPECT_EQ(mode().bicycleObject(), &world.find("Bike"));
  EXPECT_EQ(mode().walkerObject(), &world.find("Walker"));
  EXPECT_EQ(mode().mode, PlayerMode::Mode::Walking);
}

// K: the Return key; M and G: the Mount and Get off buttons; a space: 1.6 s of waiting, past the
// key's cooldown. Whatever the order, every step ends riding or walking, never in between.
TEST_F(PlayerModeTest, EveryOrderOfKeyAndButtonsEndsRidingOrWalking) {
  const struct {
    const char* steps;
    bool riding;  // at the end
  } cases[] = {
      {"K", true},     // Return on foot does what Mount does
      {"K K", false},  // ... and at a standstill on the bicycle gets off
      {"KK", true},    // a second press within the cooldown is ignored
      {"M K", false}, {"MK", true},   {"K G", false},    {"GK", true},
      {"KGM", true},  {"K GK", true}, {"K GM G", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    Start();
    for (const char* s = c.steps; *s; ++s) {
      if (*s == ' ') world.Run(1.6f);
      if (*s == 'K') PressReturn();
      if (*s == 'M') enter().EntrarMoto();
      if (*s == 'G') enter().SairMoto();
      world.Frame();
      EXPECT_TRUE(Riding() || Walking()) << "after step " << (s - c.steps);
    }
    EXPECT_TRUE(c.riding ? Riding() : Walking());
  }
}

TEST_F(PlayerModeTest, GettingOffLeavesTheWalkerBesideTheBicycleWhereItWasRidden) {
  Start();
  PressReturn();
  world.Hold(Key::Up);
  world.Run(3);
  world.Release(Key::Up);
  world.Hold(Key::Down);
  for (int i = 0; i < 600 && world.speed() > 0.05f; ++i)
    world.Frame();
  world.Release(Key::Down);
  world.Run(1.6f);
  ASSERT_GT(world.find("Bike").position().z, 5) << "ridden away from the start";
  PressReturn();
  EXPECT_TRUE(Walking());
  // On its left, on the ground, and the stand-in stands where the bicycle was left.
  const Object& bike = world.find("Bike");
  const Vec3 away = world.find("Walker").position() - bike.position();
  EXPECT_LT(Dot(away, bike.right()), -1.1f);
  EXPECT_NEAR(world.find("Walker").position().y, 0, 0.02f);
  EXPECT_NEAR(Distance(standIn()->position(), bike.position()), 0, 1e-4f);
}

TEST_F(PlayerModeTest, AWallOnTheLeftPutsTheWalkerOnTheRight) {
  Start(R"({"name": "Wall", "position": [-0.9, 1, 0],
            "components": [{"type": "BoxCollider", "size": [0.2, 2, 6]}]},)");
  EXPECT_TRUE(Walking());
  EXPECT_NEAR(world.find("Walker").position().x, 1.2f, 0.02f);
}

TEST_F(PlayerModeTest, TheParkedBicycleIsDrawnWithoutItsRiderAndIsSolid) {
  Start();
  ASSERT_NE(standIn(), nullptr);
  std::vector<MeshRenderer*> bikeMeshes, riderMeshes, standInMeshes;
  world.find("Bike").GetComponentsInChildren(bikeMeshes, true);
  world.find("Bike/Rider/RiderModel").GetComponentsInChildren(riderMeshes, true);
  standIn()->GetComponentsInChildren(standInMeshes);
  EXPECT_EQ(standInMeshes.size(), bikeMeshes.size() - riderMeshes.size());
  // Something coming at it from the side (where the walker is not) meets it.
  RaycastHit hit;
  ASSERT_TRUE(world.engine.physics().SphereCast(
      {2, 0.5f, 0}, 0.3f, {-1, 0, 0}, 2.5f, world.engine.physics().defaultRaycastLayers(), hit));
  Object* o = hit.collider ? &hit.collider->object() : nullptr;
  while (o && o != standIn())
    o = o->parent();
  EXPECT_EQ(o, standIn()) << "met something else";

  // Back on the bicycle it is gone at once, before any physics step could find the two inside
  // each other.
  enter().EntrarMoto();
  EXPECT_FALSE(standIn());
  RaycastHit again;
  EXPECT_FALSE(world.engine.physics().SphereCast(
      {2, 0.5f, 0}, 0.3f, {-1, 0, 0}, 2.5f, world.engine.physics().defaultRaycastLayers(), again));
}

// Getting off while the rider is thrown would leave the ragdoll lying beside the walker: it
// happens when the rider is back.
TEST_F(PlayerModeTest, AGetOffAskedForDuringACrashWaitsForTheRider) {
  Start();
  enter().EntrarMoto();
  world.Run(0.5f);
  Collision hard;
  hard.relativeVelocity = {0, 0, 100};
  status().OnContactBegin(hard);
  world.Frame();
  ASSERT_TRUE(mode().thrown());
  enter().SairMoto();
  world.Run(1);
  EXPECT_TRUE(mode().thrown());
  EXPECT_TRUE(Active("Bike"));
  world.Run(1.5f);
  EXPECT_TRUE(Walking());
  EXPECT_EQ(status().instantiatedRagdoll, nullptr);
}

}  // namespace
}  // namespace bg::test
