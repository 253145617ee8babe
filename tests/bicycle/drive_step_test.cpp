// Edge cases of the physics step that the riding tests cannot pin down exactly: the step is
// driven directly on a bicycle standing (or falling) in BikeLab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bike_world.h"

namespace bg::test {
namespace {

constexpr float kStep = 0.02f;

TEST(BicycleDriveStep, SpeedCapSettlesWhereItsTwoPullsBalance) {
  const float k = kStep;
  struct Case {
    bool sprint, cram;
    float fractionOfTop;  // with r = relaxedSpeed
    const char* what;
  };
  BikeWorld probe;
  probe.LoadOrFail("BikeLab");
  const float top = probe.bike().topSpeed, r = probe.bike().relaxedSpeed;
  const Case cases[] = {
      {true, true, 1.0f, "both"},
      {false, false, (1 - k + r) / (2 - k), "neither"},
      {true, false, (1 - k + r) / (2 - k), "sprint only"},
      {false, true, (r * (1 - k) + 1) / (2 - k), "sprint-cram only"},
  };
  for (const Case& c : cases) {
    BikeWorld w;
    w.LoadOrFail("BikeLab");
    if (c.sprint) w.Hold(Key::Shift);
    if (c.cram) w.Hold(Key::X);
    w.Run(15);
    EXPECT_NEAR(w.bike().currentTopSpeed, top * c.fractionOfTop, 1e-3f * top) << c.what;
  }
}

struct CrankCase {
  bool airborne;
  float crank, expected;
  const char* what;
};

TEST(BicycleDriveStep, CoastingCrankWindsBackOrEasesUpToItsRestingAngle) {
  const CrankCase cases[] = {
      {false, 50, 44, "above 10 on the ground: back 6 per step"},
      {false, 5, 5 + (10 - 5) * 5 * kStep, "below 10: eased up"},
      {false, 10.5f, 10.5f, "at 10: left alone"},
      {true, 200, 194, "above 100 in the air, pedalling"},
      {true, 50, 50 + (100 - 50) * 5 * kStep, "below 100 in the air, pedalling"},
  };
  for (const CrankCase& c : cases) {
    BikeWorld w;
    w.LoadLab("bicycle_allround", "{}", {0, c.airborne ? 8.0f : 0.33f, 0});
    w.Run(c.airborne ? 0.001f : 1.0f, 0.001f);
    BicycleController& b = w.bike();
    b.OnPhysicsStep();  // settles restingCrank for this situation
    ASSERT_EQ(b.isAirborne, c.airborne) << c.what;
    b.crankSpeed = c.crank;
    // Forward input in the air spins the rear wheel but does not pedal the crank.
    b.customAccelerationAxis = b.rawCustomAccelerationAxis = c.airborne ? 1.0f : 0.0f;
    b.OnPhysicsStep();
    EXPECT_NEAR(b.crankSpeed, c.expected, 1e-4f) << c.what;
  }
}

TEST(BicycleDriveStep, HardLandingOpensAnImpactWindowThatKeepsTheBicycleAirborne) {
  struct Case {
    float decelerationY, lastDecelerationY;
    bool opens;
  };
  for (const Case c : {Case{250, -2, true}, Case{150, -2, false}, Case{250, 0, false}}) {
    BikeWorld w;
    w.LoadOrFail("BikeLab");
    w.Run(1);
    BicycleController& b = w.bike();
    b.OnPhysicsStep();
    ASSERT_FALSE(b.isAirborne);
    ASSERT_EQ(b.impactSteps, 0);
    b.lastVelocity = b.fWheelRb->velocity() - Vec3{0, c.decelerationY * kStep, 0};
    b.lastDeceleration = {0, c.lastDecelerationY, 0};
    b.OnPhysicsStep();
    if (!c.opens) {
      EXPECT_EQ(b.impactSteps, 0);
      EXPECT_FALSE(b.isAirborne);
      continue;
    }
    EXPECT_EQ(b.impactSteps, 30);
    EXPECT_TRUE(b.isAirborne);
    std::vector<int> window;
    for (int i = 0; i < 16; ++i) {
      b.fWheelRb->setVelocity({0, 3, 0});
      b.OnPhysicsStep();
      window.push_back(b.impactSteps);
      EXPECT_TRUE(b.impactSteps == 0 || b.isAirborne) << "step " << i;
      // The inelastic landing turns upward wheel velocity downward.
      if (b.impactSteps > 0) {
        EXPECT_EQ(b.fWheelRb->velocity().y, -3) << "step " << i;
      }
    }
    EXPECT_EQ(window.front(), 15);
    EXPECT_EQ(window[14], 1);
    EXPECT_EQ(window.back(), 0);
    EXPECT_FALSE(b.isAirborne);
  }
}

TEST(BicycleDriveStep, WheelieDragHoldsOnlyWhileDrivenOnTheGround) {
  BikeWorld w;
  w.LoadOrFail("BikeLab");
  w.Run(1);
  BicycleController& b = w.bike();
  b.sprintCramInput = true;
  b.customAccelerationAxis = b.rawCustomAccelerationAxis = 1;
  b.OnPhysicsStep();
  EXPECT_EQ(b.rb->angularDrag, static_cast<float>(b.anguloNaBike));
  EXPECT_FLOAT_EQ(b.wheeliePower, 35);
  b.sprintCramInput = false;
  b.OnPhysicsStep();
  EXPECT_EQ(b.rb->angularDrag, 1);
}

TEST(BicycleDriveStep, GroundConformityAddsTheLeanToTheCurrentRollEachStep) {
  BikeWorld w;
  w.LoadLab("bicycle_road", R"({"BicycleController": {"groundConformity": true}})");
  w.Run(0.5f);
  BicycleController& b = w.bike();
  const float before = w.bikeObject().eulerAngles().z;
  b.OnPhysicsStep();
  const float turned = b.turnLeanAmount + b.cycleOscillation;
  ASSERT_NE(turned, 0);
  EXPECT_NEAR(DeltaAngle(before, w.bikeObject().eulerAngles().z), turned, 1e-2f);
  EXPECT_NEAR(DeltaAngle(0, w.bikeObject().eulerAngles().x), 0, 0.5f) << "pitch is kept";
}

// Remembers the frame's and the front wheel's orientation as the drive step leaves them, just
// before the simulation runs (it steps after the controller).
struct SteeredPoseProbe : Component {
  BicycleController* bike = nullptr;
  Quat frame, wheel;
  void OnPhysicsStep() override {
    frame = bike->object().rotation();
    wheel = bike->fPhysicsWheel->rotation();
  }
};

// Angle by which the front axle left the steered direction the drive step gave it, carried
// along by the frame's own turn during the simulation.
float AxleErrorAfterStep(const SteeredPoseProbe& p) {
  const Quat carried = p.bike->object().rotation() * p.frame.Inverse() * p.wheel;
  const Vec3 want = carried * Vec3::Right(),
             got = p.bike->fPhysicsWheel->rotation() * Vec3::Right();
  return std::acos(Clamp(Dot(want, got), -1, 1)) * kRadToDeg;
}

TEST(BicycleDriveStep, FrontWheelKeepsItsSteeredAxleInTightAndFastTurns) {
  struct Case {
    float turnFrom;  // seconds of pedalling before the turn: slow, tight or fast, wide
    const char* what;
  };
  for (const Case c : {Case{1.5f, "slow"}, Case{8, "at the cap"}}) {
    BikeWorld w;
    w.LoadLab("bicycle_allround", "{}", {0, 0.33f, 0}, {0, 180, 0});
    auto* probe = w.engine.scene().CreateObject("Probe")->AddComponent<SteeredPoseProbe>();
    probe->bike = &w.bike();
    w.Hold(Key::Up);
    w.Run(c.turnFrom, kStep);
    w.Hold(Key::Right);
    w.Run(1, kStep);
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
      w.Frame(kStep);
      worst = std::max(worst, AxleErrorAfterStep(*probe));
    }
    EXPECT_GT(w.speed(), 3) << c.what;
    // Turned alone, the wheel lagged over 20 degrees on locked axes, 5 to 7 on free ones.
    EXPECT_LT(worst, 2) << c.what;
  }
}

// The rear wheel is damped across the frame's axle, not across its own body's: a rear wheel whose
// body has turned off the frame (joint error on a light swing arm) must not be steered by it.
TEST(BicycleDriveStep, RearSideDampingActsAcrossTheFramesAxle) {
  for (const char* bicycle : {"bicycle_allround", "bicycle_mountain"}) {
    for (float offYaw : {0.0f, 10.0f}) {
      BikeWorld w;
      w.LoadLab(bicycle);
      w.Run(1);
      BicycleController& b = w.bike();
      const Quat frame = w.bikeObject().rotation();
      b.rPhysicsWheel->setRotation(frame * Quat::Euler(0, offYaw, 0));
      const Vec3 right = frame * Vec3::Right(), forward = frame * Vec3::Forward();
      b.rWheelRb->setVelocity(right * 1.0f + forward * 5.0f);
      b.OnPhysicsStep();
      const Vec2 f = b.wheelFrictionSettings.rFriction;
      const Vec3 v = b.rWheelRb->velocity();
      EXPECT_NEAR(Dot(v, right), 1.0f / (f.x + f.y), 1e-4f) << bicycle << " " << offYaw;
      EXPECT_NEAR(Dot(v, forward), 5.0f, 1e-4f) << bicycle << " " << offYaw;
    }
  }
}

// The sway leans the frame against the pedal going down: sin(-(crank + 90)), scaled by the
// effort and, at a standstill, by 1.5. Its sign flipped went unnoticed by the direct tests.
TEST(BicycleDriveStep, PedallingSwayLeansAgainstTheCrank) {
  struct Case {
    float crank, side;  // side: sin(-(crank + 90)), at the crank the step leaves
  };
  for (const Case c : {Case{10, -0.98481f}, Case{100, 0.17365f}, Case{190, 0.98481f}}) {
    BikeWorld w;
    w.LoadOrFail("BikeLab");
    w.Run(1);
    BicycleController& b = w.bike();
    b.crankSpeed = c.crank;
    b.restingCrank = c.crank;  // coasting at its resting angle: the crank stays put
    b.OnPhysicsStep();
    ASSERT_NEAR(b.crankSpeed, c.crank, 1e-3f);
    ASSERT_LT(w.speed(), 0.05f);
    EXPECT_NEAR(b.cycleOscillation, b.pickUpSpeed * c.side * b.oscillationAmount * 1.5f, 1e-4f)
        << "crank " << c.crank;
    EXPECT_NE(b.cycleOscillation, 0) << "no case";
  }
}

// Heading of the frame that a pitch or a flip does not change.
float Heading(const Object& frame) {
  return frame.rotation().LevelledHeading();
}

TEST(BicycleDriveStep, RidingAttitudeFacesTheWayTheFrameDoesWhereverTheNosePoints) {
  struct Case {
    Quat rotation;
    Vec3 attitude;  // pitch, heading, roll
    const char* what;
  };
  const Case clear[] = {
      {Quat::Euler(20, 30, 10), {20, 30, 10}, "riding: the Euler angles as they are"},
      {Quat::Euler(340, 200, 350), {340, 200, 350}, "up a ramp, leaning"},
      {Quat::Euler(120, 30, 5), {120, 30, 5}, "nose-dived past the vertical"},
      {Quat::Euler(-120, 30, 0), {-120, 30, 0}, "looped past the vertical"},
      {Quat::Euler(0, 200, 180), {0, 200, 180}, "upside down by a roll"},
  };
  for (const Case& c : clear) {
    const Vec3 got = BicycleController::RidingAttitude(c.rotation);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(DeltaAngle(got[i], c.attitude[i]), 0, 0.01f) << c.what;
  }
  // Nose straight down and turned 3 degrees about its own up: the Euler yaw swings 56 degrees
  // with it, the frame's heading 3, and the attitude keeps the forward but for that turn.
  const Quat down = Quat::Euler(88, 20, 0) * Quat::Euler(0, 3, 0);
  const Vec3 got = BicycleController::RidingAttitude(down);
  EXPECT_GT(std::fabs(DeltaAngle(20, down.EulerAngles().y)), 45) << "no case";
  EXPECT_NEAR(DeltaAngle(got.y, 20), 0, 3.5f);
  EXPECT_LT(Angle(Quat::Euler(got) * Vec3::Forward(), down * Vec3::Forward()), 3.5f);
}

// Below the stunt height in the air the frame is levelled, on the ground its roll is set; past
// the vertical the Euler yaw points backwards and the targets built on it turned the bicycle
// round. Both keep the heading the frame had, however far it pitched.
TEST(BicycleDriveStep, OrientationTargetsKeepTheHeadingThroughANoseDiveOrALoop) {
  struct Case {
    float height, pitch;
    bool airborne;
    const char* what;
  };
  const Case cases[] = {
      {1.0f, 110, true, "in the air, nose past the vertical"},
      {1.0f, -110, true, "in the air, looped past the vertical"},
      {1.0f, 89, true, "in the air, nose straight down"},
      {0.33f, 100, false, "on the ground, nose past the vertical"},
  };
  for (const Case& c : cases) {
    BikeWorld w;
    w.LoadLab("bicycle_allround", "{}", {0, c.height, 0}, {0, 40, 0});
    w.Run(0.001f, 0.001f);
    BicycleController& b = w.bike();
    w.bikeObject().setRotation(Quat::Euler(c.pitch, 40, 0) * Quat::Euler(0, 1, 0));
    float worst = 0;
    for (int i = 0; i < 40; ++i) {
      b.OnPhysicsStep();
      ASSERT_EQ(b.isAirborne, c.airborne) << c.what;
      ASSERT_FALSE(b.stuntMode) << c.what;
      worst = std::max(worst, std::fabs(DeltaAngle(40, Heading(w.bikeObject()))));
    }
    EXPECT_LT(worst, 3) << c.what;
    if (c.airborne) {
      EXPECT_GT(Dot(w.bikeObject().forward(), Quat::Euler(0, 40, 0) * Vec3::Forward()), 0.99f)
          << c.what << ": levelled facing the same way";
    }
  }
}

// The turn of the frame from one orientation to the next as a rotation vector, degrees.
Vec3 Turned(Quat from, Quat to) {
  Quat d = to * from.Inverse();
  if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
  const Vec3 v{d.x, d.y, d.z};
  const float s = v.Length();
  if (s < 1e-7f) return {};
  return v * (2 * std::atan2(s, d.w) * kRadToDeg / s);
}

// Falling from high up with its wheels spinning as if ridden at 12 m/s, the frame turns in stunt
// mode about the vertical with steering and about its lateral axis with pedal or brake, and
// about its length hardly at all (unheld, 79 degrees in a second's spin): the wheels' gyroscopic
// pull and a spin about the slender frame's middle axis tipped a spin over into a barrel roll
// within a quarter turn. The on-screen buttons' doubled sums flip it no faster than a key.
TEST(BicycleDriveStep, StuntTurnsSpinAndFlipTheFrameButHardlyRollIt) {
  struct Case {
    const char* what;
    float steer, pedal;  // customSteerAxis, rawCustomAccelerationAxis held for a second
    float spin, flip;    // least turn expected, degrees (0: none)
    float roll;          // most lean of the lateral axis, degrees
  };
  const Case cases[] = {
      {"spin right", 1, 0, 75, 0, 6},
      {"spin left", -1, 0, 75, 0, 6},
      {"backflip on a key", 0, 1, 0, 240, 3},
      {"frontflip on a key", 0, -1, 0, 240, 3},
      {"backflip on Pedal (2)", 0, 2, 0, 240, 3},
      {"backflip on Pedal and Sprint (4)", 0, 4, 0, 240, 3},
      // Pitched round by the flip, the spin's impulse leans the frame a little in each step.
      {"spin and flip at once", 1, 1, 75, 150, 20},
  };
  float keyFlip = 0;
  for (const Case& c : cases) {
    BikeWorld w;
    w.LoadLab("bicycle_allround", "{}", {0, 40, 0});
    w.Run(0.1f);
    BicycleController& b = w.bike();
    const Vec3 rolling = w.bikeObject().right() * (12 / 0.33f);
    b.fWheelRb->setAngularVelocity(rolling);
    b.rWheelRb->setAngularVelocity(rolling);
    float spin = 0, flip = 0, worstRoll = 0;
    Quat last = w.bikeObject().rotation();
    for (int frame = 0; frame < 60; ++frame) {
      b.customSteerAxis = c.steer;
      b.rawCustomAccelerationAxis = c.pedal;
      w.Frame();
      ASSERT_TRUE(b.stuntMode) << c.what;
      const Quat now = w.bikeObject().rotation();
      const Vec3 turned = Turned(last, now);
      const Vec3 r = w.bikeObject().right();
      spin += Dot(turned, Vec3::Up());
      flip += Dot(turned, Vec3{r.x, 0, r.z}.Normalized());
      worstRoll = std::max(worstRoll, std::fabs(std::asin(Clamp(r.y, -1, 1)) * kRadToDeg));
      last = now;
    }
    EXPECT_LT(worstRoll, c.roll) << c.what << ": the lateral axis stays level";
    EXPECT_GT(std::fabs(spin), c.spin) << c.what;
    EXPECT_GT(std::fabs(flip), c.flip) << c.what;
    if (c.spin == 0) {
      EXPECT_LT(std::fabs(spin), 5) << c.what;
    }
    if (c.flip == 0) {  // the spinning frame's nose wanders up a little
      EXPECT_LT(std::fabs(flip), 25) << c.what;
    }
    if (c.steer == 0 && c.pedal == 1) keyFlip = flip;
    if (c.steer == 0 && c.pedal > 1) {
      EXPECT_NEAR(flip, keyFlip, 1) << c.what << ": as on a key";
    }
  }
}

}  // namespace
}  // namespace bg::test
