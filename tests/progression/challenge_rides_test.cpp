// Scripted rides through the game program: one jump off BikeLab's kicker, steered through the
// air, completes three challenges of different kinds (a trick by name from the trick tracker, air
// time, a jump from the lip to the landing); each pays its diamonds once, the payment and the
// done flags survive a kill, and the same jump in the next start pays nothing. The park's own
// challenges off its biggest kicker are within a player's reach on every input device.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "scenarios/run_game.h"

namespace bg::testing {
namespace {

using nlohmann::json;

// Sprinted at the kicker from 0.3 s, the pedal let go at the lip (z = 43, 1.5 m up, at about
// 6.15 s) and the steering held for most of the air; down at about 7.45 s near z = 57: a 180 of
// a second in the air.
constexpr const char* kSpinOffTheKicker = R"([
  {"t": 0.3, "key": "Up", "down": true}, {"t": 0.3, "key": "Shift", "down": true},
  {"t": 6.15, "key": "Up", "down": false},
  {"t": 6.15, "key": "Right", "down": true}, {"t": 6.9, "key": "Right", "down": false}])";

// Diamonds, since combos pay money as well.
constexpr const char* kChallenges = R"([
  {"id": "spin", "name": "Half turn", "kind": "Trick", "trick": "180", "diamonds": 1},
  {"id": "air", "name": "Hang on", "kind": "AirTime", "goal": 0.6, "diamonds": 2},
  {"id": "lip", "name": "Off the lip", "kind": "Jump", "diamonds": 4, "zones": [
    {"center": [0, 1.9, 42], "size": [6, 1.5, 3]}, {"center": [0, 0.5, 55], "size": [12, 2, 16]}]}
])";

// BikeLab with the ride scene's challenges over a table of its own.
std::string LabWithChallenges(const GameRunner& g) {
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/BikeLab.json");
  json scene = json::parse(in);
  scene["assets"].push_back({{"type", "ChallengeTable"},
                             {"name", "ParkChallenges"},
                             {"challenges", json::parse(kChallenges)}});
  scene["objects"].push_back({{"template", "challenges"}, {"name", "Challenges"}});
  g.WriteFile("lab.json", scene.dump());
  return g.Path("lab.json");
}

std::vector<std::string> Args(const GameRunner& g, const std::string& scene, const char* seconds) {
  return {"--headless",
          "--scene",
          scene,
          "--seconds",
          seconds,
          "--input",
          g.Path("ride.json"),
          "--trace",
          g.Path("t.jsonl"),
          "--watch",
          "Challenges.completed",
          "--watch",
          "Challenges.lastCompleted",
          "--watch",
          "DinheiroCarteira.diamantes",
          "--watch",
          "TrickTracker.lastTrick"};
}

std::vector<json> Trace(const GameRunner& g) {
  std::vector<json> frames;
  for (const std::string& line : g.ReadLines("t.jsonl"))
    frames.push_back(json::parse(line));
  return frames;
}

TEST(ChallengeRides, OneJumpCompletesThreeChallengesPaidOnceThroughAKillAndARestart) {
  GameRunner g;
  const std::string lab = LabWithChallenges(g);
  g.WriteFile("ride.json", kSpinOffTheKicker);

  // Killed two seconds of game after the landing: the store has written what was paid.
  std::vector<std::string> killed = Args(g, lab, "30");
  killed.insert(killed.end(), {"--screenshot", g.Path("shot.png@10.5"), "--size", "64x48"});
  const RunResult first = g.RunAndSignal(killed, SIGKILL, "shot.png");
  ASSERT_NE(first.exitCode, 0) << "killed: " << first.output;
  for (const char* line : {"comprou1", "comprou2", "comprou4"})
    EXPECT_NE(first.output.find(line), std::string::npos) << line << " in:\n" << first.output;

  // The next start reads three done and seven diamonds back, and the same jump pays nothing.
  const RunResult second = g.Run(Args(g, lab, "10"));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const std::vector<json> frames = Trace(g);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front()["Challenges.completed"], 3);
  EXPECT_EQ(frames.front()["Challenges.lastCompleted"], "");
  EXPECT_EQ(frames.front()["DinheiroCarteira.diamantes"], 7);
  EXPECT_EQ(frames.back()["TrickTracker.lastTrick"], "180") << "the same trick again";
  EXPECT_EQ(frames.back()["Challenges.completed"], 3);
  EXPECT_EQ(frames.back()["DinheiroCarteira.diamantes"], 7);
  for (const json& f : frames)
    EXPECT_EQ(f["Challenges.lastCompleted"], "") << "nothing completed again at " << f["time"];
}

