// The rider through the game program: dismounting and mounting with Return in BikeLab, then a
// ride into the wall.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"

namespace bg::testing {
namespace {

using nlohmann::json;

// Plays the scripted input in BikeLab for the given number of seconds and hands back the trace as
// one parsed object per line, in file order. A value the test reads from a frame has to be among
// the watches here: indexing a const json with a missing key is undefined.
std::vector<json> Trace(const GameRunner& g, const std::string& input, const char* seconds) {
  g.WriteFile("input.json", input);
  const RunResult r = g.Run({"--headless",
                             "--scene",
                             "BikeLab",
                             "--seconds",
                             seconds,
                             "--input",
                             g.Path("input.json"),
                             "--trace",
                             g.Path("t.jsonl"),
                             "--watch",
                             "BicycleStatus.onBike",
                             "--watch",
                             "@RiderModel.active",
                             "--watch",
                             "@Walker.active",
                             "--watch",
                             "@Walker.position",
                             "--watch",
                             "BicycleCamera.target",
                             "--watch",
                             "Rig.weight",
                             "--watch",
                             "Animator.currentState"});
  // ASSERT_EQ would not compile in a function that returns a value, so a failed run is recorded
  // and the code goes on to read the trace; the caller has to check for an empty result.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<json> frames;
  for (const std::string& line : g.ReadLines("t.jsonl"))
    frames.push_back(json::parse(line));
  return frames;
}

// Gives the first frame at or after t, so the frames must be in time order and not empty. A t past
// the end gives the last frame. The reference points into the vector and lives only as long as it
// does.
const json& At(const std::vector<json>& frames, double t) {
  for (const json& f : frames)
    if (f["time"].get<double>() >= t) return f;
  return frames.back();
}

TEST(RiderScenario, ReturnDismountsBesideTheBicycleAndMountsAgainIgnoringAnEarlyPress) {
  GameRunner g;
  const std::vector<json> frames = Trace(g, R"([
      {"t": 1.0, "key": "Return", "down": true}, {"t": 1.1, "key": "Return", "down": false},
      {"t": 2.0, "key": "Return", "down": true}, {"t": 2.1, "key": "Return", "down": false},
      {"t": 4.0, "key": "Return", "down": true}, {"t": 4.1, "key": "Return", "down": false}])",
                                         "6");
  // Stops here because At would call back() on an empty vector.
  ASSERT_FALSE(frames.empty());
  const json& riding = At(frames, 0.9);
  EXPECT_TRUE(riding["BicycleStatus.onBike"].get<bool>());
  EXPECT_EQ(riding["Rig.weight"], 1);
  EXPECT_EQ(riding["BicycleCamera.target"], "Bike");
  // 0.6 s after the first press: the status has already changed, but the rider model is still
  // showing.
  const json& fading = At(frames, 1.6);
  EXPECT_FALSE(fading["BicycleStatus.onBike"].get<bool>());
  EXPECT_EQ(fading["Animator.currentState"], "OffBike");
  EXPECT_TRUE(fading["@RiderModel.active"].get<bool>()) << "the swap waits for the fade";
  // Had the press at 2 s counted, the rider would be mounted again by now; the next press comes
  // only at 4 s.
  const json& off = At(frames, 3.5);
  EXPECT_FALSE(off["BicycleStatus.onBike"].get<bool>()) << "the press at 2 s came too early";
  EXPECT_FALSE(off["@RiderModel.active"].get<bool>());
  EXPECT_TRUE(off["@Walker.active"].get<bool>());
  EXPECT_EQ(off["Rig.weight"], 0);
  EXPECT_EQ(off["BicycleCamera.target"], "Walker");
  EXPECT_NEAR(off["@Walker.position"][0].get<double>(), -0.5, 0.05);
  // 1.5 s after the third press, and within the 6 s run.
  const json& back = At(frames, 5.5);
  EXPECT_TRUE(back["BicycleStatus.onBike"].get<bool>());
  EXPECT_TRUE(back["@RiderModel.active"].get<bool>());
  EXPECT_FALSE(back["@Walker.active"].get<bool>());
  EXPECT_EQ(back["Rig.weight"], 1);
  EXPECT_EQ(back["BicycleCamera.target"], "Bike");
}

}  // namespace
}  // namespace bg::testing
