#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/run_game.h"

namespace bg::testing {
namespace {

using nlohmann::json;

struct Sample {
  int frame = 0;
  float x = 0, y = 0, z = 0;
  bool grounded = false, rightShoulder = false, jumpDown = false;
};

// WalkLab run headless with `script`; one sample per frame.
std::vector<Sample> RunWalkLab(GameRunner& g, const std::string& script, const char* seconds,
                               std::vector<std::string> extra = {}) {
  g.WriteFile("input.json", script);
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "WalkLab",
                                   "--seconds",
                                   seconds,
                                   "--input",
                                   g.Path("input.json"),
                                   "--trace",
                                   g.Path("trace.jsonl"),
                                   "--watch",
                                   "WalkingCharacter.position",
                                   "--watch",
                                   "WalkingCharacter.grounded",
                                   "--watch",
                                   "WalkingCharacter.rightShoulder",
                                   "--watch",
                                   "VirtualButton.downThisFrame"};
  args.insert(args.end(), extra.begin(), extra.end());
  const RunResult r = g.Run(args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<Sample> samples;
  for (const std::string& line : g.ReadLines("trace.jsonl")) {
    const json j = json::parse(line);
    Sample s;
    s.frame = j["frame"];
    const json& p = j["WalkingCharacter.position"];
    s.x = p[0], s.y = p[1], s.z = p[2];
    s.grounded = j["WalkingCharacter.grounded"];
    s.rightShoulder = j["WalkingCharacter.rightShoulder"];
    s.jumpDown = j["VirtualButton.downThisFrame"].is_boolean() && j["VirtualButton.downThisFrame"];
    samples.push_back(s);
  }
  return samples;
}

// The sample at `seconds` of a 60 Hz run.
const Sample& At(const std::vector<Sample>& s, float seconds) {
  return s.at(static_cast<std::size_t>(std::lround(seconds * 60)) - 1);
}

TEST(WalkLabScenario, TouchControlsWalkJumpAndSwapTheShoulder) {
  GameRunner g;
  // The stick is 240 canvas units at scale 1 (1280 x 720): 150 pixels is a full deflection.
  const std::vector<Sample> s = RunWalkLab(g, R"([
    {"t": 0.2, "pointer": "down", "id": 0, "at": "MoveStick"},
    {"t": 0.25, "pointer": "move", "id": 0, "by": [0, -150]},
    {"t": 1.2, "pointer": "move", "id": 0, "by": [150, 150]},
    {"t": 2.2, "pointer": "up", "id": 0},
    {"t": 2.5, "click": "JumpButton"},
    {"t": 3.5, "pointer": "down", "id": 1, "at": "LookStick"},
    {"t": 3.55, "pointer": "up", "id": 1},
    {"t": 4.0, "pointer": "down", "id": 1, "at": "LookStick"},
    {"t": 4.1, "pointer": "up", "id": 1},
    {"t": 4.2, "pointer": "down", "id": 1, "at": "LookStick"},
    {"t": 4.3, "pointer": "up", "id": 1}
  ])",
                                           "4.5", {"--touch"});
  ASSERT_EQ(s.size(), 270u);
  // Stick up: straight ahead (+z) at a run; stick right: to the right (+x).
  EXPECT_NEAR(At(s, 1.2f).x, 0, 0.01f);
  EXPECT_GT(At(s, 1.2f).z, 3.5f);
  EXPECT_GT(At(s, 2.2f).x, 3.5f);
  EXPECT_NEAR(At(s, 2.2f).z, At(s, 1.4f).z, 0.01f);
  // Released: the character stops where it is.
  EXPECT_NEAR(At(s, 2.45f).x, At(s, 2.35f).x, 1e-4f);

  // One press of the jump button: its edge in exactly one frame, and the jump starts in the
  // next one, when the character reads it.
  int edgeFrame = -1, edges = 0, takeOffs = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i].jumpDown) edgeFrame = s[i].frame, ++edges;
    if (s[i - 1].grounded && !s[i].grounded) {
      ++takeOffs;
      EXPECT_EQ(s[i].frame, edgeFrame + 1);
    }
  }
  EXPECT_EQ(edges, 1);
  EXPECT_EQ(takeOffs, 1);
  EXPECT_TRUE(At(s, 3.4f).grounded);

  // The look stick's button: a single tap holds nothing; a second tap 0.45 s later is too
  // slow; a third 0.2 s after that holds "Aim Shoulder" and swaps the shoulder once.
  EXPECT_EQ(At(s, 4.15f).rightShoulder, At(s, 3.4f).rightShoulder);
  EXPECT_NE(At(s, 4.5f).rightShoulder, At(s, 3.4f).rightShoulder);
}

TEST(WalkLabScenario, KeyboardAndMouseTurnTheCameraAndWalkWhereItLooks) {
  GameRunner g;
  // 30 units of "Mouse X" turn the orbit camera 90 degrees to the right.
  const std::vector<Sample> s = RunWalkLab(g, R"([
    {"t": 0.1, "mouse": [15, 0]},
    {"t": 0.12, "mouse": [15, 0]},
    {"t": 0.3, "key": "W", "down": true},
    {"t": 1.3, "key": "W", "down": false},
    {"t": 1.5, "key": "F", "down": true},
    {"t": 1.52, "key": "F", "down": false},
    {"t": 1.6, "key": "Space", "down": true},
    {"t": 2.6, "key": "Space", "down": false}
  ])",
                                           "3.2", {"--screenshot", g.Path("walker.png") + "@0.9"});
  EXPECT_GT(At(s, 1.3f).x, 3);
  EXPECT_NEAR(At(s, 1.3f).z, 0, 0.05f);
  // Flying: up while Space is held, hovering after it.
  EXPECT_FALSE(At(s, 2.0f).grounded);
  EXPECT_GT(At(s, 2.6f).y, 3);
  EXPECT_NEAR(At(s, 3.2f).y, At(s, 2.9f).y, 0.01f);
}

}  // namespace
}  // namespace bg::testing