TEST(ChallengeRides, TheTraceNamesEachChallengeAsItIsCompleted) {
  GameRunner g;
  g.WriteFile("ride.json", kSpinOffTheKicker);
  const RunResult r = g.Run(Args(g, LabWithChallenges(g), "10"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> named;
  int diamonds = 0;
  for (const json& f : Trace(g)) {
    const std::string last = f["Challenges.lastCompleted"];
    if (!last.empty() && (named.empty() || named.back() != last)) named.push_back(last);
    diamonds = f["DinheiroCarteira.diamantes"];
  }
  // The trick tracker tells the trick and its air time in one landing; the jump counts once the
  // rider has ridden on from it.
  EXPECT_EQ(named, (std::vector<std::string>{"Hang on", "Off the lip"}));
  EXPECT_EQ(diamonds, 7);
}

// The park's lab with the park's own challenges and a wallet, and the bicycle on the kicker lane
// at z = 88, heading up it: a sprint from there leaves the 2.5 m kicker's lip (z = 118.5) at about
// 11 m/s, 5.15 s in (4.8 s on the on-screen buttons, which pedal harder), for 1.2 s of air.
std::string ParkLaneWithChallenges(const GameRunner& g) {
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/ParkLab.json");
  json scene = json::parse(in);
  for (json& entry : scene["objects"])
    if (entry.value("name", "") == "Bike") entry["position"] = {0, 0.33, 88};
  scene["assets"].push_back({{"type", "ChallengeTable"},
                             {"name", "ParkChallenges"},
                             {"file", "progression/challenges.json"}});
  scene["objects"].push_back({{"template", "challenges"}, {"name", "Challenges"}});
  scene["objects"].push_back(
      {{"name", "Wallet"}, {"components", json::array({{{"type", "DinheiroCarteira"}}})}});
  g.WriteFile("lane.json", scene.dump());
  return g.Path("lane.json");
}

json ParkChallenges() {
  std::ifstream in(BG_SOURCE_DIR "/content/progression/challenges.json");
  return json::parse(in)["challenges"];
}

struct BigKicker {
  const char* what;
  const char* script;
  bool touch;
  const char* trick;                // the name the trace must show for the landing
  std::vector<std::string> earned;  // ids of park challenges the jump completes
  friend void PrintTo(const BigKicker& b, std::ostream* os) { *os << b.what; }
};

class BigKickerRide : public ::testing::TestWithParam<BigKicker> {};

// Whatever the sprint completes on the way (Flat out) and the trick's own money count too: the
// wallet holds exactly the rewards of the challenges done, each paid once.
TEST_P(BigKickerRide, CompletesTheParksChallengesAndPaysEachOnce) {
  const BigKicker& c = GetParam();
  GameRunner g;
  g.WriteFile("ride.json", c.script);
  std::vector<std::string> args = Args(g, ParkLaneWithChallenges(g), "8");
  args.insert(args.end(),
              {"--watch", "Challenges.progress", "--watch", "DinheiroCarteira.money", "--watch",
               "TrickTracker.lastLanding", "--watch", "TrickTracker.moneyEarned"});
  if (c.touch) args.push_back("--touch");
  const RunResult r = g.Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<json> frames = Trace(g);
  ASSERT_FALSE(frames.empty());
  const json& end = frames.back();
  EXPECT_EQ(end["TrickTracker.lastTrick"].get<std::string>(), c.trick);
  EXPECT_NE(end["TrickTracker.lastLanding"], "bail");

  const json table = ParkChallenges();
  const json& progress = end["Challenges.progress"];
  ASSERT_EQ(progress.size(), table.size());
  int rewards = end["TrickTracker.moneyEarned"].get<int>();
  std::vector<std::string> done;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!progress[i]["done"].get<bool>()) continue;
    done.push_back(table[i]["id"]);
    rewards += table[i].value("money", 0);
  }
  const auto has = [&done](const std::string& id) {
    return std::find(done.begin(), done.end(), id) != done.end();
  };
  for (const std::string& id : c.earned)
    EXPECT_TRUE(has(id)) << id << " not completed";
  EXPECT_EQ(has("three_sixty"), std::string(c.trick) == "360") << "Full turn for a 360 alone";
  EXPECT_EQ(end["DinheiroCarteira.money"], rewards);
}

// The pedal is let go at the lip (held on into the air it flips the bicycle backwards) and the
// steering held from the lip to the landing.
INSTANTIATE_TEST_SUITE_P(
    Park, BigKickerRide,
    ::testing::Values(
        BigKicker{
            "StraightJump",
            R"([{"t": 0.3, "key": "Up", "down": true}, {"t": 0.3, "key": "Shift", "down": true},
                      {"t": 5.1, "key": "Up", "down": false}])",
            false,
            "Jump",
            {"hang_time", "big_air"}},
        BigKicker{
            "FullTurnOnTheKeys",
            R"([{"t": 0.3, "key": "Up", "down": true}, {"t": 0.3, "key": "Shift", "down": true},
                      {"t": 5.1, "key": "Up", "down": false},
                      {"t": 5.15, "key": "Right", "down": true},
                      {"t": 6.6, "key": "Right", "down": false}])",
            false,
            "360",
            {"three_sixty", "hang_time", "big_air"}},
        BigKicker{"FullTurnOnAPad",
                  R"([{"t": 0.3, "pad": "lefty", "value": -1},
                      {"t": 0.3, "pad": "leftshoulder", "down": true},
                      {"t": 5.1, "pad": "lefty", "value": 0}, {"t": 5.15, "pad": "leftx", "value": 1},
                      {"t": 6.6, "pad": "leftx", "value": 0}])",
                  false,
                  "360",
                  {"three_sixty"}},
        BigKicker{"FullTurnOnTheTouchButtons",
                  R"([{"t": 0.3, "pointer": "down", "id": 0, "at": "Forward"},
                      {"t": 0.3, "pointer": "down", "id": 2, "at": "Sprint"},
                      {"t": 4.8, "pointer": "up", "id": 0}, {"t": 4.8, "pointer": "up", "id": 2},
                      {"t": 4.8, "pointer": "down", "id": 3, "at": "Right"},
                      {"t": 6.4, "pointer": "up", "id": 3}])",
                  true,
                  "360",
                  {"three_sixty"}}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace bg::testing
