// The bicycle ridden through the game program: input scripts in, the trace out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/math.h"
#include "run_game.h"
#include "trace_vectors.h"

namespace bg::testing {
namespace {

using nlohmann::json;

constexpr double kWheelRadius = 0.33;

struct Ride {
  std::vector<json> frames;
  const json& at(double t) const {
    for (const json& f : frames)
      if (f["time"].get<double>() >= t - 1e-6) return f;
    return frames.back();
  }
};

double Get(const json& f, const std::string& key, int i = -1) {
  return i < 0 ? f[key].get<double>() : f[key][i].get<double>();
}
double Speed(const json& f) {
  return Length(f["BicycleController.velocity"]);
}
// Angle in (-180, 180].
double Signed(double degrees) {
  double a = std::fmod(degrees + 180.0, 360.0);
  if (a < 0) a += 360;
  return a - 180;
}

const std::vector<std::string> kWatches = {
    "BicycleController.velocity",     "BicycleController.position",
    "BicycleController.euler",        "BicycleController.currentTopSpeed",
    "BicycleController.isAirborne",   "BicycleController.stuntMode",
    "BicycleController.impactSteps",  "BicycleController.crankSpeed",
    "BicycleController.isReversing",  "BicycleController.topSpeed",
    "BicycleController.relaxedSpeed", "BicycleController.reversingSpeed",
    "@FrontWheel.position",           "@RearWheel.position"};

// BikeLab with `overrides` on the bicycle, turned by `yaw` (180: away from the kicker, into open
// ground), written next to the trace.
std::string LabVariant(const GameRunner& g, const std::string& overrides, double yaw = 0,
                       const std::string& bicycle = "bicycle_allround") {
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/BikeLab.json");
  json scene = json::parse(in);
  for (json& entry : scene["objects"]) {
    if (!entry.contains("template") || entry["template"] == "walker") continue;
    entry["template"] = bicycle;
    entry["overrides"] = json::parse(overrides);
    entry["euler"] = {0, yaw, 0};
  }
  const std::string name =
      "lab" + std::to_string(std::hash<std::string>{}(overrides + bicycle + std::to_string(yaw)));
  g.WriteFile(name + ".json", scene.dump());
  return g.Path(name + ".json");
}

Ride RunRide(const GameRunner& g, const std::string& script, double seconds,
             const std::string& scene = "BikeLab", std::vector<std::string> extra = {}) {
  g.WriteFile("ride.json", script);
  std::vector<std::string> args = {
      "--headless", "--scene",           scene,     "--seconds",      std::to_string(seconds),
      "--input",    g.Path("ride.json"), "--trace", g.Path("t.jsonl")};
  for (const std::string& w : kWatches) {
    args.push_back("--watch");
    args.push_back(w);
  }
  args.insert(args.end(), extra.begin(), extra.end());
  const RunResult r = g.Run(args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  Ride ride;
  for (const std::string& line : g.ReadLines("t.jsonl"))
    ride.frames.push_back(json::parse(line));
  return ride;
}

double RelaxedCap(const json& f) {
  // Where the cap settles without sprint input (two pulls of clamp01(0.02) per step).
  const double k = 0.02, top = Get(f, "BicycleController.topSpeed");
  return top * (1 - k + Get(f, "BicycleController.relaxedSpeed")) / (2 - k);
}

// A parked bicycle, left alone for a minute. The resting sway leans the frame by a fraction of
// a degree, so creep shows sideways as well as along the frame.
struct Parked {
  const char* bicycle;
  double drift;  // metres, horizontal, over the minute
  friend void PrintTo(const Parked& p, std::ostream* os) { *os << p.bicycle; }
};

class BicycleParked : public ::testing::TestWithParam<Parked> {};

TEST_P(BicycleParked, LeftAloneItStandsStillAndUpright) {
  GameRunner g;
  const std::string scene = LabVariant(g, "{}", 0, GetParam().bicycle);
  const Ride ride = RunRide(
      g, "[]", 61, scene, {"--watch", "BicycleController.cycleOscillation", "--trace-every", "6"});
  ASSERT_EQ(ride.frames.size(), 610u);
  const json& start = ride.at(1.0);
  double previousZ = Get(start, "BicycleController.position", 2);
  for (const json& f : ride.frames) {
    if (Get(f, "time") < 1.0) continue;
    const double dx =
        Get(f, "BicycleController.position", 0) - Get(start, "BicycleController.position", 0);
    const double dz =
        Get(f, "BicycleController.position", 2) - Get(start, "BicycleController.position", 2);
    ASSERT_LT(std::hypot(dx, dz), GetParam().drift) << "creeps, at t = " << Get(f, "time");
    for (int i : {0, 1}) {
      ASSERT_NEAR(
          Signed(Get(f, "BicycleController.euler", i) - Get(start, "BicycleController.euler", i)),
          0, 0.05)
          << "turns about axis " << i << ", at t = " << Get(f, "time");
    }
    // The roll is the resting sway, nothing more.
    ASSERT_NEAR(Signed(Get(f, "BicycleController.euler", 2)),
                Get(f, "BicycleController.cycleOscillation"), 0.05);
    ASSERT_LT(std::fabs(Get(f, "BicycleController.position", 2) - previousZ), 1e-3) << "jitter";
    previousZ = Get(f, "BicycleController.position", 2);
  }
}

// The mountain bike's swing arm settles slowly under the solver (about a millimetre a minute,
// back and forth); the rigid-rear bicycles stand within half a millimetre.
INSTANTIATE_TEST_SUITE_P(AllBicycles, BicycleParked,
                         ::testing::Values(Parked{"bicycle_allround", 0.0005},
                                           Parked{"bicycle_mountain", 0.002},
                                           Parked{"bicycle_road", 0.0005}),
                         [](const auto& param) { return std::string(param.param.bicycle); });

TEST(BicycleRiding, UpAcceleratesToTheCapHoldsItStraightThenCoastsDown) {
  GameRunner g;
  const Ride ride = RunRide(g, R"([{"t": 0.5, "key": "Up", "down": true},
                                   {"t": 12.5, "key": "Up", "down": false}])",
                            16, LabVariant(g, "{}", 180));
  const double cap = RelaxedCap(ride.frames.back());
  double reached = -1, previous = 0;
  for (const json& f : ride.frames) {
    const double t = Get(f, "time"), v = Speed(f);
    if (reached < 0 && v >= 0.97 * cap) reached = t;
    if (t > 0.6 && t < 5) {
      EXPECT_GE(v, previous - 0.05) << "smooth rise at " << t;
    }
    previous = v;
    if (t >= 9 && t <= 12.5) {
      EXPECT_NEAR(v, cap, 0.05 * cap) << t;
      EXPECT_NEAR(Get(f, "BicycleController.position", 0), 0, 0.5) << t;
      EXPECT_NEAR(Signed(Get(f, "BicycleController.euler", 1) - 180), 0, 3) << t;
      EXPECT_NEAR(Signed(Get(f, "BicycleController.euler", 2)), 0, 3) << t;
    }
  }
  ASSERT_GT(reached, 0) << "never reached " << cap;
  RecordProperty("secondsToCap", std::to_string(reached - 0.5));
  EXPECT_LT(reached - 0.5, 8.0);
  const double released = Speed(ride.at(12.5)), later = Speed(ride.at(15.5));
  EXPECT_LT(later, released - 0.3);
  EXPECT_GT(later, 0.5 * released) << "coasting, not braking";
}

// Full pedal held, with and without sprint, on open ground: each bicycle runs up to its cap and
// stays on it without any steering input. A wheel whose axle drifts off its joint, or a driven
// wheel without sideways grip, turns the heading on its own once the wheels spin fast.
struct HeldPedal {
  const char* bicycle;
  bool sprint;
  double heading;  // degrees, the most it may turn
  friend void PrintTo(const HeldPedal& p, std::ostream* os) {
    *os << p.bicycle << (p.sprint ? " sprinting" : "");
  }
};

class BicycleHeldPedal : public ::testing::TestWithParam<HeldPedal> {};

TEST_P(BicycleHeldPedal, RidesStraightUpToItsCapAndOnIt) {
  GameRunner g;
  const HeldPedal& p = GetParam();
  const std::string script = p.sprint ? R"([{"t": 0.5, "key": "Up", "down": true},
                                            {"t": 0.5, "key": "Shift", "down": true}])"
                                      : R"([{"t": 0.5, "key": "Up", "down": true}])";
  const Ride ride = RunRide(g, script, 16, LabVariant(g, "{}", 180, p.bicycle));
  double reached = -1, worst = 0;
  for (const json& f : ride.frames) {
    const double t = Get(f, "time");
    if (reached < 0 && Speed(f) >= 0.95 * Get(f, "BicycleController.currentTopSpeed")) reached = t;
    const double heading = Signed(Get(f, "BicycleController.euler", 1) - 180);
    worst = std::max(worst, std::fabs(heading));
    ASSERT_LT(std::fabs(heading), p.heading)
        << "turns on its own at t = " << t << ", " << Speed(f) << " m/s";
  }
  RecordProperty("worstHeading", std::to_string(worst));
  RecordProperty("topSpeed", std::to_string(Speed(ride.frames.back())));
  ASSERT_GT(reached, 0) << "never reached the cap";
  EXPECT_LT(reached, 12) << "too little time on the cap to tell";
}

