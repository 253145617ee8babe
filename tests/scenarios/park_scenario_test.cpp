// The ride park as a rider meets it: flat ground that rolls without knocks, a kicker that
// launches, a crash wall at the lane's end, and a rim and fence that keep everyone in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"

namespace bg::testing {
namespace {

using nlohmann::json;

// ParkLab with the bicycle placed at `position`, turned `yaw` degrees.
std::string ParkAt(const GameRunner& g, const json& position, double yaw) {
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/ParkLab.json");
  json scene = json::parse(in);
  for (json& entry : scene["objects"]) {
    if (!entry.contains("template") || entry["template"] == "ride_park") continue;
    entry["position"] = position;
    entry["euler"] = {0, yaw, 0};
  }
  g.WriteFile("park.json", scene.dump());
  return g.Path("park.json");
}

std::vector<json> Ride(const GameRunner& g, const std::string& scene, const char* seconds,
                       const std::string& script) {
  g.WriteFile("ride.json", script);
  const RunResult r =
      g.Run({"--headless", "--scene", scene, "--seconds", seconds, "--input", g.Path("ride.json"),
             "--trace", g.Path("t.jsonl"), "--watch", "BicycleController.position", "--watch",
             "BicycleController.isAirborne", "--watch", "BicycleStatus.dislodged"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<json> frames;
  for (const std::string& line : g.ReadLines("t.jsonl"))
    frames.push_back(json::parse(line));
  return frames;
}

double Coordinate(const json& frame, int axis) {
  return frame["BicycleController.position"][axis].get<double>();
}

// From the spawn up the kicker lane: 4 m terrain cells, then the 0.5 m kicker at z = 25.
TEST(ParkScenario, TheLaneRollsWithoutKnocksAndItsFirstKickerLaunches) {
  GameRunner g;
  const std::vector<json> frames =
      Ride(g, "ParkLab", "7", R"([{"t": 0.5, "key": "Up", "down": true},
                                 {"t": 5.2, "key": "Up", "down": false}])");
  ASSERT_FALSE(frames.empty());
  double flatLow = 1, flatHigh = 0, kickerTop = 0;
  for (const json& f : frames) {
    const double y = Coordinate(f, 1), z = Coordinate(f, 2);
    ASSERT_GT(y, 0.25) << "sank into the ground at z = " << z;  // landings press 3 cm
    if (z > 2 && z < 24) {  // the front tyre meets the kicker with the frame at 24.4
      flatLow = std::min(flatLow, y);
      flatHigh = std::max(flatHigh, y);
    }
    if (z > 25 && z < 40) kickerTop = std::max(kickerTop, y);
  }
  EXPECT_GT(flatLow, 0.32);
  EXPECT_LT(flatHigh, 0.34) << "knocked up at a seam of the ground";
  EXPECT_GT(kickerTop, 0.8) << "the kicker (lip at 0.5 m) did not launch";
  EXPECT_GT(Coordinate(frames.back(), 2), 35) << "rolled on after landing";
}

// The crash wall stands past the lane's end, where the rim has begun to rise: ridden straight
// at, it throws the rider off at its face. Standing on the flat level it was buried under the
// slope, and the rider rode over it to the fence.
TEST(ParkScenario, RiddenAtTheCrashWallTheRiderMeetsIt) {
  GameRunner g;
  const std::vector<json> frames =
      Ride(g, ParkAt(g, {0.5, 0.33, 142.5}, 0), "6", R"([{"t": 0.3, "key": "Up", "down": true}])");
  const auto thrown = std::find_if(frames.begin(), frames.end(), [](const json& f) {
    return f["BicycleStatus.dislodged"].get<bool>();
  });
  ASSERT_NE(thrown, frames.end()) << "never thrown off";
  EXPECT_GT(Coordinate(*thrown, 2), 160);
  EXPECT_LT(Coordinate(*thrown, 2), 164.5) << "past the wall's face";
}

// Flat out towards the north rim from the middle of the park: the rising ground and the fence
// on top of it stop the bicycle inside.
TEST(ParkScenario, TheRimAndTheFenceKeepARiderIn) {
  GameRunner g;
  const std::vector<json> frames = Ride(g, ParkAt(g, {40, 0.33, 100}, 0), "25",
                                        R"([{"t": 0.3, "key": "Up", "down": true},
                                           {"t": 0.3, "key": "Shift", "down": true}])");
  ASSERT_FALSE(frames.empty());
  double farthest = 0, lowest = 1;
  for (const json& f : frames) {
    farthest = std::max(farthest, Coordinate(f, 2));
    lowest = std::min(lowest, Coordinate(f, 1));
  }
  EXPECT_GT(farthest, 170) << "never reached the rim";
  EXPECT_LT(farthest, 179.8) << "through the fence at z = 180";
  EXPECT_GT(lowest, 0) << "fell below the ground";
}

}  // namespace
}  // namespace bg::testing
