/*
 * Checks ConfigurableJoint by running small scenes and comparing the resulting pose or velocity
 * with values worked out by hand. A typical case builds a ball, locks its joint axes through
 * Anchored, frees or limits the axis in question and steps the simulation with Run. Where a test
 * depends on the rest pose, it first runs with the ball in that pose and only then moves it, so
 * the order of those calls matters. Tests that loop over cases destroy the ball and run one more
 * step before the next is created at the same spot.
 */
#include <algorithm>
#include <cmath>

#include "physics_fixture.h"

namespace bg::test {
namespace {

class JointTest : public PhysicsTest {
 protected:
  // A ball joined to the world at its centre; every axis locked unless the case frees it.
  ConfigurableJoint* Anchored(Object* o) {
    auto* j = o->AddComponent<ConfigurableJoint>();
    // connectedBody stays unset here, which joins the ball to the world. Tests set it, and any
    // motion they free, before their first Run.
    j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
    j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
    return j;
  }
  // With gravity and angular drag off, what moves this ball is its joint and whatever the test
  // applies.
  Object* FloatingBall(float mass, float radius = 0.5f) {
    Object* o = Ball("Ball", {0, 5, 0}, radius, mass);
    Body(o).useGravity = false;
    Body(o).angularDrag = 0;
    return o;
  }
};

// Time between the first two upward crossings of `target`, interpolated between steps.
float MeasuredPeriod(const std::vector<float>& x, float target) {
  std::vector<float> crossings;
  for (std::size_t i = 1; i < x.size() && crossings.size() < 3; ++i) {
    const float a = x[i - 1] - target, b = x[i] - target;
    // a / (a - b) is the fraction of the step at which the line from a to b passes zero: a = -0.01
    // and b = 0.03 give 0.25. The strict a < 0 keeps a sample lying exactly on the target from
    // counting twice.
    if (a < 0 && b >= 0) crossings.push_back((float(i - 1) + a / (a - b)) * kDt);
  }
  // Half the span from the first to the third crossing averages two periods and cancels the
  // constant offset of sample 0, which is taken after one step. Too few crossings give -1, which
  // matches no expected period.
  return crossings.size() >= 3 ? (crossings[2] - crossings[0]) / 2 : -1;
}

struct OscillationCase {
  float mass, spring;
};

TEST_F(JointTest, LinearDriveOscillatesWithTheSpringMassPeriod) {
  // omega is 10, 5 and 20 rad/s, so omega dt is 0.2, 0.1 and 0.4. The slowest case has a period
  // near 1.26 s; its third upward crossing comes after about 2.25 periods, 2.8 s, within the 4 s
  // that are run.
  const OscillationCase cases[] = {{1, 100}, {4, 100}, {1, 400}};
  for (const OscillationCase& c : cases) {
    Object* o = FloatingBall(c.mass);
    ConfigurableJoint* j = Anchored(o);
    j->xMotion = JointMotion::Free;
    j->xDrive.positionSpring = c.spring;
    j->targetPosition = {0.2f, 0, 0};
    std::vector<float> x;
    for (int i = 0; i < 200; ++i) {
      Run(1);
      x.push_back(o->position().x);
    }
    const float omega = std::sqrt(c.spring / c.mass);
    const float period = MeasuredPeriod(x, 0.2f);
    // The drive is solved by backward Euler: its phase advances atan(omega dt) per step.
    const float discrete = 2 * kPi * kDt / std::atan(omega * kDt);
    EXPECT_NEAR(period, discrete, 0.01f * discrete) << c.mass << "/" << c.spring;
    // Only the two slower cases lie near the continuous period. At omega dt = 0.2 the discrete
    // period is 0.637 s against 0.628 s, but at 0.4 it is 0.330 s against 0.314 s, 5 % off.
    if (omega * kDt <= 0.2f) {
      const float continuous = 2 * kPi / omega;
      EXPECT_NEAR(period, continuous, 0.02f * continuous) << c.mass << "/" << c.spring;
    }
    EXPECT_NEAR(o->position().y, 5, 1e-3f);
    engine.Destroy(o);
    Run(1);
  }
}

// Settles on the target, or, under gravity, m g / k below it: the drive sees the step's forces.
TEST_F(JointTest, DampedLinearDriveSettlesOnItsTarget) {
  for (bool gravity : {false, true}) {
    Object* o = FloatingBall(2);
    Body(o).useGravity = gravity;
    ConfigurableJoint* j = Anchored(o);
    j->yMotion = JointMotion::Free;
    // The damper is critical, 2 sqrt(k m) = 63.2 for 500 N/m and 2 kg, so the ball settles without
    // oscillating.
    j->yDrive = {500, 2 * std::sqrt(500.0f * 2), INFINITY};
    j->targetPosition = {0, -0.3f, 0};
    Run(150);
    // 2 * 9.81 / 500 = 0.039 m, far more than the 1 mm tolerance, so neither case could pass with
    // the other's result.
    const float sag = gravity ? 2 * kG / 500 : 0;
    EXPECT_NEAR(o->position().y, 4.7f - sag, 1e-3f) << gravity;
    EXPECT_NEAR(Body(o).velocity().y, 0, 1e-3f) << gravity;
    engine.Destroy(o);
    Run(1);
  }
}

// One setting of the y axis and the range in which the drop must end. An empty spring makes the
// limit hard. The soft case's damper of 200 is critical for 1000 N/m and 10 kg, so the ball is at
// rest near 0.1 + 0.098 = 0.198 m when it is measured.
struct MotionCase {
  JointMotion motion;
  float limit;
  SoftJointLimitSpring spring;
  float minDrop, maxDrop;
};

TEST_F(JointTest, LockedAndLimitedAxesHoldAgainstGravity) {
  // 10 kg on a limit spring of 1000 N/m sags m g / k = 0.098 m past the limit.
  const MotionCase cases[] = {{JointMotion::Locked, 0, {}, 0, 0.005f},
                              {JointMotion::Limited, 0.3f, {}, 0.29f, 0.31f},
                              {JointMotion::Limited, 0.1f, {1000, 200}, 0.193f, 0.203f},
                              {JointMotion::Free, 0, {}, 2, 100}};
  for (const MotionCase& c : cases) {
    Object* o = Ball("Ball", {0, 5, 0}, 0.5f, 10);
    ConfigurableJoint* j = Anchored(o);
    j->yMotion = c.motion;
    j->linearLimit.limit = c.limit;
    j->linearLimitSpring = c.spring;
    Run(100);
    const float drop = 5 - o->position().y;
    EXPECT_GE(drop, c.minDrop) << int(c.motion) << " spring " << c.spring.spring;
    EXPECT_LE(drop, c.maxDrop) << int(c.motion) << " spring " << c.spring.spring;
    EXPECT_NEAR(o->position().x, 0, 1e-3f);
    engine.Destroy(o);
    Run(1);
  }
}

// A crash swaps colliders on jointed bodies: the joints must keep their rest pose.
TEST_F(JointTest, ColliderChangesKeepTheJointRestPose) {
  // This ball has gravity and hangs at 4.7 after the first run. If a collider change took that
  // pose as the new rest, the limit would allow another 0.3 m and the ball would sink to 4.4.
  Object* o = Ball("Ball", {0, 5, 0});
  ConfigurableJoint* j = Anchored(o);
  j->yMotion = JointMotion::Limited;
  j->linearLimit.limit = 0.3f;
  Run(50);
  o->GetComponent<SphereCollider>()->SetEnabled(false);
  Run(50);
  o->GetComponent<SphereCollider>()->SetEnabled(true);
  Run(50);
  EXPECT_NEAR(o->position().y, 4.7f, 0.01f);
}

TEST_F(JointTest, AngularLimitStopsATwist) {
  Object* o = FloatingBall(1);
  ConfigurableJoint* j = Anchored(o);
  j->angularXMotion = JointMotion::Limited;
  j->lowAngularXLimit.limit = -30;
  j->highAngularXLimit.limit = 30;
  auto* push = o->AddComponent<PushEachStep>();
  // On a solid sphere of 1 kg and 0.5 m (inertia 0.1) this gives 20 rad/s^2, which reaches 30
  // degrees in about 0.23 s. The remaining steps press against the limit.
  push->torque = {2, 0, 0};
  Run(100);
  EXPECT_NEAR(Angle(o->rotation(), Quat::Identity()), 30, 2);
}

// swapBodies decides the sense of the target: with it the body settles at the target rotation
// itself, without it at the inverse.
struct RotationDriveCase {
  RotationDriveMode mode;
  bool swapBodies;
  Quat target;
  Quat expected;  // the body's rotation once settled
};

TEST_F(JointTest, RotationDrivesTurnTheBodyToTheTargetRotation) {
  const Quat yaw = Quat::AngleAxis(40, Vec3::Up());
  const Quat pitch = Quat::AngleAxis(30, Vec3::Right());
  const RotationDriveCase cases[] = {
      {RotationDriveMode::Slerp, true, yaw, yaw},
      {RotationDriveMode::Slerp, false, yaw, yaw.Inverse()},
      {RotationDriveMode::XYAndZ, false, pitch, pitch.Inverse()},
  };
  for (const RotationDriveCase& c : cases) {
    // A light, small body with a stiff drive: an explicit spring would blow up here.
    Object* o = FloatingBall(1, 0.1f);
    ConfigurableJoint* j = Anchored(o);
    j->angularXMotion = JointMotion::Free;
    // The slerp drive turns about all three axes together, so all must be free. The XYAndZ case
    // pitches about x alone and leaves the others locked.
    if (c.mode == RotationDriveMode::Slerp)
      j->angularYMotion = j->angularZMotion = JointMotion::Free;
    j->rotationDriveMode = c.mode;
    j->slerpDrive = j->angularXDrive = {1000, 100, INFINITY};
    j->swapBodies = c.swapBodies;
    j->targetRotation = c.target;
    Run(100);
    EXPECT_LT(Angle(o->rotation(), c.expected), 0.05f) << int(c.mode) << c.swapBodies;
    EXPECT_LT(Body(o).angularVelocity().Length(), 1e-3f);
    engine.Destroy(o);
    Run(1);
  }
}

TEST_F(JointTest, DriveForceLimitCapsTheDrive) {
  Object* o = FloatingBall(1);
  ConfigurableJoint* j = Anchored(o);
  j->xMotion = JointMotion::Free;
  j->xDrive = {1e6f, 0, 2};  // 2 N at most
  j->targetPosition = {10, 0, 0};
  // At 2 N the 1 kg ball gains 2 m/s in this second and covers about 1 m. It is still far from the
  // target at 10 m, so the drive stays at its limit throughout.
  Run(50);
  EXPECT_NEAR(Body(o).velocity().x, 2.0f, 0.01f);
}

TEST_F(JointTest, ConnectedBodiesStayJoinedWhileFalling) {
  Object* frame = Box("Frame", {0, 10, 0}, {1, 0.2f, 2}, 20);
  Object* wheel = Ball("Wheel", {0, 9.5f, 1}, 0.33f, 2.5f);
  ConfigurableJoint* j = Anchored(wheel);
  j->connectedBody = &Body(frame);
  j->angularXMotion = JointMotion::Free;
  // Lifted before the spin is set, so that no cap cuts the 30 rad/s.
  Body(wheel).maxAngularVelocity = INFINITY;
  Body(wheel).setAngularVelocity({30, 0, 0});
  Run(50);
  // Both bodies fall and may tilt, so the wheel is measured in the frame's space, where it began
  // at (0, 9.5, 1) - (0, 10, 0) = (0, -0.5, 1).
  const Vec3 local = frame->InverseTransformPoint(wheel->position());
  EXPECT_NEAR(Distance(local, {0, -0.5f, 1}), 0, 0.01f);
  EXPECT_GT(std::fabs(Body(wheel).angularVelocity().x), 20);
}

TEST_F(JointTest, SettingTheAxisReanchorsAtTheCurrentPose) {
  for (bool reanchor : {false, true}) {
    Object* o = FloatingBall(1);
    ConfigurableJoint* j = Anchored(o);
    // Lets the joint take the unturned pose as its rest. The turn that follows is then an error to
    // the locked axes, which they undo unless setAxis makes it the new rest.
    Run(1);
    const Quat steered = Quat::AngleAxis(20, Vec3::Up());
    o->setRotation(steered);
    if (reanchor) j->setAxis(Vec3::Right());
    Run(30);
    const Quat expected = reanchor ? steered : Quat::Identity();
    EXPECT_LT(Angle(o->rotation(), expected), 0.5f) << reanchor;
    engine.Destroy(o);
    Run(1);
  }
}

// A slide held by a drive, displaced and turned: a rotation-only re-anchor takes the new
// orientation as rest and keeps the slide's travel (the drive pulls it home); a full one makes
// the displaced pose the rest.
TEST_F(JointTest, ReanchoringOnlyTheRotationKeepsTheSlidesTravel) {
  struct Case {
    bool rotationOnly;
    float expectedX;
  };
  for (const Case c : {Case{true, 0}, Case{false, 0.3f}}) {
    Object* o = FloatingBall(1);
    ConfigurableJoint* j = Anchored(o);
    j->xMotion = JointMotion::Free;
    // Critical damping for 1 kg, 2 sqrt(400) = 40, so the slide gets home well within the 2 s run.
    j->xDrive = {400, 40, INFINITY};
    Run(1);
    const Quat steered = Quat::AngleAxis(20, Vec3::Up());
    o->SetPositionAndRotation({0.3f, 5, 0}, steered);
    if (c.rotationOnly)
      j->ReanchorRotation();
    else
      j->Reconfigure();
    Run(100);
    EXPECT_LT(Angle(o->rotation(), steered), 0.5f) << c.rotationOnly;
    EXPECT_NEAR(o->position().x, c.expectedX, 0.01f) << c.rotationOnly;
    EXPECT_NEAR(o->position().z, 0, 0.01f) << c.rotationOnly;
    engine.Destroy(o);
    Run(1);
  }
}

TEST_F(JointTest, AxesInWorldSpaceIgnoreTheBodysTurn) {
  for (bool worldSpace : {false, true}) {
    Object* o = FloatingBall(1);
    o->setRotation(Quat::AngleAxis(90, Vec3::Up()));  // local x is world -z
    ConfigurableJoint* j = Anchored(o);
    j->xMotion = JointMotion::Free;
    j->configuredInWorldSpace = worldSpace;
    // The push is along world x. With local axes the free direction is world z, so a locked axis
    // holds the ball against it.
    o->AddComponent<PushEachStep>()->force = {10, 0, 0};
    Run(25);
    const float moved = o->position().x;
    if (worldSpace) {
      // Velocity is updated before position, so step k moves k a dt^2 and n steps sum to n (n + 1)
      // / 2 of that: 10 * 0.0004 * 325 = 1.3 m.
      EXPECT_NEAR(moved, 10 * kDt * kDt * 25 * 26 / 2, 1e-3f);  // 25 steps of 10 m/s^2
    } else {
      EXPECT_NEAR(moved, 0, 1e-3f);
    }
    engine.Destroy(o);
    Run(1);
  }
}

// Locked axes yanked a quarter turn about the joint's y: Bullet's Euler decomposition is
// singular there. Whatever it makes of it, the world stays finite and the others unharmed.
TEST_F(JointTest, SingularJointErrorLeavesTheWorldFinite) {
  Object* o = FloatingBall(1);
  Anchored(o);
  Object* bystander = Ball("Bystander", {10, 5, 0});
  Run(1);
  testing::internal::CaptureStderr();
  o->setRotation(Quat::AngleAxis(90, Vec3::Up()));
  Run(50);
  const std::string log = testing::internal::GetCapturedStderr();
  const Vec3 p = o->position();
  // One sum covers all three coordinates: a NaN or an infinity in any of them leaves it
  // non-finite.
  EXPECT_TRUE(std::isfinite(p.x + p.y + p.z)) << log;
  EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 1) << "one line, not one per step";
  // Free fall through 51 steps, the one before the turn and the 50 after it: 5.2 m, down to y =
  // -0.2, with no ground in this scene to stop it.
  EXPECT_NEAR(bystander->position().y, 5 - 0.5f * kG * kDt * kDt * 51 * 52, 1e-3f);
}

TEST_F(JointTest, ProjectionPullsASeparatedBodyBack) {
  for (bool project : {false, true}) {
    Object* o = FloatingBall(1);
    ConfigurableJoint* j = Anchored(o);
    j->projectionMode =
        project ? JointProjectionMode::PositionAndRotation : JointProjectionMode::None;
    j->projectionDistance = 0.1f;
    Run(1);
    // Well beyond the projection distance of 0.1 m. Only one step follows, so the joint's ordinary
    // correction has not yet closed the gap in the case without projection.
    o->setPosition({2, 5, 0});
    Run(1);
    const float error = Distance(o->position(), {0, 5, 0});
    if (project) {
      EXPECT_LT(error, 1e-3f);
    } else {
      EXPECT_GT(error, 0.1f);
    }
    engine.Destroy(o);
    Run(1);
  }
}

TEST_F(JointTest, DestroyingTheConnectedBodyLeavesTheJointInert) {
  Object* a = FloatingBall(1);
  Object* b = Ball("Other", {0, 6, 0});
  ConfigurableJoint* j = Anchored(a);
  j->connectedBody = &Body(b);
  Run(2);
  engine.Destroy(b);
  // Replaces whatever velocity the two steps joined to the falling b have left. With nothing
  // holding it, the ball then covers 10 * 0.02 = 0.2 m at 1 m/s.
  Body(a).setVelocity({1, 0, 0});
  Run(10);
  EXPECT_NEAR(a->position().x, 10 * kDt, 1e-4f);
}

}  // namespace
}  // namespace bg::test