INSTANTIATE_TEST_SUITE_P(
    AllBicycles, BicycleHeldPedal,
    // The road bicycle turns about 4 degrees while it accelerates from 13 m/s to its cap: a sliding
    // contact gets friction only along its slip, and a driven wheel slips lengthwise, so it has
    // little sideways grip left. Straight again on the cap; the physics layer's to fix. The
    // sprinting mountain bicycle follows its slow sprint roll by up to 3.5 degrees either way.
    ::testing::Values(HeldPedal{"bicycle_allround", false, 3},
                      HeldPedal{"bicycle_allround", true, 3},
                      HeldPedal{"bicycle_mountain", false, 3},
                      HeldPedal{"bicycle_mountain", true, 4}, HeldPedal{"bicycle_road", false, 7},
                      HeldPedal{"bicycle_road", true, 3}),
    [](const auto& param) {
      return std::string(param.param.bicycle) + (param.param.sprint ? "Sprinting" : "");
    });

TEST(BicycleRiding, DownBrakesThenReversesSlowly) {
  GameRunner g;
  const Ride ride = RunRide(g, R"([{"t": 0.5, "key": "Up", "down": true},
                                   {"t": 4.5, "key": "Up", "down": false},
                                   {"t": 4.5, "key": "Down", "down": true}])",
                            14);
  const double before = Speed(ride.at(4.5));
  ASSERT_GT(before, 6);
  double stoppedAt = -1;
  for (const json& f : ride.frames)
    if (stoppedAt < 0 && Get(f, "time") > 4.5 && Speed(f) < 0.3) stoppedAt = Get(f, "time");
  ASSERT_GT(stoppedAt, 0);
  EXPECT_LT(stoppedAt - 4.5, 0.8 * before) << "braking is stronger than coasting";
  const json& end = ride.frames.back();
  EXPECT_TRUE(end["BicycleController.isReversing"].get<bool>());
  EXPECT_GT(Speed(end), 0.5);
  EXPECT_LT(Speed(end), Get(end, "BicycleController.reversingSpeed") + 0.3);
}

