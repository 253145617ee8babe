#include "rider/bicycle_status.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bicycle/bicycle_controller.h"
#include "bike_world.h"

namespace bg::test {
namespace {

struct CrashFixture : ::testing::Test {
  void SetUp() override {
    world.LoadLab();
    status = world.bikeObject().GetComponent<BicycleStatus>();
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->ragdollPrefab, nullptr);
    world.Run(0.5f);  // stood up and released
  }
  void Hit(float speed) {
    Collision c;
    c.relativeVelocity = Vec3{0.6f, 0, 0.8f} * speed;
    status->OnContactBegin(c);
  }
  int ragdolls() const {
    int n = 0;
    world.engine.scene().ForEachObject([&](Object& o) {
      if (o.alive() && o.name() == "RiderRagdoll") ++n;
    });
    return n;
  }
  bool wheelCollidersOn() const {
    return world.bike().fPhysicsWheel->GetComponent<SphereCollider>()->enabled() &&
           world.bike().rPhysicsWheel->GetComponent<SphereCollider>()->enabled();
  }
  Object& wreck() const { return *status->inactiveColliders; }

  BikeWorld world;
  BicycleStatus* status = nullptr;
};

TEST_F(CrashFixture, OnlyAContactAboveTheThresholdThrowsTheRiderOff) {
  const float threshold = status->impactThreshold;
  Hit(threshold);
  EXPECT_FALSE(status->dislodged);
  Hit(std::nextafter(threshold, INFINITY) * 1.0001f);
  EXPECT_TRUE(status->dislodged);
}

TEST_F(CrashFixture, TheNextFrameStopsTheBicycleSwapsCollidersAndLaunchesOneRagdoll) {
  world.bike().rb->setVelocity({0, 0, 6});
  Hit(100);
  Hit(100);
  world.Frame();
  // The switch ran after this frame's physics steps, and no step has run since.
  const Vec3 bikeVelocity = world.bike().rb->velocity();
  EXPECT_FALSE(world.bike().enabled());
  EXPECT_FALSE(wheelCollidersOn());
  EXPECT_TRUE(wreck().activeSelf());
  ASSERT_NE(status->instantiatedRagdoll, nullptr);
  EXPECT_EQ(ragdolls(), 1);
  std::vector<RigidBody*> bodies;
  status->instantiatedRagdoll->GetComponentsInChildren<RigidBody>(bodies);
  ASSERT_GE(bodies.size(), 11u);
  for (RigidBody* b : bodies) {
    EXPECT_EQ(b->mass, 1);
    EXPECT_NEAR(Distance(b->velocity(), bikeVelocity), 0, 1e-4f) << b->object().name();
  }
  Hit(100);  // more hard contacts during the crash make no second ragdoll
  world.Run(0.5f);
  EXPECT_EQ(ragdolls(), 1);
}

TEST_F(CrashFixture, SetAndClearedBeforeTheNextFrameDoesNothing) {
  Hit(100);
  status->dislodged = false;
  world.Frame();
  EXPECT_TRUE(world.bike().enabled());
  EXPECT_TRUE(wheelCollidersOn());
  EXPECT_EQ(ragdolls(), 0);
}

TEST_F(CrashFixture, TheCrashEndsTwoSecondsInAndGivesTheBicycleBack) {
  Hit(100);
  world.Frame();
  Object* ragdoll = status->instantiatedRagdoll;
  ASSERT_NE(ragdoll, nullptr);
  world.Run(1.95f);
  EXPECT_TRUE(status->dislodged);
  world.Run(0.1f);  // the rider's animation controller clears it; the next frame acts on it
  EXPECT_FALSE(status->dislodged);
  EXPECT_TRUE(world.bike().enabled());
  EXPECT_TRUE(wheelCollidersOn());
  EXPECT_FALSE(wreck().activeSelf());
  EXPECT_FALSE(ragdoll->alive());
  EXPECT_EQ(status->instantiatedRagdoll, nullptr);
  const Vec3 com = world.bike().rb->centerOfMass();
  EXPECT_NEAR(Distance(com, world.bike().centerOfMassOffset), 0, 1e-5f);
  // Riding resumes from where the bicycle came to rest.
  const Vec3 from = world.bikeObject().position();
  world.Hold(Key::Up);
  world.Run(3);
  EXPECT_GT(Distance(world.bikeObject().position(), from), 3);
  EXPECT_NEAR(DeltaAngle(0, world.bikeObject().eulerAngles().z), 0, 10);
}

TEST_F(CrashFixture, AHardContactWhileOffTheBicycleAlsoThrowsARagdoll) {
  status->onBike = false;
  world.Run(2);
  Hit(100);
  world.Frame();
  EXPECT_EQ(ragdolls(), 1);
}

TEST_F(CrashFixture, ParkingTurnsTheBarsStopsThenLeansAndFreezes) {
  BicycleController& bike = world.bike();
  status->onBike = false;
  float stoppedAt = -1, leanStart = -1, leanEnd = -1;
  const float start = world.time();
  for (int i = 0; i < 150; ++i) {
    world.Frame();
    const float t = world.time() - start;
    const float roll = DeltaAngle(0, world.bikeObject().eulerAngles().z);
    if (stoppedAt < 0 && !bike.enabled()) stoppedAt = t;
    if (leanStart < 0 && roll > 0.01f) leanStart = t;
    if (leanEnd < 0 && std::fabs(roll - 5) < 1e-3f) leanEnd = t;
  }
  EXPECT_NEAR(stoppedAt, 0.2f, 0.04f);
  EXPECT_NEAR(bike.customSteerAxis, -1, 0.1f);
  EXPECT_NEAR(leanStart - stoppedAt, 1.0f, 0.04f);
  EXPECT_NEAR(leanEnd - leanStart, 0.2f, 0.04f);
  EXPECT_EQ(world.bike().rb->constraints, kFreezeAll);
  const Vec3 parked = world.bikeObject().position();
  world.bike().rb->AddForce({500, 0, 500});
  world.Run(1);
  EXPECT_NEAR(Distance(world.bikeObject().position(), parked), 0, 1e-4f);
}

// Got off while it rolls backwards (the mount key refuses forward speed only): freezing it in
// mid motion would press its wheels into whatever it was crossing.
struct LeftRolling : CrashFixture {
  void RollBackwards(float speed) {
    const Vec3 back = world.bikeObject().rotation() * Vec3{0, 0, -speed};
    for (Object* o : {&world.bikeObject(), world.bike().fPhysicsWheel, world.bike().rPhysicsWheel})
      o->GetComponent<RigidBody>()->setVelocity(back);
    status->onBike = false;
  }
  float speed() const { return world.bike().rb->velocity().Length(); }
};

TEST_F(LeftRolling, TheBicycleBrakesToRestBeforeItLeansAndFreezes) {
  RollBackwards(6);
  float last = speed(), frozenAt = -1;
  const float start = world.time();
  for (int i = 0; i < 400 && frozenAt < 0; ++i) {
    world.Frame();
    if (world.bike().rb->constraints == kFreezeAll) {
      frozenAt = world.time() - start;
      EXPECT_LT(last, 0.3f) << "frozen while still moving";
    }
    EXPECT_LT(speed(), last + 0.1f) << "no longer slowing at " << world.time() - start << " s";
    last = speed();
  }
  // 0.2 s turning the bars, 1 s before the brake, about 1.5 s braking, 0.2 s leaning.
  EXPECT_GT(frozenAt, 2.5f);
  EXPECT_LT(frozenAt, 4.5f);
  const Vec3 parked = world.bikeObject().position();
  world.Run(2);
  EXPECT_NEAR(Distance(world.bikeObject().position(), parked), 0, 1e-4f);
  EXPECT_LT(world.bike().fPhysicsWheel->GetComponent<RigidBody>()->velocity().Length(), 0.05f);
}

TEST_F(LeftRolling, RiddenAgainWhileItBrakesItIsNeitherLeanedNorFrozen) {
  RollBackwards(6);
  world.Run(1.6f);  // braking by now
  status->onBike = true;
  world.Run(3);
  EXPECT_EQ(world.bike().rb->constraints, kFreezeNone);
  EXPECT_TRUE(world.bike().enabled());
  EXPECT_NEAR(DeltaAngle(0, world.bikeObject().eulerAngles().z), 0, 3);
}

// Parked for good: the controller stays off, so the walking keys cannot steer its bars, and the
// body stays frozen, whatever routine was still running.
void ExpectParkedForGood(BikeWorld& world) {
  BicycleController& bike = world.bike();
  EXPECT_FALSE(bike.enabled());
  EXPECT_EQ(bike.rb->constraints, kFreezeAll);
  const float bars = bike.customSteerAxis;
  world.Hold(Key::D);
  world.Run(0.5f);
  world.Release(Key::D);
  EXPECT_EQ(bike.customSteerAxis, bars) << "steered while parked";
}

TEST_F(CrashFixture, ACrashOfTheParkedBicycleLeavesItParked) {
  status->onBike = false;
  world.Run(2);
  Hit(100);
  world.Frame();
  ASSERT_TRUE(status->dislodged);
  world.Run(2.1f);
  ASSERT_FALSE(status->dislodged) << "the crash is over";
  EXPECT_FALSE(world.bike().enabled());
  world.Run(1.5f);  // parked again where it came to rest
  ExpectParkedForGood(world);
}

// The ride scene gets the rider off 0.2 s into the scene, while the routine that the bicycle's
// creation started is still standing it up.
TEST(EarlyGetOff, GettingOffInTheFirstFifthOfASecondParksTheBicycle) {
  for (int framesBefore : {0, 1, 6, 11}) {
    SCOPED_TRACE(framesBefore);
    BikeWorld world;
    world.LoadLab();
    for (int i = 0; i < framesBefore; ++i)
      world.Frame();
    world.bikeObject().GetComponent<BicycleStatus>()->onBike = false;
    world.Run(3);
    ExpectParkedForGood(world);
  }
}

TEST_F(CrashFixture, MountingTakesOutTheRollBeforeReleasingTheBicycle) {
  status->onBike = false;
  world.Run(2);
  status->onBike = true;
  const float start = world.time();
  float releasedAt = -1;
  for (int i = 0; i < 60; ++i) {
    world.Frame();
    const float roll = DeltaAngle(0, world.bikeObject().eulerAngles().z);
    if (releasedAt < 0 && world.bike().enabled()) {
      releasedAt = world.time() - start;
      EXPECT_NEAR(roll, 0, 0.05f);
      EXPECT_EQ(world.bike().rb->constraints, kFreezeNone);
    }
    if (releasedAt < 0) {
      EXPECT_EQ(world.bike().rb->constraints, kFreezeAll);
    }
  }
  EXPECT_NEAR(releasedAt, 0.2f, 0.04f);
}

}  // namespace
}  // namespace bg::test
