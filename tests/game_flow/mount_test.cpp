#include <gtest/gtest.h>

#include <string>

#include "game_flow/enter.h"
#include "game_flow/freio.h"
#include "ride_world.h"
#include "support/log_lines.h"

namespace bg {
namespace {

using test::RideWorld;

// Both sets switched on by the scene data, the loading panel off, the walker away from the spawn
// point, which is a child of the bicycle; the Enter's record names another bicycle.
std::string MountScene(const std::string& tags = R"("Motoqueiro")",
                       const std::string& spawnTag = R"("SpawnEntrarSairCarro")") {
  return R"({"objects": [
    {"name": "Walker", "tag": "Player", "position": [40, 0, 40], "euler": [0, 90, 0]},
    {"name": "Bike", "tag": )" +
         tags + R"(, "position": [0, 0.3, 0], "children": [
      {"name": "Spawn", "tag": )" +
         spawnTag + R"(, "position": [1.5, -0.3, 0]}]},
    {"name": "OtherBike", "position": [9, 0.3, 0]},
    {"name": "WalkUi"}, {"name": "RideUi"}, {"name": "WalkCam"}, {"name": "RideCam"},
    {"name": "RideOnly"}, {"name": "Loading", "active": false}, {"name": "Hud"},
    {"name": "Brake", "tag": "freioss"},
    {"name": "Game", "components": [
      {"type": "Enter", "PainelDaley": "Loading", "Painelads": "Hud", "Itens": {
        "Player": "Walker", "PlayerMoto": "OtherBike", "CvMoto": "RideUi", "CvPlayer": "WalkUi",
        "CamPlayer": "WalkCam", "CamMoto": "RideCam", "Camsair": "RideOnly"}},
      {"type": "freio"}]}]})";
}

struct MountTest : ::testing::Test {
  RideWorld world;
  Enter& enter() const { return *world.engine.scene().FindObjectOfType<Enter>(); }
  // "W" when only the walking set is on, "R" when only the riding set is, "?" for a mix.
  std::string Mode() const {
    const bool walking[] = {world.Active("Walker"), world.Active("WalkUi"),
                            world.Active("WalkCam")};
    const bool riding[] = {world.Active("Bike"), world.Active("RideUi"), world.Active("RideCam"),
                           world.Active("RideOnly")};
    bool allWalking = true, anyWalking = false, allRiding = true, anyRiding = false;
    for (bool b : walking) {
      allWalking &= b;
      anyWalking |= b;
    }
    for (bool b : riding) {
      allRiding &= b;
      anyRiding |= b;
    }
    if (allWalking && !anyRiding) return "W";
    if (allRiding && !anyWalking) return "R";
    return "?";
  }
  // Runs frames until `done` and gives the game time of that frame.
  template <class F>
  double FirstTimeOf(F done) {
    while (!done() && world.engine.time().time() < 10)
      world.Frame();
    return world.engine.time().time();
  }
  // `t` is the time of the first frame at or after `due`.
  static void ExpectFrameAfter(double t, double due) {
    EXPECT_GE(t, due - 1e-4);
    EXPECT_LT(t, due + 1.0 / 60);
  }
};

// A mount pressed in the first 0.2 s is undone by the start-up dismount, which also puts the
// walker at the spawn point; until then the scene data's mix stands.
TEST_F(MountTest, SceneStartsWalkingAtTheSpawnPointWhateverWasPressed) {
  world.StartRide(MountScene());
  world.Frame();
  const double start = world.engine.time().time();
  EXPECT_EQ(enter().Itens.PlayerMoto, &world.Find("Bike")) << "the tag replaces the scene data";
  EXPECT_EQ(enter().Itens.Spaw, &world.Find("Spawn"));
  enter().EntrarMoto();
  const double dismounted = FirstTimeOf([&] { return Mode() != "R"; });
  EXPECT_EQ(Mode(), "W");
  ExpectFrameAfter(dismounted, start + Enter::kStartDismountDelay);
  EXPECT_EQ(world.Find("Walker").position(), Vec3(1.5f, 0, 0));
  EXPECT_NEAR(world.Find("Walker").eulerAngles().y, 90, 1e-3) << "position only";
  EXPECT_TRUE(world.log.empty());
}

TEST_F(MountTest, MountAndDismountSwapTheSetsAndRepeatHarmlessly) {
  world.StartRide(MountScene());
  world.RunUntil(0.25);
  world.Find("Walker").setPosition({5, 0, 5});

  enter().EntrarMoto();
  enter().EntrarMoto();
  EXPECT_EQ(Mode(), "R");
  EXPECT_EQ(world.Find("Bike").position(), Vec3(0, 0.3f, 0)) << "mounting moves no bicycle";

  // The spawn point rides along with the bicycle: the walker gets off beside it.
  world.Find("Bike").setPosition({20, 0.3f, -7});
  enter().SairMoto();
  enter().SairMoto();
  EXPECT_EQ(Mode(), "W");
  EXPECT_EQ(world.Find("Walker").position(), Vec3(21.5f, 0, -7));
}

// The loading panel covers the first 0.99 s and the interface follows without a frame of both or
// neither; later passes of the routine re-apply the same state.
TEST_F(MountTest, LoadingPanelGivesWayToTheInterfaceAt099Seconds) {
  world.StartRide(MountScene());
  world.Frame();
  const double start = world.engine.time().time();
  EXPECT_TRUE(world.Active("Loading")) << "shown at start whatever the scene data said";
  const double swapped = FirstTimeOf([&] {
    EXPECT_NE(world.Active("Loading"), world.Active("Hud"));
    return world.Active("Hud");
  });
  ExpectFrameAfter(swapped, start + Enter::kPanelSwapDelay);
  world.Find("Loading").SetActive(true);
  world.Find("Hud").SetActive(false);
  world.RunUntil(start + 3 * Enter::kPanelSwapDelay);
  EXPECT_FALSE(world.Active("Loading"));
  EXPECT_TRUE(world.Active("Hud"));
}

// Without the tagged objects the scene data's references stand, each missing tag said once; a
// reference the data left out is skipped while the rest of the set switches.
TEST_F(MountTest, MissingTagsKeepTheSceneDataAndMissingObjectsAreSkipped) {
  world.StartRide(MountScene(R"("Untagged")", R"("Untagged")"));
  world.Frame();
  EXPECT_EQ(
      world.log,
      (std::vector<std::string>{
          "Enter on 'Game': no active object is tagged \"SpawnEntrarSairCarro\"; keeping none",
          "Enter on 'Game': no active object is tagged \"Motoqueiro\"; keeping "
          "\"OtherBike\" from the scene data"}));
  world.RunUntil(0.25);
  EXPECT_EQ(world.Find("Walker").position(), Vec3(40, 0, 40)) << "no spawn point: not moved";
  enter().Itens.CamMoto = nullptr;
  enter().EntrarMoto();
  EXPECT_TRUE(world.Active("OtherBike"));
  EXPECT_FALSE(world.Active("Walker"));
  EXPECT_FALSE(world.Active("RideCam")) << "left as the start-up dismount put it";
}

TEST_F(MountTest, BrakeControlIsFoundByItsTagAndShownOrHidden) {
  world.StartRide(MountScene());
  world.Frame();
  freio& brake = *world.engine.scene().FindObjectOfType<freio>();
  ASSERT_EQ(brake.freios, &world.Find("Brake"));
  brake.Entrarfreios();
  EXPECT_FALSE(world.Active("Brake"));
  brake.Sairfreios();
  EXPECT_TRUE(world.Active("Brake"));
}

}  // namespace
}  // namespace bg