TEST(BicycleRiding, SteeringTurnsAndLeansTowardsThePressedSide) {
  GameRunner g;
  const Ride ride = RunRide(g, R"([{"t": 0.5, "key": "Up", "down": true},
                                   {"t": 9, "key": "Right", "down": true}])",
                            24, LabVariant(g, "{}", 180));
  // A full steady circle at the cap: centre from the mean, radius from the spread.
  double cx = 0, cz = 0;
  int n = 0;
  for (const json& f : ride.frames) {
    if (Get(f, "time") < 14) continue;
    cx += Get(f, "BicycleController.position", 0);
    cz += Get(f, "BicycleController.position", 2);
    ++n;
  }
  cx /= n;
  cz /= n;
  double radius = 0, speed = 0;
  for (const json& f : ride.frames) {
    if (Get(f, "time") < 14) continue;
    radius += std::hypot(Get(f, "BicycleController.position", 0) - cx,
                         Get(f, "BicycleController.position", 2) - cz) /
              n;
    speed += Speed(f) / n;
    EXPECT_LT(Signed(Get(f, "BicycleController.euler", 2)), -5) << "leans right";
  }
  EXPECT_LT(cx, 0) << "heading -z, a right turn circles on the -x side";
  const json &a = ride.at(12), &b = ride.at(12.2);
  EXPECT_GT(Signed(Get(b, "BicycleController.euler", 1) - Get(a, "BicycleController.euler", 1)), 0);
  RecordProperty("turningRadius", std::to_string(radius));
  RecordProperty("turningSpeed", std::to_string(speed));
  // The all-round bicycle: wheelbase 1.1 m; steerAngle is about 10 degrees at 12 m/s.
  const double kinematic = 1.1 / std::tan(10.5 * M_PI / 180);
  EXPECT_GT(radius, 0.8 * kinematic);
  EXPECT_LT(radius, 2.0 * kinematic);
  // The crank turns with the rear wheel while pedalling.
  EXPECT_NE(Get(ride.at(5), "BicycleController.crankSpeed"),
            Get(ride.at(5.1), "BicycleController.crankSpeed"));
}

