// Scripted rides through the game program, one per trick: the trace names each trick with its
// points and landing, combos chain and pay, a bail pays nothing, and money earned by riding is
// in the wallet of the next start and buys a skin in the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "scenarios/run_game.h"

namespace bg::testing {
namespace {

using nlohmann::json;

const std::vector<std::string> kFields = {"lastTrick",   "lastTrickPoints", "lastLanding",
                                          "comboPoints", "comboCount",      "rideScore",
                                          "bestCombo",   "moneyEarned",     "tricksLanded"};

// What the trace shows each time a trick lands or is bailed.
struct Trick {
  double time;
  std::string name;
  int points;
  std::string landing;
  json frame;
};

struct TrickRide {
  std::vector<json> frames;
  std::vector<Trick> tricks;
  RunResult result;
};

TrickRide Ride(const GameRunner& g, const std::string& script, double seconds,
               const std::string& scene = "BikeLab", std::vector<std::string> extra = {}) {
  g.WriteFile("ride.json", script);
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   scene,
                                   "--seconds",
                                   std::to_string(seconds),
                                   "--input",
                                   g.Path("ride.json"),
                                   "--trace",
                                   g.Path("t.jsonl"),
                                   "--watch",
                                   "DinheiroCarteira.money",
                                   "--watch",
                                   "TrickTracker.lastMeasure"};
  for (const std::string& field : kFields) {
    args.push_back("--watch");
    args.push_back("TrickTracker." + field);
  }
  args.insert(args.end(), extra.begin(), extra.end());
  TrickRide ride;
  ride.result = g.Run(args);
  EXPECT_EQ(ride.result.exitCode, 0) << ride.result.output;
  json shown;
  for (const std::string& line : g.ReadLines("t.jsonl")) {
    json f = json::parse(line);
    const json now = {f["TrickTracker.lastTrick"], f["TrickTracker.lastTrickPoints"],
                      f["TrickTracker.lastLanding"], f["TrickTracker.tricksLanded"]};
    if (!shown.is_null() && now != shown &&
        !f["TrickTracker.lastLanding"].get<std::string>().empty())
      ride.tricks.push_back({f["time"].get<double>(), now[0].get<std::string>(), now[1].get<int>(),
                             now[2].get<std::string>(), f});
    shown = now;
    ride.frames.push_back(std::move(f));
  }
  return ride;
}

std::string Tricks(const TrickRide& ride) {
  std::string text;
  for (const Trick& t : ride.tricks)
    text += "\n  " + std::to_string(t.time) + " s: " + t.name + " " + std::to_string(t.points) +
            " " + t.landing;
  return text.empty() ? " none" : text;
}

// BikeLab's kicker (1.5 m high at z = 37 to 43): pedal from 0.5 s, coast from 5.8 s; the bicycle
// leaves the lip at about 6.6 s and lands at about 7.6 s.
std::string KickerWith(const char* key) {
  return std::string(R"([{"t": 0.5, "key": "Up", "down": true},
                          {"t": 5.8, "key": "Up", "down": false})") +
         (key ? std::string(R"(, {"t": 6.65, "key": ")") + key +
                    R"(", "down": true}, {"t": 7.6, "key": ")" + key + R"(", "down": false})"
              : "") +
         "]";
}

// Sprinted at the kicker (Up and Shift from 0.3 s) it leaves the lip at about 6.15 s at 14 m/s,
// for about a second in the air. Up is let go at `letGo` (held on into the air it flips the
// bicycle backwards); `key`, if any, is held from the lip to `until`.
std::string SprintedOff(double letGo, const char* key = nullptr, double until = 0) {
  std::string script = R"([{"t": 0.3, "key": "Up", "down": true},
                           {"t": 0.3, "key": "Shift", "down": true},
                           {"t": )" +
                       std::to_string(letGo) + R"(, "key": "Up", "down": false})";
  if (key)
    script += R"(, {"t": 6.15, "key": ")" + std::string(key) + R"(", "down": true}, {"t": )" +
              std::to_string(until) + R"(, "key": ")" + key + R"(", "down": false})";
  return script + "]";
}

json Lab() {
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/BikeLab.json");
  return json::parse(in);
}

json& LabBicycle(json& scene) {
  for (json& entry : scene["objects"])
    if (entry.value("name", "") == "Bike") return entry;
  throw std::runtime_error("BikeLab has no Bike");
}

