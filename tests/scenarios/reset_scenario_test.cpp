// Putting the bicycle back: the reset key and button after a crash, and the fall guard for a
// bicycle and a loose body that leave the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_game.h"
#include "trace_vectors.h"

namespace bg::testing {
namespace {

using nlohmann::json;

json LoadBikeLab() {
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/BikeLab.json");
  return json::parse(in);
}

std::vector<json> Frames(const GameRunner& g, const std::string& file) {
  std::vector<json> frames;
  for (const std::string& line : g.ReadLines(file))
    frames.push_back(json::parse(line));
  return frames;
}

// Degrees away from level, for an Euler angle in [0, 360).
double OffLevel(const json& angle) {
  const double a = angle.get<double>();
  return std::min(a, 360 - a);
}

// The first frame whose crash flag is clear after one that was set; frames.size() when none.
std::size_t CrashEnd(const std::vector<json>& frames) {
  std::size_t end = 1;
  while (end < frames.size() && !(frames[end - 1]["BicycleStatus.dislodged"].get<bool>() &&
                                  !frames[end]["BicycleStatus.dislodged"].get<bool>()))
    ++end;
  return end;
}

std::size_t FirstReset(const std::vector<json>& frames) {
  std::size_t k = 0;
  while (k < frames.size() && frames[k]["BicycleReset.resets"].get<int>() == 0)
    ++k;
  return k;
}

const std::vector<std::string> kWatches = {
    "--watch", "BicycleReset.resets",         "--watch", "BicycleStatus.dislodged",
    "--watch", "BicycleController.enabled",   "--watch", "BicycleStatus.instantiatedRagdoll",
    "--watch", "@WreckColliders.active",      "--watch", "BicycleController.position",
    "--watch", "BicycleController.euler",     "--watch", "BicycleController.velocity",
    "--watch", "BicycleController.isAirborne"};

struct ResetCase {
  const char* name;
  bool touch;
  // Rides into the wall (thrown off at 4.8 s; the crash lasts two seconds), resets at 5.5 s.
  const char* script;
};

TEST(ResetScenario, ResetDuringACrashStandsTheBicycleAtRestWhereItLastRodeOnceTheCrashEnds) {
  const ResetCase cases[] = {
      {"key", false,
       R"([{"t": 0.3, "key": "Up", "down": true}, {"t": 4.5, "key": "Up", "down": false},
           {"t": 5.5, "key": "R", "down": true}, {"t": 5.6, "key": "R", "down": false}])"},
      {"button", true,
       R"([{"t": 0.3, "pointer": "down", "id": 0, "at": "Forward"},
           {"t": 4.5, "pointer": "up", "id": 0}, {"t": 5.5, "click": "ResetButton"}])"},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameRunner g;
    json scene = LoadBikeLab();
    for (json& entry : scene["objects"])
      if (entry.contains("template")) entry["position"] = {5, 0.33, 125};
    g.WriteFile("wall.json", scene.dump());
    g.WriteFile("ride.json", c.script);
    std::vector<std::string> args = {"--headless",        "--scene", g.Path("wall.json"),
                                     "--seconds",         "8",       "--input",
                                     g.Path("ride.json"), "--trace", g.Path("t.jsonl")};
    if (c.touch) args.push_back("--touch");
    args.insert(args.end(), kWatches.begin(), kWatches.end());
    const RunResult r = g.Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<json> frames = Frames(g, "t.jsonl");
    const std::size_t k = FirstReset(frames);
    ASSERT_LT(k + 1, frames.size()) << "never reset";
    // Asked for in the crash, which runs its two seconds untouched; the reset follows its end.
    const std::size_t asked = 330, crashEnd = k - 1;  // 5.5 s
    ASSERT_GT(crashEnd, asked + 60);
    for (std::size_t i = asked; i < crashEnd; ++i) {
      ASSERT_TRUE(frames[i]["BicycleStatus.dislodged"].get<bool>()) << "frame " << i;
      ASSERT_EQ(frames[i]["BicycleReset.resets"], 0) << "frame " << i;
    }
    EXPECT_FALSE(frames[crashEnd]["BicycleStatus.dislodged"].get<bool>());

    const json& reset = frames[k];
    EXPECT_LT(Length(reset["BicycleController.velocity"]), 1e-3);
    EXPECT_FALSE(reset["BicycleController.isAirborne"].get<bool>());
    const json& p = reset["BicycleController.position"];
    EXPECT_NEAR(p[1].get<double>(), 0.33 + 0.005, 0.01) << "on its wheels";
    EXPECT_GT(p[2].get<double>(), 138) << "where it last rode";
    EXPECT_LT(p[2].get<double>(), 146) << "clear of the wall, half a second back";
    EXPECT_LT(OffLevel(reset["BicycleController.euler"][0]), 0.5);
    EXPECT_LT(OffLevel(reset["BicycleController.euler"][2]), 0.5);

