// The whole game from one input script: the menu, a bicycle picked and played, walking, mounting,
// a ride down the park's kicker lane into a crash, a reset, getting off, the pause panel and its
// settings, and back to the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"
#include "trace_vectors.h"

namespace bg::testing {
namespace {

using nlohmann::json;

constexpr const char* kLoop = R"([
  {"t": 1.0, "click": "RightArrow"}, {"t": 1.5, "click": "LeftArrow"},
  {"t": 2.0, "click": "SelectButton"}, {"t": 2.5, "click": "PlayButton"},
  {"t": 4.5, "key": "Up", "down": true}, {"t": 5.5, "key": "Up", "down": false},
  {"t": 6.0, "click": "MountButton"},
  {"t": 6.5, "key": "Up", "down": true}, {"t": 6.5, "key": "Shift", "down": true},
  {"t": 13.0, "key": "Space", "down": true}, {"t": 13.4, "key": "Space", "down": false},
  {"t": 15.0, "key": "Up", "down": false}, {"t": 15.0, "key": "Shift", "down": false},
  {"t": 18.5, "key": "R", "down": true}, {"t": 18.6, "key": "R", "down": false},
  {"t": 21.0, "key": "Return", "down": true}, {"t": 21.1, "key": "Return", "down": false},
  {"t": 23.0, "click": "PauseButton"},
  {"t": 24.0, "choose": "ShadowDropdown", "option": 1},
  {"t": 25.0, "click": "BackToMenuButton"}
])";

class GameLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    g_.WriteFile("loop.json", kLoop);
    const RunResult r = g_.Run({"--headless",
                                "--seconds",
                                "27",
                                "--size",
                                "320x180",
                                "--input",
                                g_.Path("loop.json"),
                                "--trace",
                                g_.Path("t.jsonl"),
                                "--trace-every",
                                "30",
                                "--watch",
                                "@Walker.position",
                                "--watch",
                                "@Walker.active",
                                "--watch",
                                "@PausePanel.active",
                                "--watch",
                                "BicycleController.position",
                                "--watch",
                                "BicycleController.velocity",
                                "--watch",
                                "BicycleStatus.onBike",
                                "--watch",
                                "BicycleReset.resets",
                                "--watch",
                                "BicycleStatus.dislodged"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const std::string& line : g_.ReadLines("t.jsonl"))
      frames_.push_back(json::parse(line));
    ASSERT_EQ(frames_.size(), 54u);
  }
  // The sample at `seconds` (one every half second from 0.5 s).
  const json& At(double seconds) const {
    return frames_.at(static_cast<std::size_t>(std::lround(seconds * 2)) - 1);
  }

  GameRunner g_;
  std::vector<json> frames_;
};

TEST_F(GameLoop, MenuRideWalkMountCrashResetDismountPauseAndBackToTheMenu) {
  EXPECT_EQ(At(2.5)["scene"], "Menu");
  ASSERT_EQ(At(3.0)["scene"], "Ride") << "Play loads the ride park";

  // On foot at the spawn point, then a walk forward.
  EXPECT_TRUE(At(4.5)["@Walker.active"].get<bool>());
  EXPECT_GT(Distance(At(6.0)["@Walker.position"], At(4.5)["@Walker.position"]), 3);

  // Mounted: the walker is put away and the bicycle rides down the lane, over its kickers.
  EXPECT_FALSE(At(7.0)["@Walker.active"].get<bool>());
  EXPECT_GT(At(13.5)["BicycleController.position"][2].get<double>(), 55);

  // A hop at full sprint before the table-top: the landing throws the rider off, and later the
  // rider is back on the bicycle, upright and still.
  EXPECT_FALSE(At(14.0)["BicycleStatus.dislodged"].get<bool>());
  EXPECT_TRUE(At(15.0)["BicycleStatus.dislodged"].get<bool>());
  EXPECT_FALSE(At(17.0)["BicycleStatus.dislodged"].get<bool>());
  EXPECT_TRUE(At(17.0)["BicycleStatus.onBike"].get<bool>());
  EXPECT_NEAR(At(17.5)["BicycleController.position"][1].get<double>(), 0.33, 0.05);

  // Reset: standing still again, back on the lane where it last rode.
  EXPECT_EQ(At(18.0)["BicycleReset.resets"], 0);
  EXPECT_EQ(At(19.0)["BicycleReset.resets"], 1);
  EXPECT_LT(Distance(At(20.5)["BicycleController.velocity"], json{0, 0, 0}), 0.05);
  EXPECT_NEAR(At(20.5)["BicycleController.position"][1].get<double>(), 0.33, 0.05);

  // Return at a standstill: off the bicycle, the walker beside it.
  EXPECT_TRUE(At(20.5)["BicycleStatus.onBike"].get<bool>());
  EXPECT_FALSE(At(22.5)["BicycleStatus.onBike"].get<bool>());
  EXPECT_TRUE(At(22.5)["@Walker.active"].get<bool>());
  EXPECT_LT(Distance(At(22.5)["@Walker.position"], At(22.5)["BicycleController.position"]), 2);

  EXPECT_FALSE(At(22.5)["@PausePanel.active"].get<bool>());
  EXPECT_TRUE(At(24.5)["@PausePanel.active"].get<bool>());
  EXPECT_EQ(At(27.0)["scene"], "Menu") << "back to the menu from the pause panel";
}

}  // namespace
}  // namespace bg::testing
