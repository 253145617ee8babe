// The detector fed synthetic motion: flights with known turns, bumps, hops, wheelies, landings
// square or askew, and throws.
#include "progression/trick_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace bg {
namespace {

constexpr double kStep = 0.02;
constexpr float kFar = TrickDetector::kFar;

// Drives a detector through phases of constant motion and records what it reports.
class Ride {
 public:
  explicit Ride(const TrickDetection& rules) : detector_(&rules) {}

  // Rolls along +z on both tyres for `seconds`.
  Ride& Roll(double seconds) { return Go(seconds, 0, 0, {0, 0, 0}); }
  // Both tyres up for `seconds`, turning at `degreesPerSecond` (spin about the vertical, flip
  // nose up about the lateral axis, roll about the heading, applied in that order each step).
  Ride& Fly(double seconds, Vec3 degreesPerSecond = {}, float height = 1) {
    return Go(seconds, kFar, kFar, degreesPerSecond, height);
  }
  // The front tyre `lift` m up, the rear on the ground.
  Ride& Wheelie(double seconds, float lift = 0.3f) { return Go(seconds, lift, 0, {0, 0, 0}); }
  // Sets the frame's attitude at once (the touch-down's).
  Ride& Attitude(Quat rotation) {
    rotation_ = rotation;
    return *this;
  }
  Ride& Travel(Vec3 velocity) {
    velocity_ = velocity;
    return *this;
  }
  Ride& ReleaseHop() {
    hopAt_ = time_;
    return *this;
  }
  Ride& Throw() {
    thrown_ = true;
    return Roll(kStep);
  }
  Ride& Teleport(Vec3 by) {
    position_ = position_ + by;
    return *this;
  }

  struct Report {
    TrickDetector::Outcome outcome;
    TrickMeasure measure;
    Landing landing;
  };
  const std::vector<Report>& reports() const { return reports_; }
  const TrickDetector& detector() const { return detector_; }

 private:
  Ride& Go(double seconds, float frontGap, float rearGap, Vec3 rates, float height = 0) {
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
      time_ += kStep;
      const float dt = static_cast<float>(kStep);
      rotation_ = Quat::AngleAxis(rates.x * dt, Vec3::Up()) * rotation_;
      rotation_ = Quat::AngleAxis(-rates.y * dt, rotation_ * Vec3::Right()) * rotation_;  // nose up
      rotation_ = Quat::AngleAxis(rates.z * dt, rotation_ * Vec3::Forward()) * rotation_;
      position_ = position_ + velocity_ * dt;
      MotionSample s;
      s.time = time_;
      s.rotation = rotation_;
      s.position = position_;
      s.velocity = velocity_;
      s.frontGap = frontGap;
      s.rearGap = rearGap;
      s.clearance = height;
      s.thrown = thrown_;
      s.hopReleasedAt = hopAt_;
      const TrickDetector::Outcome o = detector_.Step(s);
      if (o != TrickDetector::Outcome::None)
        reports_.push_back({o, detector_.result(), detector_.landing()});
    }
    return *this;
  }

  TrickDetector detector_;
  double time_ = 0, hopAt_ = -1e9;
  Quat rotation_;
  Vec3 position_, velocity_{0, 0, 8};
  bool thrown_ = false;
  std::vector<Report> reports_;
};

struct Flight {
  const char* what;
  double seconds;
  Vec3 rates;  // spin, flip, roll in degrees per second
  Vec3 expected;
  // Turns about two axes at once leave a little about the third (a few tenths of a degree a
  // step): the steps' rotations do not commute.
  float tolerance = 2;
  friend void PrintTo(const Flight& f, std::ostream* os) { *os << f.what; }
};

class FlightTurns : public ::testing::TestWithParam<Flight> {};