    // The status has ended the crash as it does: controller back, ragdoll gone.
    const json& after = frames[k];
    EXPECT_TRUE(after["BicycleController.enabled"].get<bool>());
    EXPECT_TRUE(after["BicycleStatus.instantiatedRagdoll"].is_null());
    EXPECT_FALSE(after["@WreckColliders.active"].get<bool>());
    // It settles the few millimetres of lift and then stands still, upright.
    for (std::size_t i = k; i < frames.size(); ++i) {
      ASSERT_FALSE(frames[i]["BicycleStatus.dislodged"].get<bool>()) << "frame " << i;
      ASSERT_LT(OffLevel(frames[i]["BicycleController.euler"][2]), 3) << "frame " << i;
      const double still = i < k + 15 ? 0.35 : 0.01;
      ASSERT_LT(Length(frames[i]["BicycleController.velocity"]), still) << "frame " << i;
    }
  }
}

// Without a reset the crash ends where the bicycle lies: the controller would take the roll out
// at once about the frame's origin, so a bicycle on its side (here upside down after a backflip
// let go of half a second into the air over the kicker) would get its wheels back under it in
// the ground. It is stood on its wheels.
TEST(ResetScenario, WithoutAResetTheCrashEndsWithTheBicycleStoodOnItsWheelsWhereItLies) {
  GameRunner g;
  g.WriteFile("ride.json", R"([{"t": 0.3, "key": "Up", "down": true},
                              {"t": 0.3, "key": "Shift", "down": true},
                              {"t": 6.6, "key": "Up", "down": false},
                              {"t": 8.5, "key": "Shift", "down": false}])");
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "BikeLab",
                                   "--seconds",
                                   "10.5",
                                   "--input",
                                   g.Path("ride.json"),
                                   "--trace",
                                   g.Path("t.jsonl"),
                                   "--watch",
                                   "@FrontWheel.position",
                                   "--watch",
                                   "@RearWheel.position"};
  args.insert(args.end(), kWatches.begin(), kWatches.end());
  const RunResult r = g.Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<json> frames = Frames(g, "t.jsonl");
  const std::size_t end = CrashEnd(frames);
  ASSERT_LT(end + 60, frames.size()) << "no crash ended";
  const json& lying = frames[end - 1];
  ASSERT_GT(OffLevel(lying["BicycleController.euler"][2]), 60) << "not lying over: no case";
  EXPECT_EQ(frames.back()["BicycleReset.resets"], 0);
  // The frame after the flag clears the status ends the crash; from then on it stands.
  for (std::size_t i = end + 1; i < end + 60; ++i) {
    const json& f = frames[i];
    ASSERT_LT(OffLevel(f["BicycleController.euler"][0]), 1) << "frame " << i;
    ASSERT_LT(OffLevel(f["BicycleController.euler"][2]), 1) << "frame " << i;
    for (const char* wheel : {"@FrontWheel.position", "@RearWheel.position"})
      ASSERT_NEAR(f[wheel][1].get<double>(), 0.33, 0.01) << wheel << ", frame " << i;
    const json& p = f["BicycleController.position"];
    ASSERT_LT(HorizontalDistance(p, lying["BicycleController.position"]), 0.1)
        << "where it lay, frame " << i;
  }
}

// A scene of the content folder with its bicycle swapped or moved and perhaps a part of the park
// taken out, written into the run's folder.
std::string SceneVariant(const GameRunner& g, const std::string& scene, const char* bicycle,
                         const json& position, const char* removed = nullptr) {
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/" + scene + ".json");
  json variant = json::parse(in);
  for (json& entry : variant["objects"]) {
    if (removed && entry.value("template", "") == "ride_park") entry["remove"] = {removed};
    if (!entry.contains("template") || !entry["template"].get<std::string>().starts_with("bicycle"))
      continue;
    if (bicycle) entry["template"] = bicycle;
    if (!position.is_null()) entry["position"] = position;
  }
  g.WriteFile("variant.json", variant.dump());
  return g.Path("variant.json");
}

// Heading of the bicycle's forward, from its Euler yaw, in (-180, 180].
double Heading(const json& f) {
  const double yaw = f["BicycleController.euler"][1].get<double>();
  return yaw > 180 ? yaw - 360 : yaw;
}

