// The follow camera ridden through the game program at the frame rates players have.
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace bg::testing
