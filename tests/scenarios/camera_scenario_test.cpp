// The follow camera ridden through the game program at the frame rates players have.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "run_game.h"
#include "trace_vectors.h"

namespace bg::testing {
namespace {

using nlohmann::json;

TEST(CameraScenario, FollowsBehindWithoutJudderOrLagAtThirtyToOneFortyFourFps) {
  // Pedal up to speed, lean into a long left turn, straighten up.
  const char* script = R"([{"t": 0.3, "key": "Up", "down": true},
                           {"t": 4, "key": "Left", "down": true},
                           {"t": 6, "key": "Left", "down": false}])";
  for (int fps : {30, 60, 144}) {
    GameRunner g;
    g.WriteFile("ride.json", script);
    const RunResult r = g.Run({"--headless", "--scene", "BikeLab", "--seconds", "9", "--frame-dt",
                               std::to_string(1.0 / fps), "--input", g.Path("ride.json"), "--trace",
                               g.Path("t.jsonl"), "--watch", "@FollowCamera.position", "--watch",
                               "BicycleController.drawnPosition"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    double worstJerk = 0, nearest = 1e9, farthest = 0;
    json lastOffset, lastStep;
    for (const std::string& line : g.ReadLines("t.jsonl")) {
      const json f = json::parse(line);
      if (f["time"].get<double>() < 2) continue;  // settled behind the bicycle
      const json& cam = f["@FollowCamera.position"];
      // The bicycle as drawn, between physics steps: what the player sees the camera follow.
      const json& bike = f["BicycleController.drawnPosition"];
      const double d = HorizontalDistance(cam, bike);
      nearest = std::min(nearest, d);
      farthest = std::max(farthest, d);
      json offset = {cam[0].get<double>() - bike[0].get<double>(),
                     cam[1].get<double>() - bike[1].get<double>(),
                     cam[2].get<double>() - bike[2].get<double>()};
      if (!lastOffset.is_null()) {
        const json step = {offset[0].get<double>() - lastOffset[0].get<double>(),
                           offset[1].get<double>() - lastOffset[1].get<double>(),
                           offset[2].get<double>() - lastOffset[2].get<double>()};
        if (!lastStep.is_null()) {
          worstJerk =
              std::max(worstJerk, std::hypot(step[0].get<double>() - lastStep[0].get<double>(),
                                             step[1].get<double>() - lastStep[1].get<double>(),
                                             step[2].get<double>() - lastStep[2].get<double>()));
        }
        lastStep = step;
      }
      lastOffset = offset;
    }
    // The camera keeps its distance behind the bicycle however fast frames come.
    EXPECT_GT(nearest, 4.3) << fps << " fps";
    EXPECT_LT(farthest, 4.7) << fps << " fps";
    // Its place relative to the bicycle follows one smooth curve whatever the frame rate: as
    // it swings round behind the turning bicycle, its offset accelerates by about 15 m/s^2 at
    // 30, 60 and 144 fps alike. A judder (a centimetre's jump in one frame) would show as
    // hundreds.
    const double acceleration = worstJerk * fps * fps;
    EXPECT_LT(acceleration, 25) << fps << " fps";
    RecordProperty("offsetAcceleration" + std::to_string(fps), std::to_string(acceleration));
  }
}

// Off the bicycle the follow camera follows the walking character from behind; the character's
// own capsule must not count as a wall between them (it put the camera in the walker's head).
TEST(CameraScenario, FollowsTheWalkerOffTheBicycleFromItsDistance) {
  GameRunner g;
  g.WriteFile("walk.json", R"([{"t": 1.0, "key": "Return", "down": true},
                               {"t": 1.1, "key": "Return", "down": false},
                               {"t": 3.0, "key": "W", "down": true},
                               {"t": 4.0, "key": "W", "down": false}])");
  const RunResult r =
      g.Run({"--headless", "--scene", "BikeLab", "--seconds", "5", "--input", g.Path("walk.json"),
             "--trace", g.Path("t.jsonl"), "--trace-every", "30", "--watch",
             "@FollowCamera.position", "--watch", "@Walker.position", "--watch", "@Walker.active"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  int walking = 0;
  for (const std::string& line : g.ReadLines("t.jsonl")) {
    const json f = json::parse(line);
    if (f["time"].get<double>() < 3 || !f["@Walker.active"].get<bool>()) continue;
    ++walking;
    EXPECT_GT(HorizontalDistance(f["@FollowCamera.position"], f["@Walker.position"]), 2.5)
        << "at " << f["time"];
  }
  EXPECT_GT(walking, 2) << "the walker should be out and walking";
}

// ParkLab with its bicycle placed and turned, written into the run's folder.
std::string ParkLabWithTheBicycleAt(const GameRunner& g, const json& position, double yaw) {
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/ParkLab.json");
  json scene = json::parse(in);
  for (json& entry : scene["objects"]) {
    if (entry.value("template", "") != "bicycle_allround") continue;
    entry["position"] = position;
    entry["euler"] = {0, yaw, 0};
  }
  g.WriteFile("park.json", scene.dump());
  return g.Path("park.json");
}

// Thrown against the crash wall or the rim fence the rider's hips, and after the crash the
// bicycle stood up facing away, have the wall where the camera wants to be: it was pulled in
// to the bicycle and the rider, and a sphere cast that missed the 361 m fence left it outside
// the park. It keeps its distance, on the near side of the wall.
TEST(CameraScenario, CrashesIntoAWallOrTheFenceLeaveTheCameraAtItsDistanceOnTheNearSide) {
  struct Case {
    const char* what;
    json position;
    double yaw, seconds;
    const char* script;
    bool (*beyondTheWall)(const json& camera);
  };
  const Case cases[] = {
      {"the crash wall", json::array({0.5, 0.33, 142.5}), 0, 9,
       R"([{"t": 0.3, "key": "Up", "down": true}])",
       [](const json& c) {  // 30 x 6.81 x 1 m (3 m above the rim's slope), z = 164.5 to 165.5
         return std::fabs(c[0].get<double>()) < 15.1 && c[1].get<double>() < 6.9 &&
                c[2].get<double>() > 164.4;
       }},
      {"the rim fence", json::array({120, 1.95, 60}), 90,
       17,  // on the ground: dropped from 8 m it flipped
       R"([{"t": 1.0, "key": "Up", "down": true}, {"t": 1.0, "key": "Shift", "down": true}])",
       [](const json& c) { return c[0].get<double>() > 179.9; }},  // its face at x = 179.8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRunner g;
    g.WriteFile("ride.json", c.script);
    const RunResult r =
        g.Run({"--headless", "--scene", ParkLabWithTheBicycleAt(g, c.position, c.yaw), "--seconds",
               std::to_string(c.seconds), "--input", g.Path("ride.json"), "--trace",
               g.Path("t.jsonl"), "--watch", "BicycleCamera.position", "--watch",
               "BicycleCamera.target", "--watch", "BicycleController.position", "--watch",
               "@mixamorig:Hips.position", "--watch", "BicycleStatus.dislodged"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    int crashed = 0;
    double nearest = 1e9, nearestToBicycle = 1e9, nearestToRider = 1e9;
    for (const std::string& line : g.ReadLines("t.jsonl")) {
      const json f = json::parse(line);
      if (f["time"].get<double>() < 1) continue;  // backed off to its distance
      const json& camera = f["BicycleCamera.position"];
      const json& bicycle = f["BicycleController.position"];
      const bool thrown = f["BicycleCamera.target"] == "mixamorig:Hips";
      crashed += f["BicycleStatus.dislodged"].get<bool>();
      nearest =
          std::min(nearest, Distance(camera, thrown ? f["@mixamorig:Hips.position"] : bicycle));
      nearestToBicycle = std::min(nearestToBicycle, Distance(camera, bicycle));
      if (thrown)
        nearestToRider = std::min(nearestToRider, Distance(camera, f["@mixamorig:Hips.position"]));
      ASSERT_FALSE(c.beyondTheWall(camera)) << "at " << f["time"] << ": " << camera;
    }
    EXPECT_GT(crashed, 60) << "no crash";
    EXPECT_GT(nearest, 4) << "of the 4.5 m it keeps from what it follows";
    EXPECT_GT(nearestToBicycle, 2);
    EXPECT_GT(nearestToRider, 2);
  }
}

// A press on a button (II, then Resume on the pause panel) turns no view, whichever pointer
// makes it: the window's mouse is pointer -1, which once also meant "nobody is looking", so
// every release of a mouse click swung the walking camera round and down from (0, 0). A drag
// on free screen area still turns it, the same way for the mouse and for a finger.
TEST(CameraScenario, ClicksOnButtonsTurnNoViewWhileDragsOnFreeAreaDo) {
  for (int id : {-1, 0, 3}) {
    SCOPED_TRACE("pointer " + std::to_string(id));
    GameRunner g;
    const std::string p = std::to_string(id);
    g.WriteFile("look.json", R"([
      {"t": 1.5, "pointer": "down", "id": )" +
                                 p + R"(, "at": "PauseButton"},
      {"t": 1.55, "pointer": "up", "id": )" +
                                 p + R"(},
      {"t": 2.0, "pointer": "down", "id": )" +
                                 p + R"(, "at": "ResumeButton"},
      {"t": 2.05, "pointer": "up", "id": )" +
                                 p + R"(},
      {"t": 2.5, "pointer": "down", "id": )" +
                                 p + R"(, "at": [200, 450]},
      {"t": 2.55, "pointer": "move", "id": )" +
                                 p + R"(, "by": [40, 0]},
      {"t": 2.6, "pointer": "move", "id": )" +
                                 p + R"(, "by": [40, 0]},
      {"t": 2.65, "pointer": "up", "id": )" +
                                 p + R"(}])");
    const RunResult r =
        g.Run({"--headless", "--scene", "Ride", "--seconds", "3", "--input", g.Path("look.json"),
               "--trace", g.Path("t.jsonl"), "--watch", "OrbitCamera.yaw", "--watch",
               "OrbitCamera.pitch", "--watch", "@PausePanel.active"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    json start, afterClicks, end;
    bool paused = false;
    for (const std::string& line : g.ReadLines("t.jsonl")) {
      const json f = json::parse(line);
      const double t = f["time"].get<double>();
      if (t < 1.4) start = f;
      if (t < 2.4) afterClicks = f;
      paused = paused || f["@PausePanel.active"] == true;
      end = f;
    }
    EXPECT_TRUE(paused) << "II opened the pause panel";
    EXPECT_EQ(afterClicks["@PausePanel.active"], false) << "Resume closed it";
    EXPECT_EQ(afterClicks["OrbitCamera.yaw"], start["OrbitCamera.yaw"]);
    EXPECT_EQ(afterClicks["OrbitCamera.pitch"], start["OrbitCamera.pitch"]);
    EXPECT_GT(
        std::abs(end["OrbitCamera.yaw"].get<double>() - start["OrbitCamera.yaw"].get<double>()), 1)
        << "the drag on free area turned the view";
  }
}

}  // namespace
}  // namespace bg::testing