// The turns are read about square axes, so a spin taken on the frame's side is still a spin and
// combined turns come apart again.
TEST_P(FlightTurns, AreMeasuredAboutTheVerticalTheLateralAxisAndTheHeading) {
  const Flight& f = GetParam();
  TrickDetection rules;
  Ride ride(rules);
  ride.Roll(0.5).Fly(f.seconds, f.rates).Roll(1);
  ASSERT_EQ(ride.reports().size(), 1u);
  const Ride::Report& r = ride.reports()[0];
  EXPECT_EQ(r.outcome, TrickDetector::Outcome::Landed);
  EXPECT_NEAR(r.measure.spin, f.expected.x, f.tolerance);
  EXPECT_NEAR(r.measure.flip, f.expected.y, f.tolerance);
  EXPECT_NEAR(r.measure.roll, f.expected.z, f.tolerance);
  EXPECT_NEAR(r.measure.airTime, f.seconds, kStep + 1e-6);
  EXPECT_NEAR(r.measure.distance, 8 * f.seconds, 8 * kStep + 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, FlightTurns,
    ::testing::Values(Flight{"PlainJump", 0.8, {0, 0, 0}, {0, 0, 0}},
                      Flight{"SpinRight360", 1.0, {360, 0, 0}, {360, 0, 0}},
                      Flight{"SpinLeft180", 0.5, {-360, 0, 0}, {-180, 0, 0}},
                      Flight{"Backflip", 1.0, {0, 360, 0}, {0, 360, 0}},
                      Flight{"Frontflip", 1.0, {0, -360, 0}, {0, -360, 0}},
                      Flight{"DoubleBackflip", 1.2, {0, 600, 0}, {0, 720, 0}},
                      Flight{"SpinAndBackflip", 1.0, {180, 360, 0}, {180, 360, 0}, 15},
                      Flight{"BarrelRoll", 1.0, {0, 0, 360}, {0, 0, 360}}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(TrickDetector, ASpinTakenRolledOnItsSideIsASpinNotAFlip) {
  TrickDetection rules;
  Ride ride(rules);
  ride.Roll(0.5).Fly(0.24, {0, 0, 375});  // onto its side
  ride.Fly(1.0, {360, 0, 0}).Roll(1);
  ASSERT_EQ(ride.reports().size(), 1u);
  EXPECT_NEAR(ride.reports()[0].measure.spin, 360, 3);
  EXPECT_NEAR(ride.reports()[0].measure.flip, 0, 3);
  EXPECT_NEAR(ride.reports()[0].measure.roll, 90, 3);
}

struct Touchdown {
  const char* what;
  Quat attitude;
  Vec3 travel;
  Landing landing;
  friend void PrintTo(const Touchdown& t, std::ostream* os) { *os << t.what; }
};

class LandingGrade : public ::testing::TestWithParam<Touchdown> {};

TEST_P(LandingGrade, IsCleanOnlyUprightAndInLine) {
  const Touchdown& t = GetParam();
  TrickDetection rules;  // 15 degrees upright, 20 in line
  Ride ride(rules);
  ride.Roll(0.5).Fly(0.6).Travel(t.travel).Attitude(t.attitude).Roll(1);
  ASSERT_EQ(ride.reports().size(), 1u);
  EXPECT_EQ(ride.reports()[0].landing, t.landing);
}

INSTANTIATE_TEST_SUITE_P(
    Grades, LandingGrade,
    ::testing::Values(
        Touchdown{"Level", Quat::Identity(), {0, 0, 8}, Landing::Clean},
        Touchdown{"NoseUp12", Quat::Euler(-12, 0, 0), {0, 0, 8}, Landing::Clean},
        Touchdown{"Leaning25", Quat::Euler(0, 0, 25), {0, 0, 8}, Landing::Sketchy},
        Touchdown{"Askew30", Quat::Euler(0, 30, 0), {0, 0, 8}, Landing::Sketchy},
        Touchdown{"Askew15", Quat::Euler(0, 15, 0), {0, 0, 8}, Landing::Clean},
        Touchdown{"BackwardsAfterAHalfTurn", Quat::Euler(0, 190, 0), {0, 0, 8}, Landing::Clean},
        Touchdown{"BarelyMovingAskew", Quat::Euler(0, 60, 0), {0, 0, 0.5f}, Landing::Clean}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(TrickDetector, ABumpIsNoTrickButAHopOfTheSameLengthIs) {
  TrickDetection rules;  // 0.35 s of air, or a hop of 0.15 m
  Ride bump(rules);
  bump.Roll(0.5).Fly(0.2, {}, 0.3f).Roll(1);
  EXPECT_TRUE(bump.reports().empty());

  Ride hop(rules);
  hop.Roll(0.5).ReleaseHop().Roll(0.1).Fly(0.2, {}, 0.3f).Roll(1);
  ASSERT_EQ(hop.reports().size(), 1u);
  EXPECT_TRUE(hop.reports()[0].measure.hop);
  EXPECT_FLOAT_EQ(hop.reports()[0].measure.height, 0.3f);

  Ride late(rules);  // released long before leaving the ground: riding off an edge
  late.Roll(0.5).ReleaseHop().Roll(1).Fly(0.2, {}, 0.3f).Roll(1);
  EXPECT_TRUE(late.reports().empty());
}

TEST(TrickDetector, AThrowInTheAirOrWhileTheLandingSettlesIsABail) {
  TrickDetection rules;  // settles for 0.25 s
  struct Case {
    const char* what;
    double settled;  // s rolled after touching down before the throw; < 0: thrown in the air
    TrickDetector::Outcome outcome;
  };
  const Case cases[] = {
      {"in the air", -1, TrickDetector::Outcome::Bailed},
      {"on touching down", 0.1, TrickDetector::Outcome::Bailed},
      {"after the landing held", 0.5, TrickDetector::Outcome::Landed},
  };
  for (const Case& c : cases) {
    Ride ride(rules);
    ride.Roll(0.5).Fly(0.8, {0, 300, 0});
    if (c.settled >= 0) ride.Roll(c.settled);
    ride.Throw().Roll(0.5);
    ASSERT_FALSE(ride.reports().empty()) << c.what;
    const Ride::Report& r = ride.reports()[0];
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    EXPECT_NEAR(r.measure.flip, 240, 3) << c.what << ": the turns of what was tried";
    EXPECT_GT(r.measure.airTime, 0.7f) << c.what;
  }
}

TEST(TrickDetector, AThrowWhileRidingAlongIsABailOfNothing) {
  TrickDetection rules;
  Ride ride(rules);
  ride.Roll(0.5).Fly(0.8).Attitude(Quat::Identity()).Roll(1).Throw().Roll(1);
  ASSERT_EQ(ride.reports().size(), 2u);
  EXPECT_EQ(ride.reports()[1].outcome, TrickDetector::Outcome::Bailed);
  EXPECT_FALSE(ride.reports()[1].measure.flight());
  EXPECT_EQ(ride.reports()[1].measure.wheelieTime, 0);
}

TEST(TrickDetector, AWheelieCountsItsTimeOnTheRearWheelThroughBriefDips) {
  TrickDetection rules;  // 1 s at least, the front 0.15 m up, dips of 0.15 s allowed
  Ride ride(rules);
  ride.Roll(0.5).Wheelie(1.0).Wheelie(0.1, 0.02f).Wheelie(1.0).Roll(1);
  ASSERT_EQ(ride.reports().size(), 1u);
  EXPECT_NEAR(ride.reports()[0].measure.wheelieTime, 2.1, 2 * kStep);
  EXPECT_NEAR(ride.reports()[0].measure.distance, 8 * 2.1, 0.5);
  EXPECT_FALSE(ride.reports()[0].measure.flight());

  Ride shortOne(rules);
  shortOne.Roll(0.5).Wheelie(0.6).Roll(1);
  EXPECT_TRUE(shortOne.reports().empty());

  Ride sprinting(rules);  // sprinting lifts the front a little: no wheelie
  sprinting.Roll(0.5).Wheelie(3, 0.09f).Roll(1);
  EXPECT_TRUE(sprinting.reports().empty());
}

TEST(TrickDetector, AWheelieIntoAJumpIsTwoTricks) {
  TrickDetection rules;
  Ride ride(rules);
  ride.Roll(0.5).Wheelie(1.5).Fly(0.6).Attitude(Quat::Identity()).Roll(1);
  ASSERT_EQ(ride.reports().size(), 2u);
  EXPECT_NEAR(ride.reports()[0].measure.wheelieTime, 1.5, 2 * kStep);
  EXPECT_NEAR(ride.reports()[1].measure.airTime, 0.6, 2 * kStep);
}

TEST(TrickDetector, ATeleportInTheAirForgetsTheFlight) {
  TrickDetection rules;
  Ride ride(rules);
  ride.Roll(0.5).Fly(0.4, {0, 300, 0}).Teleport({0, 0, -30}).Fly(0.2).Roll(1);
  EXPECT_TRUE(ride.reports().empty());
}

TEST(TrickDetector, IsBusyWhileATrickIsUnderWay) {
  TrickDetection rules;
  Ride ride(rules);
  ride.Roll(0.5);
  EXPECT_FALSE(ride.detector().busy());
  ride.Fly(0.5);
  EXPECT_TRUE(ride.detector().busy());
  ride.Attitude(Quat::Identity()).Roll(0.1);
  EXPECT_TRUE(ride.detector().busy()) << "settling";
  ride.Roll(0.5).Wheelie(0.5);
  EXPECT_FALSE(ride.detector().busy()) << "not yet a wheelie";
  ride.Wheelie(1);
  EXPECT_TRUE(ride.detector().busy());
}

}  // namespace
}  // namespace bg