// BikeLab with the bicycle turned away from the kicker, onto open ground; `pointsPerMoney` > 0
// retunes what combos pay.
std::string OpenGround(const GameRunner& g, int pointsPerMoney = 0) {
  json scene = Lab();
  LabBicycle(scene)["euler"] = {0, 180, 0};
  if (pointsPerMoney > 0) {
    scene["assets"].push_back({{"type", "TrickTable"},
                               {"name", "Tricks"},
                               {"file", "progression/tricks.json"},
                               {"pay", {{"pointsPerMoney", pointsPerMoney}}}});
  }
  g.WriteFile("open.json", scene.dump());
  return g.Path("open.json");
}

// Pedalling, then X held for three seconds: a wheelie.
constexpr const char* kWheelie = R"([{"t": 0.5, "key": "Up", "down": true},
                                     {"t": 2.5, "key": "X", "down": true},
                                     {"t": 5.5, "key": "X", "down": false}])";

// The park's lab with the bicycle on the kicker lane at `z`, heading up it.
std::string ParkLaneAt(const GameRunner& g, double z) {
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/ParkLab.json");
  json scene = json::parse(in);
  for (json& entry : scene["objects"])
    if (entry.value("name", "") == "Bike") entry["position"] = {0, 0.33, z};
  g.WriteFile("lane.json", scene.dump());
  return g.Path("lane.json");
}

struct Scripted {
  const char* what;
  std::string script;
  double seconds;
  const char* trick;  // the name the trace must show
  bool bailed;
  bool touch = false;     // on the on-screen controls
  double laneStart = -1;  // >= 0: in the park, from this far up the kicker lane
  friend void PrintTo(const Scripted& s, std::ostream* os) { *os << s.what; }
};

class ScriptedTrick : public ::testing::TestWithParam<Scripted> {};

TEST_P(ScriptedTrick, IsNamedWithItsPointsInTheTrace) {
  const Scripted& c = GetParam();
  GameRunner g;
  const TrickRide ride =
      Ride(g, c.script, c.seconds, c.laneStart >= 0 ? ParkLaneAt(g, c.laneStart) : "BikeLab",
           c.touch ? std::vector<std::string>{"--touch"} : std::vector<std::string>{});
  ASSERT_FALSE(ride.tricks.empty()) << "no trick at all";
  const Trick& t = ride.tricks.front();
  RecordProperty("trick", t.name + " " + std::to_string(t.points) + " " + t.landing);
  EXPECT_EQ(t.name, c.trick) << Tricks(ride);
  if (c.bailed) {
    EXPECT_EQ(t.landing, "bail");
    EXPECT_EQ(t.points, 0);
  } else {
    EXPECT_NE(t.landing, "bail");
    EXPECT_GT(t.points, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Labs, ScriptedTrick,
    ::testing::Values(Scripted{"PlainJump", KickerWith(nullptr), 9, "Jump", false},
                      // Steering held for most of the second in the air turns about 230 degrees.
                      Scripted{"SpinOffTheKicker", SprintedOff(6.15, "Right", 6.9), 9, "180",
                               false},
                      // Up held on for half a second of the air: the flip goes about two thirds
                      // of the way round and the rider is thrown on landing.
                      Scripted{"FlipBailed", SprintedOff(6.65), 9, "Backflip", true},
                      // Sprinted from the foot of the park's 1.5 m kicker to the 2.5 m one (11
                      // m/s), Up held on through the air: a whole backflip on the keys.
                      Scripted{"BackflipOnTheKeys",
                               R"([{"t": 0.3, "key": "Up", "down": true},
                                   {"t": 0.3, "key": "Shift", "down": true}])",
                               8, "Backflip", false, false, 88},
                      // The on-screen Pedal and Sprint let go at the lip and Brake held for two
                      // thirds of the air: a whole frontflip on the touch controls.
                      Scripted{"FlipLanded",
                               R"([{"t": 0.3, "pointer": "down", "id": 0, "at": "Forward"},
                                   {"t": 0.3, "pointer": "down", "id": 2, "at": "Sprint"},
                                   {"t": 5.75, "pointer": "up", "id": 0},
                                   {"t": 5.75, "pointer": "up", "id": 2},
                                   {"t": 5.75, "pointer": "down", "id": 1, "at": "Backward"},
                                   {"t": 6.45, "pointer": "up", "id": 1}])",
                               10, "Frontflip", false, true},
                      Scripted{"Wheelie", kWheelie, 7, "Wheelie", false},
                      Scripted{"BunnyHop", R"([{"t": 0.5, "key": "Up", "down": true},
                                 {"t": 3.0, "key": "Space", "down": true},
                                 {"t": 3.1, "key": "Space", "down": false}])",
                               5, "Bunny hop", false}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(TrickRides, AWheelieOfAFewSecondsIsTimedAndPaysOnceItsComboEnds) {
  // The pay retuned to a money per 10 points, so that one wheelie pays something.
  GameRunner g;
  const TrickRide ride = Ride(g, kWheelie, 11, OpenGround(g, 10));
  ASSERT_EQ(ride.tricks.size(), 1u) << Tricks(ride);
  const json& landed = ride.tricks[0].frame;
  const double seconds = landed["TrickTracker.lastMeasure"]["wheelieTime"].get<double>();
  EXPECT_GT(seconds, 2.5);
  EXPECT_LT(seconds, 3.3);
  EXPECT_EQ(landed["TrickTracker.comboCount"], 1);
  EXPECT_EQ(landed["TrickTracker.comboPoints"], ride.tricks[0].points);
  EXPECT_EQ(landed["DinheiroCarteira.money"], 0) << "paid when the combo ends, not before";
  const json& end = ride.frames.back();
  const int points = ride.tricks[0].points;
  EXPECT_EQ(end["TrickTracker.comboCount"], 0) << "the window passed";
  EXPECT_EQ(end["TrickTracker.rideScore"], points);
  EXPECT_EQ(end["TrickTracker.bestCombo"], points);
  EXPECT_EQ(end["TrickTracker.moneyEarned"], points / 10) << "a money per 10 points";
  EXPECT_EQ(end["DinheiroCarteira.money"], points / 10) << "through the wallet";
}

