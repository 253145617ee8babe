/*
 * Checks that friction and bounciness act in the simulation, by measuring how boxes slide and
 * balls rebound on a static ground. The friction tests let a box settle before they set it moving
 * or note its position, then compare its motion with what the coefficients allow. Tests that loop
 * over cases destroy both objects and run a step before building the next pair in the same place.
 */
#include <cmath>

#include "physics_fixture.h"

namespace bg::test {
namespace {

using MaterialTest = PhysicsTest;

struct SlideCase {
  float boxStatic, boxDynamic, groundStatic, groundDynamic;
  CombineMode mode;
  float expectedFriction;  // dynamic coefficient that decelerates the box
};

TEST_F(MaterialTest, SlidingBoxDeceleratesAtDynamicFrictionTimesG) {
  const SlideCase cases[] = {
      {0.9f, 0.3f, 0.9f, 0.3f, CombineMode::Average, 0.3f},
      {0.9f, 0.2f, 0.9f, 0.6f, CombineMode::Average, 0.4f},
      {0.9f, 0.2f, 0.9f, 0.6f, CombineMode::Minimum, 0.2f},
      {0.9f, 0.5f, 0.9f, 0.6f, CombineMode::Multiply, 0.3f},
      {0.9f, 0.2f, 0.9f, 0.6f, CombineMode::Maximum, 0.6f},
  };
  for (const SlideCase& c : cases) {
    // Only the ground's mode varies; the box keeps Average. The expected values therefore also
    // require the ground's mode to win over Average: 0.2 and 0.6 average to 0.4, while 0.5 and 0.6
    // multiply to 0.3.
    Object* ground = Ground(Material(c.groundStatic, c.groundDynamic, 0, c.mode));
    Object* box = Box("Box", {0, 0.5f, 0}, Vec3::One(), 2, Material(c.boxStatic, c.boxDynamic));
    Run(10);  // settle
    // Fast enough not to stop while being measured: at a coefficient of 0.6 the 26 steps take
    // about 3.1 m/s off.
    Body(box).setVelocity({6, 0, 0});
    Run(1);
    const float v0 = Body(box).velocity().x;
    Run(25);
    const float decel = (v0 - Body(box).velocity().x) / (25 * kDt);
    EXPECT_NEAR(decel, c.expectedFriction * kG, 0.03f * c.expectedFriction * kG)
        << "mode " << int(c.mode) << " expected " << c.expectedFriction;
    engine.Destroy(box);
    engine.Destroy(ground);
    Run(1);
  }
}

struct SlopeCase {
  float angle, staticFriction, dynamicFriction;
  bool holds;
};

// tan(25 deg) = 0.47 lies between the dynamic 0.3 and the static 0.6: a box at rest stays.
TEST_F(MaterialTest, StaticFrictionHoldsABoxOnASlopeThatDynamicFrictionCouldNot) {
  const SlopeCase cases[] = {
      {25, 0.6f, 0.3f, true}, {25, 0.3f, 0.3f, false}, {35, 0.6f, 0.3f, false}};
  for (const SlopeCase& c : cases) {
    const Quat slope = Quat::AngleAxis(c.angle, Vec3::Forward());
    PhysicsMaterial* material = Material(c.staticFriction, c.dynamicFriction);
    Object* ground = Ground(material, slope);
    // The ground's top face passes through the origin at any angle, so turning the resting centre
    // (0, 0.5, 0) with the slope puts the box flush on it.
    Object* box = Box("Box", slope * Vec3(0, 0.5f, 0), Vec3::One(), 1, material);
    box->setRotation(slope);
    Run(5);
    const Vec3 start = box->position();
    Run(100);
    const float moved = Distance(box->position(), start);
    if (c.holds) {
      EXPECT_LT(moved, 0.01f) << c.angle << " " << c.staticFriction;
    } else {
      EXPECT_GT(moved, 0.5f) << c.angle << " " << c.staticFriction;
    }
    engine.Destroy(box);
    engine.Destroy(ground);
    Run(1);
  }
}

TEST_F(MaterialTest, FrictionWrittenBetweenStepsActsInTheNextStep) {
  PhysicsMaterial* ice = Material(0.5f, 0.5f);
  Ground(ice);
  Object* box = Box("Box", {0, 0.5f, 0}, Vec3::One(), 1, ice);
  Run(10);
  // The box has been touching the ground for ten steps, so the change must reach an existing
  // contact. Left at 0.5, friction would take about 2.5 m/s off in 25 steps.
  ice->staticFriction = ice->dynamicFriction = 0;
  Body(box).setVelocity({4, 0, 0});
  Run(25);
  EXPECT_NEAR(Body(box).velocity().x, 4, 0.01f);
}

TEST_F(MaterialTest, BouncinessSendsABallBackUp) {
  for (float bounce : {0.0f, 0.8f}) {
    Object* ground = Ground(Material(0.5f, 0.5f, bounce, CombineMode::Maximum));
    Object* ball = Ball("Ball", {0, 3, 0});
    float highestAfterImpact = 0;
    bool hit = false;
    for (int i = 0; i < 100; ++i) {
      Run(1);
      // Latches at the first upward motion, so the start at 3 m does not count as rebound height.
      hit = hit || Body(ball).velocity().y > 0;
      if (hit) highestAfterImpact = std::max(highestAfterImpact, ball->position().y);
    }
    if (bounce > 0) {
      // Rebound height is bounce^2 of the drop (2.5 m above resting).
      EXPECT_NEAR(highestAfterImpact - 0.5f, bounce * bounce * 2.5f, 0.25f);
    } else {
      EXPECT_LT(highestAfterImpact, 0.6f);
    }
    engine.Destroy(ball);
    engine.Destroy(ground);
    Run(1);
  }
}

}  // namespace
}  // namespace bg::test