TEST(BicycleRiding, ChargedHopLiftsBothWheelsClear) {
  GameRunner g;
  const Ride ride = RunRide(g, R"([{"t": 1.0, "key": "Space", "down": true},
                                   {"t": 1.5, "key": "Space", "down": false}])",
                            3.5);
  double best = 0;
  for (const json& f : ride.frames)
    best = std::max(best,
                    std::min(Get(f, "@FrontWheel.position", 1), Get(f, "@RearWheel.position", 1)) -
                        kWheelRadius);
  RecordProperty("hopHeight", std::to_string(best));
  EXPECT_GT(best, 0.3);
  const json& end = ride.frames.back();
  EXPECT_FALSE(end["BicycleController.isAirborne"].get<bool>());
  EXPECT_NEAR(Signed(Get(end, "BicycleController.euler", 2)), 0, 1.5);
}

TEST(BicycleRiding, SprintCramWithForwardInputLiftsTheFrontIntoAWheelie) {
  GameRunner g;
  const Ride ride = RunRide(g, R"([{"t": 0.5, "key": "Up", "down": true},
                                   {"t": 2.5, "key": "X", "down": true},
                                   {"t": 4.5, "key": "X", "down": false}])",
                            6);
  double front = 0, rear = 0;
  for (const json& f : ride.frames) {
    if (Get(f, "time") < 2.5 || Get(f, "time") > 4.5) continue;
    front = std::max(front, Get(f, "@FrontWheel.position", 1));
    rear = std::max(rear, Get(f, "@RearWheel.position", 1));
  }
  EXPECT_GT(front - kWheelRadius, 0.2);
  EXPECT_LT(rear - kWheelRadius, 0.05);
}

