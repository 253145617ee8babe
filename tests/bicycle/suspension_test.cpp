/*
 * Checks how the suspension sets up its joints and how it poses the visible parts. The set-up test
 * runs one frame too short for a physics step and reads the joints. The other two let the bicycle
 * settle, move a part by hand and call OnFrame directly, so that no physics step can shift the
 * part between the change and the check.
 */
#include <gtest/gtest.h>

#include "bicycle/suspension_manager.h"
#include "bike_world.h"

namespace bg::test {
namespace {

TEST(Suspension, JointsAreSprungOrLockedAtSetUp) {
  struct Case {
    const char* bicycle;
    const char* overrides;
    bool sprung;
  };
  const Case cases[] = {
      {"bicycle_mountain", "{}", true},
      {"bicycle_mountain", R"({"SuspensionManager": {"enable": false}})", false},
      // The travel limit does not depend on the drive.
      {"bicycle_mountain", R"({"SuspensionManager": {"frontSpring": 1, "frontDamper": 2}})", true},
      {"bicycle_road", "{}", false},
  };
  for (const Case& c : cases) {
    BikeWorld w;
    w.LoadLab(c.bicycle, c.overrides);
    w.Frame(0.001f);
    const SuspensionManager& s = *w.bikeObject().GetComponent<SuspensionManager>();
    const ConfigurableJoint& front = *s.fSuspension->GetComponent<ConfigurableJoint>();
    const std::string what = std::string(c.bicycle) + " " + c.overrides;
    // Locked applies to the front joint's y motion and the rear joint's x rotation. A bicycle may
    // have no rear suspension, hence the null check here; the sprung cases below read it without
    // one.
    if (!c.sprung) {
      EXPECT_EQ(front.yMotion, JointMotion::Locked) << what;
      if (s.rSuspension) {
        EXPECT_EQ(s.rSuspension->GetComponent<ConfigurableJoint>()->angularXMotion,
                  JointMotion::Locked)
            << what;
      }
      continue;
    }
    EXPECT_EQ(front.yMotion, JointMotion::Limited) << what;
    // The limit and its spring are the same for each sprung case, even with frontSpring at 1 and
    // frontDamper at 2. Only the drive follows the manager's own fields.
    EXPECT_EQ(front.linearLimit.limit, 0.01f) << what;
    EXPECT_EQ(front.linearLimitSpring.spring, 10000) << what;
    EXPECT_EQ(front.linearLimitSpring.damper, 500) << what;
    EXPECT_EQ(front.yDrive.positionSpring, s.frontSpring) << what;
    EXPECT_EQ(front.yDrive.positionDamper, s.frontDamper) << what;
    EXPECT_EQ(front.yDrive.maximumForce, INFINITY) << what;
    const ConfigurableJoint& rear = *s.rSuspension->GetComponent<ConfigurableJoint>();
    EXPECT_EQ(rear.angularXMotion, JointMotion::Free) << what;
    EXPECT_EQ(rear.angularXDrive.positionSpring, s.rearSpring) << what;
    EXPECT_EQ(rear.angularXDrive.positionDamper, s.rearDamper) << what;
  }
}

TEST(Suspension, RearSpringSquashesOnlyForSwingArmPitchesStrictlyBetween0And20) {
  struct Case {
    float pitch, squash;
  };
  // Inside the range the squash is pitch / 20, so 5 gives 0.25 and 19 gives 0.95. At 20 it does
  // not reach 1 but falls back to 0, as it does for 0, 30 and -5.
  const Case cases[] = {{0, 0}, {5, 0.25f}, {10, 0.5f}, {19, 0.95f}, {20, 0}, {30, 0}, {-5, 0}};
  BikeWorld w;
  w.LoadLab("bicycle_mountain");
  w.Run(0.5f);
  SuspensionManager& s = *w.bikeObject().GetComponent<SuspensionManager>();
  ASSERT_NE(s.spring, nullptr);
  const Vec3 rest = s.springRestScale;
  for (const Case& c : cases) {
    // The scale is put back first, so that a case expecting no squash cannot pass or fail on what
    // the previous one left.
    s.spring->setLocalScale(rest);
    s.rSuspension->setLocalRotation(Quat::Euler(c.pitch, 0, 0));
    // The bicycle is levelled so that its own tilt cannot add to the pitch of the arm.
    w.bikeObject().setRotation(Quat::Identity());
    s.OnFrame();
    const Vec3 scale = s.spring->localScale();
    EXPECT_NEAR(scale.y, rest.y - c.squash, 1e-3f) << "pitch " << c.pitch;
    EXPECT_EQ(scale.x, rest.x);
    EXPECT_EQ(scale.z, rest.z);
  }
}

TEST(Suspension, VisualFrontWheelSitsOnThePhysicsWheelOnlyWhenEnabled) {
  for (bool enable : {true, false}) {
    BikeWorld w;
    w.LoadLab("bicycle_mountain", std::string(R"({"SuspensionManager": {"enable": )") +
                                      (enable ? "true" : "false") + "}}");
    w.Run(0.5f);
    BicycleController& b = w.bike();
    const Vec3 visualRest = b.cycleGeometry.fWheelVisual->position();
    // Lifting the physics wheel by 0.05 separates it from the visual one. With suspension enabled
    // the visual wheel must follow, otherwise it must stay at the position read before the lift.
    b.fPhysicsWheel->setPosition(b.fPhysicsWheel->position() + Vec3{0, 0.05f, 0});
    w.bikeObject().GetComponent<SuspensionManager>()->OnFrame();
    const Vec3 visual = b.cycleGeometry.fWheelVisual->position();
    EXPECT_LT(Distance(visual, enable ? b.fPhysicsWheel->position() : visualRest), 1e-5f) << enable;
  }
}

}  // namespace
}  // namespace bg::test