TEST(TrickRides, TricksWithinTheWindowChainAndABailLosesTheComboUnpaid) {
  GameRunner g;
  // A hop, then the sprinted flip off the kicker that throws the rider.
  const TrickRide ride = Ride(g, R"([{"t": 0.2, "key": "Up", "down": true},
                                     {"t": 0.2, "key": "Shift", "down": true},
                                     {"t": 1.5, "key": "Space", "down": true},
                                     {"t": 1.6, "key": "Space", "down": false},
                                     {"t": 3.3, "key": "Space", "down": true},
                                     {"t": 3.4, "key": "Space", "down": false}])",
                              10);
  ASSERT_GE(ride.tricks.size(), 3u) << Tricks(ride);
  const Trick& second = ride.tricks[1];
  EXPECT_EQ(second.frame["TrickTracker.comboCount"], 2) << Tricks(ride);
  EXPECT_EQ(second.frame["TrickTracker.comboPoints"], ride.tricks[0].points + second.points);
  const Trick& bail = ride.tricks.back();
  EXPECT_EQ(bail.landing, "bail") << Tricks(ride);
  for (const json& f : ride.frames) {
    if (f["time"].get<double>() < bail.time) continue;
    EXPECT_EQ(f["TrickTracker.comboCount"], 0);
    EXPECT_EQ(f["TrickTracker.rideScore"], 0);
    EXPECT_EQ(f["TrickTracker.moneyEarned"], 0);
    EXPECT_EQ(f["DinheiroCarteira.money"], 0);
  }
}

TEST(TrickRides, MoneyEarnedByRidingIsInTheNextStartsWalletAndBuysASkin) {
  GameRunner g;
  const TrickRide ride = Ride(g, kWheelie, 11, OpenGround(g, 1));
  const int earned = ride.frames.back()["TrickTracker.moneyEarned"].get<int>();
  ASSERT_GE(earned, 100) << Tricks(ride);
  EXPECT_EQ(ride.frames.back()["DinheiroCarteira.money"], earned);

  // The menu of the next start: its wallet holds the money, and the first skin costs 100.
  g.WriteFile("menu.json", R"([{"t": 0.2, "click": "ShopButton"}, {"t": 0.4, "click": "Skin0"}])");
  const RunResult menu = g.Run({"--headless", "--scene", "Menu", "--seconds", "0.8", "--input",
                                g.Path("menu.json"), "--trace", g.Path("m.jsonl"), "--watch",
                                "DinheiroCarteira.money", "--watch", "@SkinCover0.active"});
  ASSERT_EQ(menu.exitCode, 0) << menu.output;
  std::vector<json> frames;
  for (const std::string& line : g.ReadLines("m.jsonl"))
    frames.push_back(json::parse(line));
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front()["DinheiroCarteira.money"], earned);
  const auto shopOpen = std::find_if(frames.begin(), frames.end(),
                                     [](const json& f) { return f["time"].get<double>() > 0.25; });
  ASSERT_NE(shopOpen, frames.end());
  EXPECT_EQ((*shopOpen)["@SkinCover0.active"], true) << "not owned before";
  const json& last = frames.back();
  EXPECT_EQ(last["DinheiroCarteira.money"], earned - 100);
  EXPECT_EQ(last["@SkinCover0.active"], false) << "bought";
}

}  // namespace
}  // namespace bg::testing