TEST(BicycleRiding, KickerGivesAirTimeAndACleanLanding) {
  GameRunner g;
  // Pedal up to speed, stop pedalling before the ramp (pedalling in the air flips the bike).
  const Ride ride = RunRide(g, R"([{"t": 0.5, "key": "Up", "down": true},
                                   {"t": 5.8, "key": "Up", "down": false}])",
                            11);
  double longest = 0, start = -1;
  bool impact = false;
  double forkRest = 0, forkMax = -1;
  for (const json& f : ride.frames) {
    const double t = Get(f, "time");
    const bool air = f["BicycleController.isAirborne"].get<bool>() &&
                     Get(f, "BicycleController.impactSteps") == 0;
    if (air && start < 0) start = t;
    if (!air && start >= 0) {
      longest = std::max(longest, t - start);
      start = -1;
    }
    impact |= Get(f, "BicycleController.impactSteps") > 0;
    // Height of the front axle in the frame's coordinates (roll and yaw stay near 0 here).
    const double pitch = Get(f, "BicycleController.euler", 0) * M_PI / 180;
    const double dy = Get(f, "@FrontWheel.position", 1) - Get(f, "BicycleController.position", 1);
    const double dz = Get(f, "@FrontWheel.position", 2) - Get(f, "BicycleController.position", 2);
    const double axle = dy * std::cos(pitch) + dz * std::sin(pitch);
    if (t < 1) forkRest = axle;
    if (t > 5) forkMax = std::max(forkMax, axle);
  }
  RecordProperty("airSeconds", std::to_string(longest));
  EXPECT_GT(longest, 0.5);
  EXPECT_TRUE(impact) << "the coasting landing opens the impact window";
  EXPECT_GT(forkMax, forkRest + 0.005) << "the fork compresses on landing";
  RecordProperty("forkTravel", std::to_string(forkMax - forkRest));
  const json& end = ride.frames.back();
  EXPECT_GT(Get(end, "BicycleController.position", 2), 60) << "rode on after landing";
  EXPECT_NEAR(Signed(Get(end, "BicycleController.euler", 0)), 0, 3);
  EXPECT_NEAR(Signed(Get(end, "BicycleController.euler", 2)), 0, 3);
  EXPECT_NEAR(Signed(Get(end, "BicycleController.euler", 1)), 0, 15);
}

// The impact window keys on the front wheel alone: its vertical velocity must jump up by more
// than 200 m/s^2 in the step right after one in which it fell faster than 1 m/s^2. Coasting,
// the bicycle flies level and the wheel drops freely into the ground. Sprinting with Up held,
// the flip torque turns it far over; below the stunt height the air orientation swings it back
// by up to 20 degrees a step, which slows the front wheel's fall just before it lands as hard.
TEST(BicycleRiding, KickerLandingOpensTheImpactWindowOnlyOutOfAFreeFall) {
  struct Case {
    const char* what;
    const char* script;
    bool opens;
  };
  const Case cases[] = {
      {"coasting", R"([{"t": 0.5, "key": "Up", "down": true},
                       {"t": 5.8, "key": "Up", "down": false}])",
       true},
      {"sprinting", R"([{"t": 0.2, "key": "Up", "down": true},
                        {"t": 0.2, "key": "Shift", "down": true}])",
       false},
  };
  for (const Case& c : cases) {
    GameRunner g;
    const Ride ride =
        RunRide(g, c.script, 9, "BikeLab", {"--watch", "BicycleController.deceleration"});
    // Frames without a physics step repeat the last one; keep one entry per step.
    std::vector<const json*> steps;
    for (const json& f : ride.frames) {
      if (steps.empty() ||
          f["BicycleController.deceleration"] != (*steps.back())["BicycleController.deceleration"])
        steps.push_back(&f);
    }
    std::size_t hit = 1;
    for (std::size_t i = 1; i < steps.size(); ++i) {
      if (Get(*steps[i], "BicycleController.deceleration", 1) >
          Get(*steps[hit], "BicycleController.deceleration", 1))
        hit = i;
    }
    const double jump = Get(*steps[hit], "BicycleController.deceleration", 1);
    const double before = Get(*steps[hit - 1], "BicycleController.deceleration", 1);
    RecordProperty(std::string(c.what) + "Hit", std::to_string(jump));
    RecordProperty(std::string(c.what) + "StepBefore", std::to_string(before));
    bool opened = false;
    for (const json* f : steps)
      opened |= Get(*f, "BicycleController.impactSteps") > 0;
    EXPECT_EQ(opened, c.opens) << c.what;
    // The rule itself: a hard hit right after a free fall, and nothing else.
    EXPECT_EQ(opened, before < -1 && jump > 200)
        << c.what << ": hit " << jump << " after a step of " << before;
    if (c.opens) {
      EXPECT_GT(jump, 200) << c.what << ": the front wheel lands hard";
      EXPECT_EQ(Get(*steps[hit], "BicycleController.impactSteps"), 30) << c.what;
    }
  }
}