// The wreck comes to rest facing wherever it tumbled (142 and 310 degrees were seen), and the
// rider, keys still held, rode off that way. It is stood up facing the way it was ridden into
// the crash; into the wall it hit, that would stand it in the wall, so it faces away from it.
TEST(ResetScenario, TheCrashEndsFacingTheWayTheBicycleWasRiddenUnlessThatIsIntoAWall) {
  struct Case {
    const char* what;
    const char* scene;
    const char* bicycle;
    json position;
    const char* script;
    double heading;  // degrees; every ride went along +z (0)
    const char* removed = nullptr;
  };
  const Case cases[] = {
      {"nose-dive off the kicker, keys let go", "BikeLab", nullptr, nullptr,
       R"([{"t": 0.2, "key": "Up", "down": true}, {"t": 0.2, "key": "Shift", "down": true},
           {"t": 5.0, "key": "Up", "down": false}, {"t": 5.0, "key": "Shift", "down": false}])",
       0},
      // The wreck slides to the foot of the next kicker, whose ramp takes the room ahead (and
      // stands it up facing away): the park without that kicker, so that it lies in the open.
      {"road bicycle nose-first off the 1 m kicker, pedalling on", "ParkLab", "bicycle_road",
       nullptr, R"([{"t": 0.5, "key": "Up", "down": true}])", 0, "Features/KickerLane/Kicker2"},
      {"into the wall, pedalling on", "BikeLab", nullptr, json::array({5, 0.33, 125}),
       R"([{"t": 0.3, "key": "Up", "down": true}])", 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRunner g;
    g.WriteFile("ride.json", c.script);
    std::vector<std::string> args = {
        "--headless",        "--scene", SceneVariant(g, c.scene, c.bicycle, c.position, c.removed),
        "--seconds",         "12",      "--input",
        g.Path("ride.json"), "--trace", g.Path("t.jsonl")};
    args.insert(args.end(), kWatches.begin(), kWatches.end());
    const RunResult r = g.Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<json> frames = Frames(g, "t.jsonl");
    const std::size_t end = CrashEnd(frames);
    ASSERT_LT(end + 60, frames.size()) << "no crash ended";
    const json& stood = frames[end + 1];
    EXPECT_NEAR(std::remainder(Heading(stood) - c.heading, 360.0), 0, 5);
    // A second on, keys held or not, it is still on its way (or standing) along that heading.
    const json& later = frames[end + 60];
    EXPECT_NEAR(std::remainder(Heading(later) - c.heading, 360.0), 0, 8);
    EXPECT_EQ(later["BicycleStatus.dislodged"], false) << "thrown off again";
  }
}

TEST(ResetScenario, ResetWhileRidingStopsTheBicycleAtOnceABitBackAlongItsTrack) {
  GameRunner g;
  g.WriteFile("ride.json", R"([{"t": 0.3, "key": "Up", "down": true},
                               {"t": 4, "key": "Up", "down": false},
                               {"t": 4, "key": "R", "down": true}])");
  std::vector<std::string> args = {"--headless",        "--scene", "BikeLab",
                                   "--seconds",         "5",       "--input",
                                   g.Path("ride.json"), "--trace", g.Path("t.jsonl")};
  args.insert(args.end(), kWatches.begin(), kWatches.end());
  const RunResult r = g.Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<json> frames = Frames(g, "t.jsonl");
  const std::size_t k = FirstReset(frames);
  ASSERT_LT(k, frames.size()) << "never reset";
  ASSERT_NEAR(frames[k]["time"].get<double>(), 4, 1e-3) << "in the frame the key went down";
  const double before = frames[k - 1]["BicycleController.position"][2].get<double>();
  const double speed = Length(frames[k - 1]["BicycleController.velocity"]);
  const double at = frames[k]["BicycleController.position"][2].get<double>();
  ASSERT_GT(speed, 5);
  EXPECT_LT(Length(frames[k]["BicycleController.velocity"]), 1e-3);
  // Half a second to a second of riding back.
  EXPECT_GT(before - at, 0.4 * speed);
  EXPECT_LT(before - at, 1.1 * speed);
  EXPECT_EQ(frames.back()["BicycleReset.resets"], 1) << "the key held down resets once";
}

