/*
 * Checks how the rider's IK handler turns bicycle state into constraint weights, target positions
 * and target rotations, against numbers worked out by hand. Two tests call its static angle
 * functions directly; the others step a whole rider and bicycle. Those write settings to the
 * handler and state to the bicycle, run frames so that the handler consumes them, then read
 * weights, target transforms or the handler's own fields through FieldOf. Inputs therefore have to
 * be set before the frame that is measured. Within one test the world is kept from case to case,
 * so a case starts from what the previous one left.
 */
#include "rider/procedural_ik_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rider_world.h"

namespace bg::test {
namespace {

// The fold subtracts 360 from anything above 180, so 180.5 becomes -179.5 while exactly 180 stays
// as it is.
TEST(ProceduralIKAngles, OnlyAnglesAbove180Fold) {
  const std::pair<float, float> cases[] = {{0, 0},     {90, 90}, {180, 180}, {180.5f, -179.5f},
                                           {270, -90}, {359, -1}};
  for (auto [in, out] : cases)
    EXPECT_FLOAT_EQ(ProceduralIKHandler::FoldAngle(in), out) << in;
}

// Pitch arrives as 0 to 360, so nose up reads as 330, which folds to -30. Those 30 degrees are
// added to the base and the sum is capped at 1.5 x base: 20 + 30 = 50 is cut to 30, while 100 + 30
// = 130 stays below 150.
TEST(ProceduralIKAngles, HipBobGrowsWithNoseUpPitchByHalfItsBaseAtMost) {
  struct Case {
    float base, pitchX, bob;
  };
  const Case cases[] = {
      {20, 330, 30},  // 30 degrees nose up: capped at 1.5 x base
      {100, 330, 130},
      {20, 350, 30},  // 10 up: 20 + 10
      {100, 350, 110},
      {20, 10, 20},  // nose down keeps the base
      {20, 0, 20},
      {20, 180, 30},  // upside down reads as 180 nose down... folded to -180: capped
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ProceduralIKHandler::SlopeBob(c.base, c.pitchX), c.bob) << c.pitchX;
}

// The rider on a bicycle that holds still, with the handler's inputs set by the test.
struct IKFixture : ::testing::Test {
  IKFixture() {
    ProceduralIKHandler& h = w.ik();
    // As a rider without scene values: the set-up runs at the first frame.
    h.chestIKRange = h.hipIKRange = h.headIKRange = {};
    // With the amplitudes at zero, a test sees only the movement it switches on itself.
    h.hipVerticalOscillation = h.hipMovementAggression = h.hipHorizontalCounterRotation = 0;
    h.chestVerticalOscillation = h.chestHorizontalCounterRotation = 0;
    h.chestMovementAggression = h.centered = 0;
    h.noiseProperties = {};
    h.bodyDampingProperties = {};
    w.HoldBicycle();
  }
  Object& target(const char* name) const {
    return w.world.find(std::string("Bike/Rider/Targets/") + name);
  }
  BicycleController& bike() const { return w.world.bike(); }