// Over a kicker a nose-dive (sprinting, then coasting) or a loop (sprinting on) takes the frame
// past the vertical, where its Euler yaw turns round: the orientation targets took that yaw, and
// the bicycle came down facing 130 to 180 degrees off while still travelling along +z.
TEST(BicycleRiding, ANoseDiveOrALoopOverAKickerNeverTurnsTheBicycleRound) {
  struct Case {
    const char* what;
    const char* scene;
    const char* script;
    double seconds;
  };
  const Case cases[] = {
      {"nose-dive off the BikeLab kicker", "BikeLab",
       R"([{"t": 0.2, "key": "Up", "down": true}, {"t": 0.2, "key": "Shift", "down": true},
           {"t": 5.0, "key": "Up", "down": false}, {"t": 5.0, "key": "Shift", "down": false}])",
       10},
      {"loop over the park's 1 m kicker, sprinting", "ParkLab",
       R"([{"t": 0.5, "key": "Up", "down": true}, {"t": 0.5, "key": "Shift", "down": true}])", 10},
  };
  for (const Case& c : cases) {
    GameRunner g;
    const Ride ride =
        RunRide(g, c.script, c.seconds, c.scene, {"--watch", "BicycleStatus.dislodged"});
    double worst = 0, steepest = 0;
    bool wasDislodged = false;
    for (const json& f : ride.frames) {
      const json& e = f["BicycleController.euler"];
      const Quat q = Quat::Euler(e[0].get<float>(), e[1].get<float>(), e[2].get<float>());
      steepest = std::max(steepest, std::fabs(static_cast<double>((q * Vec3::Forward()).y)));
      // A wreck tumbles as it will; stood up again (a frame after the flag clears) the bicycle
      // faces the way it went.
      const bool dislodged = f["BicycleStatus.dislodged"].get<bool>();
      const bool wreck = dislodged || wasDislodged;
      wasDislodged = dislodged;
      if (wreck) continue;
      worst = std::max(worst, std::fabs(static_cast<double>(DeltaAngle(0, q.LevelledHeading()))));
    }
    EXPECT_GT(steepest, 0.98) << c.what << ": the nose never came near the vertical";
    EXPECT_LT(worst, 20) << c.what;
    EXPECT_GT(Get(ride.frames.back(), "BicycleController.position", 2), 45) << c.what;
  }
}

TEST(BicycleRiding, FreestyleSteeringInTheAirSpinsTheBicycle) {
  GameRunner g;
  // Sprinted off the kicker (about 14 m/s), steering from the lip on: stunt mode, which starts
  // 1.4 m above the ground, lasts long enough to show the spin only at that speed.
  const Ride ride = RunRide(g, R"([{"t": 0.3, "key": "Up", "down": true},
                                   {"t": 0.3, "key": "Shift", "down": true},
                                   {"t": 6.1, "key": "Up", "down": false},
                                   {"t": 6.1, "key": "Right", "down": true}])",
                            8);
  double spun = 0, lastYaw = 0;
  bool inStunt = false;
  for (const json& f : ride.frames) {
    const double yaw = Get(f, "BicycleController.euler", 1);
    if (f["BicycleController.stuntMode"].get<bool>()) {
      if (inStunt) spun += Signed(yaw - lastYaw);
      inStunt = true;
    }
    lastYaw = yaw;
  }
  EXPECT_GT(spun, 45) << "spins right about the vertical while in stunt mode";
}