// A ride scene keeps the bicycles not chosen inactive; its reset button names them all.
TEST(ResetScenario, AButtonNamingSeveralBicyclesPutsBackOnlyTheOneInPlay) {
  GameRunner g;
  json scene = LoadBikeLab();
  json& objects = scene["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].value("name", "") != "Bike") continue;
    json spare = objects[i];
    spare["name"] = "Spare";
    spare["active"] = false;
    spare["position"] = {10, 0.33, 0};
    spare.erase("overrides");
    objects.insert(objects.begin() + static_cast<long>(i) + 1, spare);
    break;
  }
  for (json& o : objects) {
    if (o.value("name", "") != "RidingControls") continue;
    for (json& child : o["children"]) {
      if (child["name"] != "ResetButton") continue;
      child["components"][2]["onClick"] = json::parse(
          R"([{"target": "Spare", "method": "BicycleReset.ResetBicycle"},
              {"target": "Bike", "method": "BicycleReset.ResetBicycle"}])");
    }
  }
  g.WriteFile("two.json", scene.dump());
  g.WriteFile("ride.json", R"([{"t": 0.3, "pointer": "down", "id": 0, "at": "Forward"},
                               {"t": 3, "pointer": "up", "id": 0},
                               {"t": 3.2, "click": "ResetButton"}])");
  const RunResult r = g.Run({"--headless", "--touch", "--scene", g.Path("two.json"), "--seconds",
                             "4", "--input", g.Path("ride.json"), "--trace", g.Path("t.jsonl"),
                             "--watch", "BicycleReset.resets", "--watch", "@Spare.position"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json last = json::parse(g.ReadLines("t.jsonl").back());
  EXPECT_EQ(last["BicycleReset.resets"], 1);
  EXPECT_EQ(last["@Spare.position"], json::parse("[10.0, 0.33, 0.0]")) << "the spare stays put";
}

// BikeLab's ground cut down to 20 m by 40 m, with a crate beside it that has nothing below.
TEST(ResetScenario, ABicycleOrBodyThatFallsOutOfTheWorldGoesBackToItsSpawn) {
  GameRunner g;
  json scene = LoadBikeLab();
  for (json& entry : scene["objects"]) {
    if (entry.value("name", "") == "Ground") entry["components"][0]["size"] = {20, 1, 40};
  }
  scene["objects"].push_back(json::parse(R"({
    "name": "Crate", "position": [30, 5, 0],
    "components": [{"type": "RigidBody", "mass": 10}, {"type": "BoxCollider"},
                   {"type": "FallGuard", "minimumHeight": -20}]})"));
  g.WriteFile("edge.json", scene.dump());
  g.WriteFile("ride.json", R"([{"t": 0.3, "key": "Up", "down": true},
                               {"t": 3.5, "key": "Up", "down": false}])");
  std::vector<std::string> args = {
      "--headless",      "--scene",           g.Path("edge.json"), "--seconds",       "9",
      "--input",         g.Path("ride.json"), "--trace",           g.Path("t.jsonl"), "--watch",
      "@Crate.position", "--watch",           "@Crate.velocity"};
  args.insert(args.end(), kWatches.begin(), kWatches.end());
  const RunResult r = g.Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<json> frames = Frames(g, "t.jsonl");

  const std::size_t k = FirstReset(frames);
  ASSERT_LT(k, frames.size()) << "never put back";
  EXPECT_LT(frames[k - 1]["BicycleController.position"][1].get<double>(), -49) << "fell first";
  const json& back = frames[k];
  EXPECT_NEAR(back["BicycleController.position"][0].get<double>(), 0, 1e-3);
  EXPECT_NEAR(back["BicycleController.position"][1].get<double>(), 0.33 + 0.005, 1e-3);
  EXPECT_NEAR(back["BicycleController.position"][2].get<double>(), 0, 1e-3);
  EXPECT_LT(Length(back["BicycleController.velocity"]), 1e-3);
  EXPECT_FALSE(back["BicycleController.isAirborne"].get<bool>());
  EXPECT_EQ(frames.back()["BicycleReset.resets"], 1) << "stays on the ground at the spawn";

  int crateReturns = 0;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const json& was = frames[i - 1]["@Crate.position"];
    const json& now = frames[i]["@Crate.position"];
    if (now[1].get<double>() <= was[1].get<double>()) continue;
    ++crateReturns;
    EXPECT_LT(was[1].get<double>(), -19);
    EXPECT_NEAR(now[1].get<double>(), 5, 1e-3);
    EXPECT_NEAR(now[0].get<double>(), 30, 1e-3);
    EXPECT_LT(Length(frames[i]["@Crate.velocity"]), 1e-3);
  }
  EXPECT_GE(crateReturns, 1);
}

}  // namespace
}  // namespace bg::testing
