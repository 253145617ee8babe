/*
 * Drives the rider's controller in a simulated world: key presses and status flags go in, frames
 * are run, and the outcome is read from the rig and foot weights, the animator and which of the
 * riding model and the walker is active. The controller and the bicycle share the flags onBike and
 * dislodged, so a change made by one may show its effect on the other a frame later. Loops that
 * build a new RiderWorld for each case keep a cooldown or blend from reaching the next one.
 */
#include "rider/cyclist_anim_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rider_world.h"

namespace bg::test {
namespace {

using FootBlend = CyclistAnimController::FootBlend;

TEST(ClipChange, OnlyTheFourChangesOfTheTableStartAFootBlend) {
  struct Case {
    const char* current;
    const char* previous;
    FootBlend expected;
  };
  // The current clip comes first in each row: the first one is the change from Idle to
  // IdleToStart.
  const Case cases[] = {
      {"IdleToStart", "Idle", FootBlend::PedalFootIn},
      {"Idle", "IdleToStart", FootBlend::PedalFootOut},
      {"Idle", "Reverse", FootBlend::GroundFootIn},
      {"Reverse", "Idle", FootBlend::GroundFootOut},
      {"Idle", "", FootBlend::None},  // the first frame that reaches the checks
      {"Idle", "Idle", FootBlend::None},
      {"Pedal", "IdleToStart", FootBlend::None},
      {"Reverse", "IdleToStart", FootBlend::None},
      {"idle", "IdleToStart", FootBlend::None},  // names match exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CyclistAnimController::ClipChange(c.current, c.previous), c.expected)
        << c.previous << " -> " << c.current;
  }
}

// The weights each frame of a foot blend started by the test, until it has surely ended.
struct Weights {
  std::vector<float> pedal, ground;
};
// Direction 0 brings the named foot in, 1 takes it out. Weights are read before each frame runs,
// so the first sample is the state right after StartRoutine. The 70 samples outlast a blend of
// about 50 frames.
Weights RunBlend(RiderWorld& w, bool groundFoot, int direction) {
  CyclistAnimController& c = w.controller();
  c.StartRoutine(groundFoot ? c.BlendGroundFoot(direction) : c.BlendPedalFoot(direction));
  Weights out;
  for (int i = 0; i < 70; ++i) {
    out.pedal.push_back(w.constraint("LeftFootIK").weight());
    out.ground.push_back(w.constraint("LeftFootIdleIK").weight());
    w.world.Frame();
  }
  return out;
}

TEST(FootBlend, PedalBlendsReachBothEndsExactlyAndKeepTheFootWeightsSummingToOne) {
  for (int direction : {0, 1}) {
    RiderWorld w;
    w.world.Frame();
    const Weights b = RunBlend(w, false, direction);
    // Direction 0 takes the pedal foot from 0 to 1 and the ground foot from 1 to 0; direction 1
    // does the reverse.
    const float start = direction == 0 ? 0.0f : 1.0f;
    // The first step (1.1 x 0.02 of the curve) is still inside the overshoot: clamped.
    EXPECT_EQ(b.pedal.front(), start) << direction;
    EXPECT_EQ(b.pedal.back(), 1 - start) << direction;
    EXPECT_EQ(b.ground.back(), start) << direction;
    for (std::size_t i = 0; i < b.pedal.size(); ++i)
      EXPECT_FLOAT_EQ(b.pedal[i] + b.ground[i], 1) << direction << " frame " << i;
    // Paced by the physics step, not the frame: about 1 / 0.02 frames.
    int changing = 0;
    // Counts the frames in which the weight moved. At 1.1 x 0.02 = 0.022 a frame, the way from 0
    // to 1 takes 1 / 0.022, about 46 changes; the remaining frames are clamped at the ends.
    for (std::size_t i = 1; i < b.pedal.size(); ++i)
      changing += b.pedal[i] != b.pedal[i - 1];
    EXPECT_NEAR(changing, 46, 2) << direction;
  }
}

TEST(FootBlend, GroundBlendFadesOnlyTheGroundFoot) {
  RiderWorld w;
  w.world.Frame();
  const float pedal = w.constraint("LeftFootIK").weight();
  const Weights out = RunBlend(w, true, 1);
  EXPECT_EQ(out.ground.back(), 0);
  for (float p : out.pedal)
    EXPECT_EQ(p, pedal);
  // Runs in the same world, so this blend starts from the 0 the first one left and must bring the
  // foot back to 1.
  EXPECT_EQ(RunBlend(w, true, 0).ground.back(), 1);
}

TEST(MountKey, AcceptedAtAStandstillOrReversingIgnoredAboveATenthForward) {
  struct Case {
    float forwardSpeed;
    bool accepted;
  };
  // The limit itself, 0.1, is still accepted, and only forward speed counts: -2 is faster but
  // passes.
  for (const Case c : {Case{0.1f, true}, Case{0.11f, false}, Case{-2, true}, Case{0, true}}) {
    RiderWorld w;
    w.HoldBicycle();
    w.world.Frame();
    w.SetForwardSpeed(c.forwardSpeed);
    w.Press(Key::Return);
    EXPECT_EQ(w.status().onBike, !c.accepted) << c.forwardSpeed;
    EXPECT_EQ(w.animator().currentStateName() == "OffBike", c.accepted) << c.forwardSpeed;
  }
}

TEST(MountKey, ASecondPressWithinTheCooldownIsIgnored) {
  struct Case {
    int framesApart;  // at 60 frames per second
    int toggles;
  };
  // 84 frames are 1.4 s and 96 are 1.6 s, so the cooldown has to end between them.
  for (const Case c : {Case{84, 1}, Case{96, 2}}) {
    RiderWorld w;
    w.HoldBicycle();
    w.world.Frame();
    w.Press(Key::Return);
    for (int i = 1; i < c.framesApart; ++i)
      w.world.Frame();
    w.Press(Key::Return);
    // Each accepted press flips onBike, so two of them leave the rider on the bicycle again.
    EXPECT_EQ(w.status().onBike, c.toggles % 2 == 0) << c.framesApart;
  }
}

TEST(MountKey, TheSideTheWalkerStoodOnLastFrameChoosesTheMountState) {
  struct Case {
    float walkerX;
    const char* state;
  };
  // The sign of the walker's local x decides, and exactly 0 counts as the flipped side.
  for (const Case c : {Case{0, "OnBikeFlipped"}, Case{-0.01f, "OnBike"}}) {
    RiderWorld w;
    w.HoldBicycle();
    w.world.Frame();
    w.Press(Key::Return);
    // Long enough for the walker to have appeared and the key's cooldown to have run out.
    w.world.Run(2);
    Vec3 p = w.walker().localPosition();
    w.walker().setLocalPosition({c.walkerX, p.y, p.z});
    // The controller goes by the side seen in the previous frame, so the new position needs one
    // frame before the press.
    w.world.Frame();
    w.Press(Key::Return);
    EXPECT_TRUE(w.status().onBike);
    EXPECT_EQ(w.animator().currentStateName(), c.state) << c.walkerX;
  }
}

TEST(Dismount, RigFadesOutThenTheWalkerAppearsBesideTheBicycleTurned80Degrees) {
  RiderWorld w({3, 0.33f, 10});
  w.world.Run(1);  // settled, standing still
  w.HoldBicycle();
  const Object& bike = w.world.bikeObject();
  w.Press(Key::Return);
  const float pressed = w.world.time();
  EXPECT_FALSE(w.status().onBike);
  EXPECT_TRUE(w.model().activeSelf());
  // Both times stay at -1 if the event never comes, which fails the checks below; the loop gives
  // up after 2 s.
  float rigZeroAt = -1, swappedAt = -1;
  while (w.world.time() < pressed + 2 && swappedAt < 0) {
    w.world.Frame();
    if (rigZeroAt < 0 && w.rig().weight() == 0) rigZeroAt = w.world.time();
    if (w.walker().activeSelf()) swappedAt = w.world.time();
  }
  // The rig must be fully faded before the swap, about a quarter of a second later.
  EXPECT_NEAR(rigZeroAt - pressed, 0.95f, 0.05f);
  EXPECT_NEAR(swappedAt - pressed, 1.2f, 0.05f);
  EXPECT_FALSE(w.model().activeSelf());
  // Half a metre to the bicycle's left and 0.1 m ahead, along its own axes.
  const Vec3 expected = bike.position() - 0.5f * bike.right() + 0.1f * bike.forward();
  EXPECT_LT(Distance(w.walker().position(), expected), 0.01f);
  // DeltaAngle compares across the full turn: 350 + 80 = 430 and 70 are the same heading.
  EXPECT_NEAR(DeltaAngle(bike.eulerAngles().y + 80, w.walker().eulerAngles().y), 0, 0.01f);
}

// The walker's sweeps pass through the bicycle; so must its body the other way, or walking into
// the parked bicycle shoves a wheel about under the frozen frame (and reads as a hard impact).
TEST(Dismount, TheWalkerWalksThroughTheParkedBicycleWithoutMovingAPart) {
  RiderWorld w({3, 0.33f, 10});
  w.world.Run(1);
  w.Press(Key::Return);
  w.world.Run(3);  // parked and frozen
  ASSERT_EQ(w.world.bike().rb->constraints, kFreezeAll);
  const Object& bike = w.world.bikeObject();
  Object& wheel = *w.world.bike().fPhysicsWheel;
  const Vec3 wheelAt = wheel.position();
  // Across the front wheel, side to side, at walking pace.
  for (float s = -1.5f; s <= 1.5f; s += 0.025f) {
    // At 60 frames per second, 0.025 m a frame is 1.5 m/s. The walker is placed 0.33 m below the
    // wheel's centre.
    w.walker().setPosition(wheelAt + bike.right() * s - Vec3{0, 0.33f, 0});
    w.world.Frame();
    ASSERT_LT(Distance(wheel.position(), wheelAt), 0.005f) << "at " << s << " m";
  }
  EXPECT_FALSE(w.status().dislodged);
}

TEST(Mount, ShowsTheModelAtOnceFadesTheRigInAndPutsTheLeftFootDown) {
  RiderWorld w;
  w.world.Run(0.5f);
  w.Press(Key::Return);
  w.world.Run(2);
  ASSERT_TRUE(w.walker().activeSelf());
  w.Press(Key::Return);
  EXPECT_TRUE(w.model().activeSelf());
  EXPECT_FALSE(w.walker().activeSelf());
  // The model is visible at once, but the rig has barely begun to fade in; it must reach exactly 1
  // within 1.1 s.
  EXPECT_LT(w.rig().weight(), 0.1f);
  w.world.Run(1.1f);
  EXPECT_EQ(w.rig().weight(), 1);
  EXPECT_EQ(w.constraint("LeftFootIdleIK").weight(), 1);
  EXPECT_EQ(w.constraint("LeftFootIK").weight(), 0);
}

TEST(Crash, HidesTheModelAndEndsTwoSecondsAfterItWasFirstSeen) {
  RiderWorld w;
  w.world.Frame();
  // Sets the flag directly, so the crash needs no collision.
  w.status().dislodged = true;
  const float start = w.world.time();
  w.world.Frame();
  EXPECT_FALSE(w.model().activeSelf());
  ASSERT_NE(w.status().instantiatedRagdoll, nullptr);
  // The 3 s limit turns a crash that never ends into a failed check instead of an endless loop.
  while (w.status().dislodged && w.world.time() < start + 3)
    w.world.Frame();
  EXPECT_NEAR(w.world.time() - start, 2, 0.02f);
  EXPECT_TRUE(w.model().activeSelf());
  // The controller clears dislodged; the bicycle acts on that a frame later, removing the ragdoll
  // and switching its own controller on.
  w.world.Frame();
  EXPECT_EQ(w.status().instantiatedRagdoll, nullptr);
  EXPECT_TRUE(w.world.bike().enabled());
}

// Each frame of a crash saw it anew; only its first frame may start the rider's return, or the
// returns started in its later frames end the next crash a frame or so after it begins.
TEST(Crash, ANewHitSoonAfterTheReturnThrowsTheRiderOffForTwoSecondsToo) {
  RiderWorld w;
  w.world.Frame();
  w.status().dislodged = true;
  while (w.status().dislodged)
    w.world.Frame();
  // All three delays are under 2 s, so a return wrongly started late in the previous crash would
  // still be pending and cut the new one short.
  for (float after : {0.1f, 1.0f, 1.9f}) {
    w.world.Run(after);
    w.status().dislodged = true;
    const float start = w.world.time();
    while (w.status().dislodged && w.world.time() < start + 3)
      w.world.Frame();
    EXPECT_NEAR(w.world.time() - start, 2, 0.02f) << "hit again " << after << " s after the return";
  }
}

// A thrown rider cannot get off: parking the wreck would stand it up on its wheels' colliders as
// they come back, wedging the wheels in the ground.
TEST(Crash, ReturnDuringTheCrashIsIgnoredAndWorksOnceTheRiderIsBack) {
  RiderWorld w;
  w.HoldBicycle();
  w.world.Frame();
  w.status().dislodged = true;
  w.world.Frame();
  w.Press(Key::Return);
  EXPECT_TRUE(w.status().onBike);
  while (w.status().dislodged)
    w.world.Frame();
  // Gives the bicycle a frame to recover from the crash before the key is pressed.
  w.world.Frame();
  w.Press(Key::Return);
  EXPECT_FALSE(w.status().onBike);
}

TEST(Crash, OfTheParkedBicycleLeavesTheRidingModelHidden) {
  RiderWorld w;
  w.world.Frame();
  w.Press(Key::Return);
  w.world.Run(2);
  w.status().dislodged = true;
  // Outlasts the 2 s crash. Its end must not show the riding model, because the rider is on foot
  // and the walker is the visible figure.
  w.world.Run(2.5f);
  EXPECT_FALSE(w.status().dislodged);
  EXPECT_FALSE(w.model().activeSelf());
  EXPECT_TRUE(w.walker().activeSelf());
}

TEST(ClipChecks, SettingOffAndStoppingMoveTheLeftFootBetweenGroundAndPedal) {
  RiderWorld w;
  w.world.Run(0.5f);
  EXPECT_EQ(w.constraint("LeftFootIdleIK").weight(), 1) << "a fresh rider stands on its left";
  w.world.Hold(Key::Up);
  w.world.Run(2);
  EXPECT_EQ(w.constraint("LeftFootIK").weight(), 1);
  EXPECT_EQ(w.constraint("LeftFootIdleIK").weight(), 0);
  w.world.Release(Key::Up);
  w.world.Hold(Key::Down);
  float stopped = -1;
  // Down brakes a bicycle that rolls forward but reverses one that stands, so the key is let go as
  // soon as the speed falls below 0.05.
  while (w.world.time() < 20 && stopped < 0) {
    w.world.Frame();
    if (w.controller().speed < 0.05f) stopped = w.world.time();
  }
  w.world.Release(Key::Down);
  w.world.Run(2);
  EXPECT_EQ(w.animator().currentClipName(), "Idle");
  EXPECT_EQ(w.constraint("LeftFootIK").weight(), 0);
  EXPECT_EQ(w.constraint("LeftFootIdleIK").weight(), 1);
}

TEST(ClipChecks, ReversingFadesTheGroundFootOutAndStoppingFadesItBackIn) {
  RiderWorld w;
  w.world.Run(0.5f);
  // From a standstill this changes the clip from Idle to Reverse, which fades out the ground foot
  // only.
  w.world.Hold(Key::Down);
  w.world.Run(2.5f);
  EXPECT_LT(w.controller().speed, -0.5f);
  EXPECT_EQ(w.animator().currentClipName(), "Reverse");
  EXPECT_EQ(w.constraint("LeftFootIdleIK").weight(), 0);
  EXPECT_EQ(w.constraint("LeftFootIK").weight(), 0) << "the pedal foot is left alone";
  // Pedalling forward stops the bicycle; let go once it has.
  w.world.Release(Key::Down);
  w.world.Hold(Key::Up);
  while (w.controller().speed < 0 && w.world.time() < 10)
    w.world.Frame();
  w.world.Release(Key::Up);
  // Leaves time for the change from Reverse back to Idle and for the ground foot's fade to finish.
  w.world.Run(1.5f);
  EXPECT_EQ(w.animator().currentClipName(), "Idle");
  EXPECT_EQ(w.constraint("LeftFootIdleIK").weight(), 1);
}

}  // namespace
}  // namespace bg::test