  RiderWorld w;
};

TEST_F(IKFixture, WithoutConfigurationWeightsAreZeroAndTheHeadSitsByEffort) {
  // Copied rather than kept as a reference, so it stays the baseline for the comparison after the
  // run.
  const Vec3 headRest = FieldOf<Vec3>(w.ik(), "headRestPosition");
  bike().pickUpSpeed = 0.4f;
  w.world.Run(0.5f);
  EXPECT_EQ(w.constraint("ChestIK").weight(), 0);
  EXPECT_EQ(w.constraint("HipIK").weight(), 0);
  EXPECT_EQ(w.constraint("HeadIK").weight(), 0);
  // The head's height offset is 1 - 1.5 x effort: 0.4 at effort 0.4, and zero at two thirds.
  EXPECT_NEAR(target("HeadTarget").localPosition().y - headRest.y, 1 - 1.5f * 0.4f, 1e-5f);
}

// Effort drives the chest and hip weights, and forward speed drives the head's. Effort 0.1 is
// raised to the low ends 0.3 and 0.5, 0.6 passes through unchanged, and 1 is cut to 0.7 and 0.9.
TEST_F(IKFixture, WeightsClampEffortAndSpeedToTheirRanges) {
  ProceduralIKHandler& h = w.ik();
  h.chestIKRange = {0.3f, 0.7f};
  h.hipIKRange = {0.5f, 0.9f};
  h.headIKRange = {0.2f, 0.8f};
  struct Case {
    float effort, speed, chest, hip, head;
  };
  const Case cases[] = {{0.1f, -2, 0.3f, 0.5f, 0.2f},  // reversing: the head range's low end
                        {0.6f, 0.5f, 0.6f, 0.6f, 0.5f},
                        {1, 3, 0.7f, 0.9f, 0.8f}};
  for (const Case& c : cases) {
    bike().pickUpSpeed = c.effort;
    w.SetForwardSpeed(c.speed);
    // A single frame is enough because the weights follow their inputs without smoothing.
    w.world.Frame();
    EXPECT_FLOAT_EQ(w.constraint("ChestIK").weight(), c.chest) << c.effort;
    EXPECT_FLOAT_EQ(w.constraint("HipIK").weight(), c.hip) << c.effort;
    EXPECT_FLOAT_EQ(w.constraint("HeadIK").weight(), c.head) << c.speed;
  }
}

TEST_F(IKFixture, GlanceStartsAtTheCentreAndAlternatesWithRandomOffsets) {
  ProceduralIKHandler& h = w.ik();
  h.noiseProperties = {true, 1, 2};  // held for 0.5 to 1.1 s
  std::vector<float> targets;
  std::vector<int> steps;
  int lastCount = 0;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    w.world.Frame();
    const int count = FieldOf<int>(h, "noiseStepCount");
    // The target is sampled only on a frame where the count moved, giving one entry per glance
    // step.
    if (count == lastCount) continue;
    // A step missed here would shift the indices, and the even and odd checks below depend on
    // them.
    ASSERT_EQ(count, lastCount + 1);
    steps.push_back(frame);
    targets.push_back(FieldOf<float>(h, "noiseTarget"));
    lastCount = count;
  }
  // Even at the longest hold accepted below, 68 frames, the 480 frames have room for eight steps.
  ASSERT_GE(targets.size(), 6u);
  bool offCentre = false;
  EXPECT_EQ(steps.front(), 0) << "the first step fires on the first frame";
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (i % 2 == 0)
      EXPECT_EQ(targets[i], 0) << i;
    else
      EXPECT_LE(std::fabs(targets[i]), 0.5f) << i;
    // Without this, a glance stuck at the centre would pass the range checks.
    offCentre |= i % 2 == 1 && targets[i] != 0;
  }
  EXPECT_TRUE(offCentre);
  for (std::size_t i = 1; i < steps.size(); ++i) {
    const float held = (steps[i] - steps[i - 1]) / 60.0f;
    EXPECT_GE(held, 0.5f) << i;
    // A step can only fire on a frame, so a hold may overrun its time; two frames are allowed for
    // that.
    EXPECT_LE(held, 1.1f + 2 / 60.0f) << i;
  }
}

TEST_F(IKFixture, FilteredForkDropStaysWithinFiveMillimetresAndOnlyARiseShiftsTheChest) {
  ProceduralIKHandler& h = w.ik();
  h.bodyDampingProperties.useBodyDamping = true;
  h.bodyDampingProperties.chestDampAmount = 10;
  // 60 per second times a frame of 1/60 s gives a factor of 1.
  h.bodyDampingProperties.chestDampTime = 60;  // the whole drop in one frame
  EXPECT_EQ(FieldOf<float>(h, "chestDamp"), 0) << "the first frame sees no drop";
  w.world.Frame();
  Object& fork = w.world.find("Bike/LowerFork");
  Object& chest = target("ChestTarget");
  const float restZ = chest.localPosition().z;
  struct Case {
    float move, damp;
    bool shifted;
  };
  // The moves are far beyond the limit, so the result is clamped to 0.005 either way, with the
  // sign opposite to the move. The chest shift is clamp01(-10 x damp): -0.05 becomes 0 after the
  // drop, and 0.05 survives after the rise.
  for (const Case c : {Case{-2, 0.005f, false}, Case{3, -0.005f, true}}) {
    fork.setPosition(fork.position() + Vec3{0, c.move, 0});
    w.world.Frame();
    EXPECT_FLOAT_EQ(FieldOf<float>(h, "chestDamp"), c.damp) << c.move;
    const float shift = chest.localPosition().z - restZ;
    if (c.shifted)
      EXPECT_FLOAT_EQ(shift, 0.05f) << "clamp01 of minus 10 x -0.005";
    else
      EXPECT_FLOAT_EQ(shift, 0);
  }
}

