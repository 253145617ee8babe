// A crash ridden through the game program: into the BikeLab wall at the relaxed cap.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"

namespace bg::testing {
namespace {

using nlohmann::json;

// BikeLab with the bicycle 25 m short of the wall, beside the kicker.
std::string WallRun(const GameRunner& g) {
  // Reads the scene from the source tree and writes the altered copy into the run's own folder, so
  // the shared scene file stays as it is. The returned path goes to --scene in place of a scene
  // name.
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/BikeLab.json");
  json scene = json::parse(in);
  // Any object with a "template" key moves to this one spot, whichever template it names; objects
  // without the key keep their place.
  for (json& entry : scene["objects"])
    if (entry.contains("template")) entry["position"] = {5, 0.33, 125};
  g.WriteFile("wall.json", scene.dump());
  return g.Path("wall.json");
}

// One run is traced into frames, then two indices split it: hit is the first dislodged frame, over
// the first one after it that no longer is. The checks compare the frames on either side of each
// change.
TEST(CrashScenario, RidingIntoTheWallThrowsTheRiderOffForTwoSecondsWhileTheCameraFollowsTheHips) {
  GameRunner g;
  g.WriteFile("ride.json", R"([{"t": 0.3, "key": "Up", "down": true}])");
  // The 8 seconds must hold the approach, the two seconds off the bicycle and at least one more
  // frame, so the hit has to come before about 6 s.
  const RunResult r = g.Run({"--headless",
                             "--scene",
                             WallRun(g),
                             "--seconds",
                             "8",
                             "--input",
                             g.Path("ride.json"),
                             "--trace",
                             g.Path("t.jsonl"),
                             "--watch",
                             "BicycleStatus.dislodged",
                             "--watch",
                             "BicycleController.enabled",
                             "--watch",
                             "BicycleStatus.instantiatedRagdoll",
                             "--watch",
                             "BicycleCamera.target",
                             "--watch",
                             "@WreckColliders.active",
                             "--watch",
                             "@FrontWheel.position",
                             "--watch",
                             "BicycleController.velocity",
                             "--watch",
                             "@RiderModel.active"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<json> frames;
  for (const std::string& line : g.ReadLines("t.jsonl"))
    frames.push_back(json::parse(line));
  std::size_t hit = 0;
  while (hit < frames.size() && !frames[hit]["BicycleStatus.dislodged"].get<bool>())
    ++hit;
  // Also keeps hit - 1 from wrapping round, as the index is unsigned; an empty trace stops here
  // too.
  ASSERT_GT(hit, 0u) << "thrown off at the start";
  ASSERT_LT(hit, frames.size()) << "never thrown off";
  // The contact comes in a physics step; that frame's updates already act on it.
  EXPECT_TRUE(frames[hit - 1]["BicycleController.enabled"].get<bool>());
  EXPECT_FALSE(frames[hit - 1]["@WreckColliders.active"].get<bool>());
  const json& next = frames[hit];
  EXPECT_FALSE(next["BicycleController.enabled"].get<bool>());
  EXPECT_TRUE(next["@WreckColliders.active"].get<bool>());
  EXPECT_EQ(next["BicycleStatus.instantiatedRagdoll"], "RiderRagdoll");
  EXPECT_EQ(next["BicycleCamera.target"], "mixamorig:Hips");
  // The start at z = 125 is 25 m short of the wall, which puts the wall near z = 150; 148 allows
  // the wheel about 2 m.
  EXPECT_GT(next["@FrontWheel.position"][2].get<double>(), 148) << "at the wall";
  EXPECT_FALSE(next["@RiderModel.active"].get<bool>());
  std::size_t over = hit;
  // The size check comes first, so a trace that ends mid-crash leaves over at frames.size() and
  // fails the assertion below instead of reading past the end.
  while (over < frames.size() && frames[over]["BicycleStatus.dislodged"].get<bool>()) {
    EXPECT_EQ(frames[over]["BicycleCamera.target"], "mixamorig:Hips");
    ++over;
  }
  ASSERT_LT(over, frames.size()) << "the crash never ended";
  // Measured from trace times, not frame counts: a hit at 5.00 and an end at 7.01 pass, an end at
  // 7.03 does not.
  EXPECT_NEAR(frames[over]["time"].get<double>() - frames[hit]["time"].get<double>(), 2, 0.02);
  EXPECT_TRUE(frames[over]["@RiderModel.active"].get<bool>()) << "back on the bicycle";
  // The frame after gives the bicycle back and the camera returns to it.
  ASSERT_LT(over + 1, frames.size());
  EXPECT_TRUE(frames[over + 1]["BicycleController.enabled"].get<bool>());
  EXPECT_TRUE(frames[over + 1]["BicycleStatus.instantiatedRagdoll"].is_null());
  EXPECT_EQ(frames[over + 1]["BicycleCamera.target"], "Bike");
}

}  // namespace
}  // namespace bg::testing