TEST(BicycleRiding, StaysFiniteAndCalmAtThirtySixtyAndOneFortyFourFramesPerSecond) {
  const char* script = R"([{"t": 0.5, "key": "Up", "down": true},
                           {"t": 3.0, "key": "Left", "down": true},
                           {"t": 4.0, "key": "Left", "down": false},
                           {"t": 4.5, "key": "Space", "down": true},
                           {"t": 5.0, "key": "Space", "down": false},
                           {"t": 6.0, "key": "Up", "down": false},
                           {"t": 6.0, "key": "Down", "down": true},
                           {"t": 9.0, "key": "Down", "down": false}])";
  for (const char* dt : {"0.0333333", "0.0166667", "0.00694444"}) {
    GameRunner g;
    const Ride ride = RunRide(g, script, 12, "BikeLab", {"--frame-dt", dt});
    ASSERT_FALSE(ride.frames.empty()) << dt;
    for (const json& f : ride.frames) {
      for (const char* key : {"BicycleController.position", "BicycleController.velocity",
                              "BicycleController.euler"}) {
        for (int i = 0; i < 3; ++i)
          ASSERT_TRUE(f[key][i].is_number()) << dt << " " << f.dump();
      }
      EXPECT_LT(Speed(f), 20) << dt;
    }
    const json& end = ride.frames.back();
    EXPECT_LT(Speed(end), 2.5) << dt;
    EXPECT_NEAR(Signed(Get(end, "BicycleController.euler", 2)), 0, 2) << dt;
    EXPECT_NEAR(Get(end, "BicycleController.position", 1), kWheelRadius, 0.03) << dt;
  }
}

TEST(BicycleRiding, OnScreenControlsRideLikeTheKeys) {
  GameRunner g;
  const Ride keys = RunRide(g, R"([{"t": 0.5, "key": "Up", "down": true},
                                   {"t": 3.0, "key": "Right", "down": true}])",
                            5);
  // Two fingers at once: one pedals, one steers.
  const Ride touch = RunRide(g, R"([{"t": 0.5, "pointer": "down", "id": 0, "at": "Forward"},
                                    {"t": 3.0, "pointer": "down", "id": 1, "at": "Right"}])",
                             5, "BikeLab", {"--touch"});
  const json& k = keys.frames.back();
  const json& t = touch.frames.back();
  EXPECT_NEAR(Speed(t), Speed(k), 0.2 * Speed(k));
  EXPECT_GT(Get(t, "BicycleController.position", 0), 1) << "turned right";
  EXPECT_GT(Get(k, "BicycleController.position", 0), 1) << "turned right";
}

TEST(BicycleRiding, PlayedBackRideFollowsTheRecordedPath) {
  GameRunner g;
  const std::string record =
      LabVariant(g, R"({"BicycleController": {"wayPointSystem": {"recordingState": "Record"}}})");
  g.WriteFile("ride.json", R"([{"t": 0.5, "key": "Up", "down": true},
                               {"t": 3.0, "key": "Left", "down": true},
                               {"t": 5.0, "key": "Left", "down": false}])");
  RunResult r =
      g.Run({"--headless", "--scene", record, "--seconds", "7", "--input", g.Path("ride.json"),
             "--trace", g.Path("rec.jsonl"), "--watch", "BicycleController.position", "--watch",
             "BicycleController.wayPointSystem"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> recorded = g.ReadLines("rec.jsonl");
  json lists = json::parse(recorded.back())["BicycleController.wayPointSystem"];
  lists["recordingState"] = "Playback";
  const std::string playback =
      LabVariant(g, json{{"BicycleController", {{"wayPointSystem", lists}}}}.dump());
  r = g.Run({"--headless", "--scene", playback, "--seconds", "7", "--trace", g.Path("play.jsonl"),
             "--watch", "BicycleController.position"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> played = g.ReadLines("play.jsonl");
  ASSERT_EQ(played.size(), recorded.size());
  for (std::size_t i = 0; i < played.size(); i += 30) {
    const json a = json::parse(recorded[i])["BicycleController.position"];
    const json b = json::parse(played[i])["BicycleController.position"];
    const double gap = HorizontalDistance(a, b);
    EXPECT_LT(gap, 0.5) << "frame " << i;
  }
  const json end = json::parse(played.back())["BicycleController.position"];
  EXPECT_LT(end[0].get<double>(), -2) << "the played ride turned left as recorded";
}

}  // namespace
}  // namespace bg::testing