// The expected rolls equal 1.2 x tan(roll): tan(89.9) is about 573, giving 687.5, and tan(200) is
// about 0.364, giving 0.4368. Pitches of 85 and 275 (folded to -85) run into the limits 1 and -1.
TEST_F(IKFixture, RollShiftIsUnboundedWhilePitchShiftStaysWithinOne) {
  Object& bikeObject = w.world.bikeObject();
  struct Case {
    Vec3 euler;
    float roll, pitch;
  };
  for (const Case c : {Case{{0, 0, 89.9f}, 687.5f, 0}, Case{{85, 0, 0}, 0, 1},
                       Case{{275, 0, 0}, 0, -1}, Case{{0, 0, 200}, 0.4368f, 0}}) {
    bikeObject.setEulerAngles(c.euler);
    w.world.Frame();
    // The wide tolerance is for 89.9 degrees, where the tangent is so steep that a ten-thousandth
    // of a degree moves the result by more than 0.5.
    EXPECT_NEAR(FieldOf<float>(w.ik(), "rollShift"), c.roll, 0.5f) << c.euler.z;
    EXPECT_FLOAT_EQ(FieldOf<float>(w.ik(), "pitchShift"), c.pitch) << c.euler.x;
  }
  // Left by the last case: 200 folds to 200 - 360.
  EXPECT_FLOAT_EQ(FieldOf<float>(w.ik(), "bikeRoll"), -160);
}

TEST_F(IKFixture, AHopReleasedOnTheGroundStretchesTheBodyAndOneReleasedInTheAirDoesNot) {
  ProceduralIKHandler& h = w.ik();
  w.world.Frame();
  bike().isAirborne = true;
  // -1 is the state that arms the stretch, but only on the ground: the same value leaves the timer
  // at 0 here and sets it to 1 after landing.
  bike().bunnyHopInputState = -1;
  w.world.Frame();
  EXPECT_EQ(FieldOf<float>(h, "hopStretchTimer"), 0);
  EXPECT_EQ(FieldOf<float>(h, "hopStretch"), 0);
  bike().isAirborne = false;
  w.world.Frame();
  EXPECT_EQ(FieldOf<float>(h, "hopStretchTimer"), 1);
  // Cleared so that the 90 frames below show the course of a single stretch.
  bike().bunnyHopInputState = 0;
  float peak = 0, peakAt = 0;
  for (int i = 0; i < 90; ++i) {
    w.world.Frame();
    const float s = FieldOf<float>(h, "hopStretch");
    if (s > peak) peak = s, peakAt = i / 60.0f;
  }
  EXPECT_GT(peak, 0.9f);
  EXPECT_LT(peakAt, 0.2f) << "up within about a seventh of a second";
  EXPECT_EQ(FieldOf<float>(h, "hopStretch"), 0) << "settled within a second and a half";
}

TEST_F(IKFixture, InTheAirTheChestAndHipTargetsHoldTheirRotationAgainstNewGoals) {
  w.world.Run(0.5f);
  bike().isAirborne = true;
  w.world.Run(0.3f);  // airborneBlend is past 1 after about 0.22 s
  // Taken once the blend is complete; any earlier and the blend's own movement would count as a
  // change.
  const Quat chest = target("ChestTarget").localRotation();
  const Quat hip = target("HipTarget").localRotation();
  bike().turnLeanAmount = 15;
  bike().cycleOscillation = 3;
  w.world.Run(0.3f);
  EXPECT_LT(Angle(target("ChestTarget").localRotation(), chest), 1e-3f);
  EXPECT_LT(Angle(target("HipTarget").localRotation(), hip), 1e-3f);
  bike().isAirborne = false;
  // Back on the ground the goals set during the flight take effect, which shows that they were
  // held off and not lost.
  w.world.Run(1);
  EXPECT_NEAR(Angle(target("ChestTarget").localRotation(), chest), 12, 1);
  EXPECT_NEAR(Angle(target("HipTarget").localRotation(), hip), 15, 1);
}

