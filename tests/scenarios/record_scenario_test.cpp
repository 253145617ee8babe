// Ride recordings made by playing: --record writes the lists, and a scene that references them
// plays the ride back along the same track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"
#include "trace_vectors.h"

namespace bg::testing {
namespace {

using nlohmann::json;

json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

std::vector<json> Positions(const GameRunner& g, const std::string& file) {
  std::vector<json> out;
  for (const std::string& line : g.ReadLines(file))
    out.push_back(json::parse(line)["BicycleController.position"]);
  return out;
}

TEST(RecordScenario, ARideRecordedByPlayingPlaysBackAlongTheSameTrack) {
  GameRunner g;
  g.WriteFile("ride.json", R"([{"t": 0.3, "key": "Up", "down": true},
    {"t": 1.5, "key": "Space", "down": true}, {"t": 1.9, "key": "Space", "down": false},
    {"t": 3.0, "key": "Right", "down": true}, {"t": 3.4, "key": "Right", "down": false},
    {"t": 4.0, "key": "Shift", "down": true}])");
  RunResult r = g.Run({"--headless", "--scene", "BikeLab", "--seconds", "6", "--input",
                       g.Path("ride.json"), "--record", g.Path("ride.rec.json"), "--trace",
                       g.Path("ridden.jsonl"), "--watch", "BicycleController.position"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json recording = ReadJson(g.Path("ride.rec.json"));
  EXPECT_EQ(recording["frameIncrement"], 1);
  for (const char* list :
       {"bicyclePositionTransform", "bicycleRotationTransform", "movementInstructionSet",
        "sprintInstructionSet", "sprintInstructionSet2", "bHopInstructionSet"}) {
    EXPECT_EQ(recording[list].size(), 360u) << list << ": one sample per frame";
  }

  // The recording's own fields as an asset of the scene; the bicycle plays it.
  json scene = ReadJson(BG_SOURCE_DIR "/content/scenes/BikeLab.json");
  recording["type"] = "RideRecording";
  recording["name"] = "Ride";
  scene["assets"].push_back(recording);
  for (json& entry : scene["objects"]) {
    if (entry["name"] != "Bike") continue;
    entry["overrides"] = json::parse(R"({"BicycleController": {"wayPointSystem":
        {"recordingState": "Playback", "recording": "Ride"}}})");
  }
  g.WriteFile("replay.json", scene.dump());
  r = g.Run({"--headless", "--scene", g.Path("replay.json"), "--seconds", "6", "--trace",
             g.Path("replayed.jsonl"), "--watch", "BicycleController.position"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<json> ridden = Positions(g, "ridden.jsonl");
  const std::vector<json> replayed = Positions(g, "replayed.jsonl");
  ASSERT_EQ(ridden.size(), replayed.size());
  double worst = 0;
  for (std::size_t i = 0; i < ridden.size(); ++i)
    worst = std::max(worst, Distance(ridden[i], replayed[i]));
  EXPECT_GT(Distance(ridden.front(), ridden.back()), 20) << "a ride, not a standstill";
  // Measured 5 cm: the hop's landing amplifies the centimetre rounding of the positions.
  EXPECT_LT(worst, 0.1);

  // The file given on the command line plays on the scene as it is, exactly like the asset.
  r = g.Run({"--headless", "--scene", "BikeLab", "--seconds", "6", "--playback",
             g.Path("ride.rec.json"), "--trace", g.Path("played.jsonl"), "--watch",
             "BicycleController.position"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Positions(g, "played.jsonl"), replayed);
}

// A recording that cannot be played is refused before the run, naming the file and the fault; a
// run that would write over it is refused as for any other input.
TEST(RecordScenario, APlaybackFileThatIsNoRecordingIsRefusedInOneLine) {
  GameRunner g;
  g.WriteFile("text.json", "not json");
  g.WriteFile("list.json", "[1, 2]");
  g.WriteFile("empty.json", "{}");
  g.WriteFile("short.json", R"({"movementInstructionSet": [{"x": 0, "y": 1}, {"x": 0, "y": 1}],
    "bicyclePositionTransform": [[0, 0, 0]]})");
  g.WriteFile("typed.json", R"({"bHopInstructionSet": "often"})");
  g.WriteFile("step.json", R"({"frameIncrement": 0})");
  // Absurd values that parse: a sample every 1e9 frames, a position at 3e38 m, a pedal axis of 7.
  g.WriteFile("rare.json", R"({"frameIncrement": 1000000000})");
  g.WriteFile("far.json", R"({"bicyclePositionTransform": [[0, 0.33, 0], [0, 3e38, 0]]})");
  g.WriteFile("axis.json", R"({"movementInstructionSet": [{"x": 0, "y": 7}]})");
  struct Case {
    std::vector<std::string> extra;
    std::string expected;
  };
  const Case cases[] = {
      {{"--playback", g.Path("none.json")}, "none.json: No such file or directory"},
      {{"--playback", g.Path("text.json")}, "text.json: not valid JSON"},
      {{"--playback", g.Path("list.json")}, "list.json: expected an object"},
      {{"--playback", g.Path("empty.json")}, "empty.json: the recording holds no samples"},
      {{"--playback", g.Path("short.json")}, "short.json: /bicyclePositionTransform: expected 2"},
      {{"--playback", g.Path("typed.json")}, "typed.json: /bHopInstructionSet"},
      {{"--playback", g.Path("step.json")}, "step.json: /frameIncrement"},
      {{"--playback", g.Path("rare.json")},
       "rare.json: /frameIncrement: expected at most 3600 frames per sample, got 1000000000"},
      {{"--playback", g.Path("far.json")},
       "far.json: /bicyclePositionTransform/1/1: expected a number from -1e+05 to 1e+05"},
      {{"--playback", g.Path("axis.json")},
       "axis.json: /movementInstructionSet/0/y: expected an integer from -1 to 1, got 7"},
      {{"--playback", g.Path("empty.json"), "--trace", g.Path("empty.json")},
       "--trace " + g.Path("empty.json")},
  };
  for (const Case& c : cases) {
    const RunResult r = g.Run(SandboxArgs(c.extra));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    EXPECT_EQ(LineCount(r.output), 1) << r.output;
  }
  EXPECT_EQ(g.ReadLines("empty.json"), std::vector<std::string>{"{}"}) << "left as it was";
}

TEST(RecordScenario, ARunWithoutABicycleToRecordFailsAndWritesNothing) {
  GameRunner g;
  const RunResult r = g.Run(SandboxArgs({"--record", g.Path("none.json")}));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("--record " + g.Path("none.json") + ": no bicycle was ridden"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(LineCount(r.output), 1) << r.output;
  EXPECT_FALSE(std::filesystem::exists(g.Path("none.json")));
}

// --record follows the bicycle the player rides, also into the ride scene from the menu; a run
// in which nobody rode one (a menu's display bicycles, a bicycle left parked, a rider who never
// touched the controls) writes nothing and fails in one line.
TEST(RecordScenario, TheBicycleThePlayerRidesIsRecordedOrTheRunFails) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* script;  // nullptr: none
    bool ridden;
  };
  const Case cases[] = {
      {"the menu alone", {"--scene", "Menu"}, nullptr, false},
      {"the ride scene, never mounted", {"--scene", "Ride"}, nullptr, false},
      {"the ride scene, walked around",
       {"--scene", "Ride"},
       R"([{"t": 1, "key": "W", "down": true}])",
       false},
      {"a lab bicycle nobody steers", {"--scene", "BikeLab"}, nullptr, false},
      {"from the menu into the ride, mounted and pedalled",
       {},
       R"([{"t": 0.5, "click": "PlayButton"}, {"t": 3, "click": "MountButton"},
           {"t": 4, "key": "Up", "down": true}])",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRunner g;
    std::vector<std::string> args = {
        "--headless",      "--seconds",        "8",
        "--record",        g.Path("rec.json"), "--trace",
        g.Path("t.jsonl"), "--watch",          "BicycleController.position"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.script) {
      g.WriteFile("in.json", c.script);
      args.insert(args.end(), {"--input", g.Path("in.json")});
    }
    const RunResult r = g.Run(args);
    if (!c.ridden) {
      EXPECT_EQ(r.exitCode, 1) << r.output;
      EXPECT_NE(r.output.find("bikegame: --record " + g.Path("rec.json") +
                              ": no bicycle was ridden in this run; nothing written"),
                std::string::npos)
          << r.output;
      EXPECT_FALSE(std::filesystem::exists(g.Path("rec.json")));
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json positions = ReadJson(g.Path("rec.json"))["bicyclePositionTransform"];
    const std::vector<json> traced = Positions(g, "t.jsonl");
    ASSERT_EQ(positions.size(), traced.size()) << "one sample per frame of the run";
    EXPECT_LT(Distance(positions.back(), traced.back()), 0.01) << "the bicycle ridden at the end";
    EXPECT_GT(Distance(positions.front(), positions.back()), 5) << "a ride, not a standstill";
  }
}

// ParkDemo names content/recordings/park_demo_ride.json; the ride it holds crosses the hop, a
// kicker, the rollers and a turn, where small differences grow and the pull back to the
// recorded positions takes them out again.
TEST(RecordScenario, TheStoredDemoRidePlaysBackInTheParkFromItsFile) {
  GameRunner g;
  const RunResult r = g.Run({"--headless", "--scene", "ParkDemo", "--seconds", "25", "--trace",
                             g.Path("t.jsonl"), "--watch", "BicycleController.position"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json recorded =
      ReadJson(BG_SOURCE_DIR "/content/recordings/park_demo_ride.json")["bicyclePositionTransform"];
  const std::vector<json> played = Positions(g, "t.jsonl");
  ASSERT_EQ(played.size(), recorded.size());
  double worst = 0;
  for (std::size_t i = 0; i < played.size(); ++i)
    worst = std::max(worst, Distance(played[i], recorded[i]));
  EXPECT_GT(Distance(recorded.front(), recorded[recorded.size() / 2]), 80);
  EXPECT_LT(worst, 0.6) << "measured 0.41 m, along the track on the rollers";
  EXPECT_LT(Distance(played.back(), recorded.back()), 0.1) << "measured 3 cm";
}

// The demo's ride: Ride keeps its bicycle out of the run until the mount and the crash takes it
// out again; --playback of the file recorded there follows the ride through both, crash included.
// Where a thrown bicycle comes to rest is chaotic: the recording's centimetre rounding alone
// moved it by 8 to 60 cm between builds that rode alike to the crash. So the ride is held to the
// recording up to the crash, and after it the pull back to the recorded positions must bring
// the bicycle onto its recorded line again.
TEST(RecordScenario, TheRideDemoPlaysBackThroughTheMountAndTheCrash) {
  GameRunner g;
  const RunResult r =
      g.Run({"--headless", "--scene", "Ride", "--seconds", "15", "--playback",
             BG_SOURCE_DIR "/content/recordings/ride_demo.json", "--input",
             BG_SOURCE_DIR "/scripts/ride_demo_playback_input.json", "--trace", g.Path("t.jsonl"),
             "--watch", "BicycleController.position", "--watch", "BicycleStatus.dislodged"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json recorded =
      ReadJson(BG_SOURCE_DIR "/content/recordings/ride_demo.json")["bicyclePositionTransform"];
  const std::vector<std::string> lines = g.ReadLines("t.jsonl");
  ASSERT_EQ(lines.size(), recorded.size());
  constexpr double kRejoinSeconds = 1.5;
  double worstBefore = 0, worstRejoined = 0;
  int crashedFrames = 0;
  double crashEnd = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const json frame = json::parse(lines[i]);
    const bool dislodged = frame["BicycleStatus.dislodged"].get<bool>();
    const double t = frame["time"].get<double>();
    const double off = Distance(frame["BicycleController.position"], recorded[i]);
    crashedFrames += dislodged;
    if (dislodged) crashEnd = t;
    if (crashedFrames == 0) worstBefore = std::max(worstBefore, off);
    if (crashEnd >= 0 && !dislodged && t > crashEnd + kRejoinSeconds)
      worstRejoined = std::max(worstRejoined, off);
  }
  EXPECT_GT(Distance(recorded.front(), recorded.back()), 60);
  EXPECT_LT(worstBefore, 0.1) << "measured 4 cm";
  EXPECT_GT(crashedFrames, 60) << "thrown off on the landing for two seconds";
  ASSERT_LT(crashEnd + kRejoinSeconds, 14) << "the recording goes on after the crash";
  EXPECT_LT(worstRejoined, 0.1) << "measured 4 cm, 1.6 cm at the end";
  EXPECT_FALSE(json::parse(lines.back())["BicycleStatus.dislodged"].get<bool>()) << "back on";
}

}  // namespace
}  // namespace bg::testing
