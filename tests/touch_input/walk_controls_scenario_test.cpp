#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/run_game.h"

namespace bg::testing {
namespace {

using nlohmann::json;

// The walking controls driven by an input script at their element names, read back from the
// trace of a headless run.
TEST(WalkControlsScenario, ScriptedPointersPressTheButtonAndDeflectTheStick) {
  GameRunner g;
  // The stick is 240 canvas units square at scale 1 (1280 x 720): 60 pixels right is half way.
  g.WriteFile("input.json", R"([
    {"t": 0.1, "pointer": "down", "id": 0, "at": "JumpButton"},
    {"t": 0.2, "pointer": "up", "id": 0},
    {"t": 0.3, "pointer": "down", "id": 1, "at": "MoveStick"},
    {"t": 0.35, "pointer": "move", "id": 1, "by": [60, 0]},
    {"t": 0.4, "pointer": "move", "id": 1, "by": [0, -240]},
    {"t": 0.5, "pointer": "up", "id": 1},
    {"t": 0.6, "pointer": "down", "id": 1, "at": "MoveStick"},
    {"t": 0.7, "pointer": "up", "id": 1}
  ])");
  RunResult r =
      g.Run({"--headless", "--scene", BG_SOURCE_DIR "/tests/touch_input/scenes/walk_controls.json",
             "--seconds", "0.8", "--input", g.Path("input.json"), "--trace", g.Path("trace.jsonl"),
             "--watch", "VirtualButton.downThisFrame", "--watch", "VirtualButton.upThisFrame",
             "--watch", "VirtualButton.heldFrames", "--watch", "VirtualAnalog.inputVector",
             "--watch", "VirtualAnalog.pressed"});
  ASSERT_EQ(r.exitCode, 0) << r.output;

  int downs = 0, ups = 0, maxHeld = 0, stickHeldFrames = 0;
  bool sawHalfRight = false, sawUnitUpRight = false;
  json last;
  for (const std::string& line : g.ReadLines("trace.jsonl")) {
    last = json::parse(line);
    downs += last["VirtualButton.downThisFrame"].get<bool>();
    ups += last["VirtualButton.upThisFrame"].get<bool>();
    maxHeld = std::max(maxHeld, last["VirtualButton.heldFrames"].get<int>());
    stickHeldFrames += last["VirtualAnalog.pressed"].get<bool>();
    const float x = last["VirtualAnalog.inputVector"][0], y = last["VirtualAnalog.inputVector"][1];
    sawHalfRight |= std::abs(x - 0.5f) < 1e-4f && std::abs(y) < 1e-4f;
    // (0.5, 2) shortened to unit length.
    sawUnitUpRight |= std::abs(x - 0.2425f) < 1e-3f && std::abs(y - 0.9701f) < 1e-3f;
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(maxHeld, 6);  // down at 0.1 s, up at 0.2 s: six frame updates of 1/60 s
  EXPECT_TRUE(sawHalfRight);
  EXPECT_TRUE(sawUnitUpRight);
  EXPECT_GT(stickHeldFrames, 0);  // the second pointer-down 0.3 s after the first
  EXPECT_EQ(last["VirtualAnalog.inputVector"], json::array({0.0, 0.0}));
  EXPECT_EQ(last["VirtualAnalog.pressed"], false);
}

}  // namespace
}  // namespace bg::testing