TEST_F(IKFixture, WithoutFreestyleAirVelocityDecaysByTenPerSecond) {
  bike().isAirborne = true;
  // One freestyle frame loads airVelocity with the bicycle's 6 m/s, giving the decay something to
  // work on.
  bike().airTimeSettings.freestyle = true;
  w.SetForwardSpeed(6);
  w.world.Frame();
  const Vec3 start = FieldOf<Vec3>(w.ik(), "airVelocity");
  EXPECT_NEAR(start.z, 6, 1e-4f);
  bike().airTimeSettings.freestyle = false;
  w.world.Frame();
  // One frame takes off a sixth, 10 x 1/60, so 6 becomes 5.
  EXPECT_NEAR(FieldOf<Vec3>(w.ik(), "airVelocity").z, 6 * (1 - 10 / 60.0f), 1e-4f);
}

// The sway follows the crank: the chest and the hip move sideways against the pedal going
// down, both the same way, by their own amplitudes. A flipped sign went unnoticed.
TEST_F(IKFixture, PedallingSwaysChestAndHipSidewaysWithTheCrank) {
  ProceduralIKHandler& h = w.ik();
  // Different amplitudes tell the two apart: at crank 0 the chest moves by -0.001 x 4 x 20 = -0.08
  // and the hip by -0.04.
  h.chestHorizontalCounterRotation = 20;
  h.hipHorizontalCounterRotation = 10;
  bike().oscillationAmount = 4;
  const Vec3 chestRest = FieldOf<Vec3>(h, "chestRestPosition");
  const Vec3 hipRest = FieldOf<Vec3>(h, "hipRestPosition");
  struct Case {
    float crank, side;  // side: sin(crank + 90)
  };
  for (const Case c : {Case{0, 1}, Case{90, 0}, Case{180, -1}, Case{300, 0.5f}}) {
    // Used as the crank's angle in degrees: 300 gives sin(390) = 0.5.
    bike().crankSpeed = c.crank;
    w.world.Frame();
    EXPECT_NEAR(target("ChestTarget").localPosition().x - chestRest.x, -0.001f * 4 * c.side * 20,
                1e-5f)
        << "crank " << c.crank;
    EXPECT_NEAR(target("HipTarget").localPosition().x - hipRest.x, -0.001f * 4 * c.side * 10, 1e-5f)
        << "crank " << c.crank;
  }
}

// A glance turns the shoulders one way and the hips the other, less as the rider stands up
// (the factor 1.5 - effort). Either turned the wrong way unnoticed.
TEST_F(IKFixture, AGlanceTurnsTheChestAndTheHipAgainstEachOther) {
  ProceduralIKHandler& h = w.ik();
  // FieldOf hands out a const reference to the handler's own field, so casting the const away lets
  // the test set the glance directly. The fixture has cleared noiseProperties, and the value has
  // to last through the frame.
  float& glance = const_cast<float&>(FieldOf<float>(h, "noiseValue"));
  struct Case {
    float glance, effort;
  };
  for (const Case c : {Case{0.05f, 0.5f}, Case{-0.02f, 1}, Case{0.03f, 0.1f}}) {
    glance = c.glance;
    bike().pickUpSpeed = c.effort;
    w.world.Frame();
    // Measured against the bicycle's current yaw, with DeltaAngle taking care of the wrap at 360.
    const float bikeYaw = w.world.bikeObject().eulerAngles().y;
    // The three cases give 15, -3 and 12.6 degrees for the chest, and the opposite for the hip.
    const float turn = 300 * c.glance * (1.5f - c.effort);
    EXPECT_NEAR(DeltaAngle(bikeYaw, target("ChestTarget").eulerAngles().y), turn, 0.05f)
        << c.glance << " at effort " << c.effort;
    EXPECT_NEAR(DeltaAngle(bikeYaw, target("HipTarget").eulerAngles().y), -turn, 0.05f)
        << c.glance << " at effort " << c.effort;
  }
}

}  // namespace
}  // namespace bg::test
