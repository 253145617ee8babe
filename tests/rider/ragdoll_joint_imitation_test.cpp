#include "rider/ragdoll_joint_imitation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rider/ragdoll_joint_config.h"
#include "rider_world.h"

namespace bg::test {
namespace {

// The crash ragdoll as the bicycle's status creates it, at the moment it appears.
struct RagdollAtCrash : ::testing::Test {
  Object& Crash() {
    w.world.Hold(Key::Up);
    w.world.Run(2);
    w.status().dislodged = true;
    w.world.Frame();
    if (!w.status().instantiatedRagdoll) throw std::runtime_error("no ragdoll");
    return *w.status().instantiatedRagdoll;
  }
  static std::vector<Object*> Bones(Object& root) {
    std::vector<RigidBody*> bodies;
    root.GetComponentsInChildren<RigidBody>(bodies);
    std::vector<Object*> out;
    for (RigidBody* b : bodies)
      out.push_back(&b->object());
    return out;
  }
  Object* Named(Object& root, const std::string& name) const {
    Object* found = nullptr;
    for (Object* o : Bones(root))
      if (o->name() == name) found = o;
    return found;
  }

  RiderWorld w;
};

TEST_F(RagdollAtCrash, EveryBodyWeighsOneAndLeavesWithTheBicyclesVelocity) {
  Object& ragdoll = Crash();
  const Vec3 launch = w.world.bike().rb->velocity();
  ASSERT_GT(launch.Length(), 2);
  const std::vector<Object*> bones = Bones(ragdoll);
  ASSERT_EQ(bones.size(), 12u);
  for (Object* bone : bones) {
    const RigidBody* body = bone->GetComponent<RigidBody>();
    EXPECT_EQ(body->mass, 1) << bone->name();
    EXPECT_EQ(body->velocity(), launch) << bone->name();
  }
}

TEST_F(RagdollAtCrash, StartsInTheHiddenRidersPoseAndPutsItOnThePoseSkeleton) {
  Object& ragdoll = Crash();
  EXPECT_FALSE(w.model().activeInHierarchy());
  w.world.Frame();  // the joints' first update, after their start
  Object& pose = w.world.find("Bike/RagdollPose");
  for (Object* bone : Bones(ragdoll)) {
    const std::string below = bone->path().substr(ragdoll.path().size() + 1);
    Object* ridden = w.model().Find(below);
    ASSERT_NE(ridden, nullptr) << bone->name();
    EXPECT_LT(Angle(bone->localRotation(), ridden->localRotation()), 1e-3f) << bone->name();
    if (!bone->GetComponent<ConfigurableJoint>()) continue;
    Object* followed = pose.Find(below);
    ASSERT_NE(followed, nullptr) << bone->name();
    EXPECT_LT(Angle(followed->localRotation(), bone->localRotation()), 1e-3f) << bone->name();
  }
}

// Placed where the rider is across the ground, at the bicycle's own height (the rider object
// sits above it here, so that the two heights differ); a change of that height went unnoticed.
TEST_F(RagdollAtCrash, IsPlacedAtTheRiderAcrossTheGroundAndAtTheBicyclesHeight) {
  w.rider().setLocalPosition({0.1f, 0.3f, -0.2f});
  Object& ragdoll = Crash();
  const Vec3 rider = w.rider().position(), bicycle = w.world.bikeObject().position();
  ASSERT_GT(std::fabs(rider.y - bicycle.y), 0.2f) << "no case";
  EXPECT_LT(Distance(ragdoll.position(), {rider.x, bicycle.y, rider.z}), 1e-4f);
  EXPECT_LT(Angle(ragdoll.rotation(), w.rider().rotation()), 1e-3f);
}

// Each joint's target is the tracked bone's turn away from its rest: current x inverse(rest),
// in that order. The other order went unnoticed; here the two differ.
TEST_F(RagdollAtCrash, JointTargetsAreTheTrackedBonesTurnFromItsRest) {
  Object& ragdoll = Crash();
  w.world.Run(0.3f);  // the pose skeleton moves on from the rest it had at the crash
  std::vector<RagdollJointConfig*> configs;
  ragdoll.GetComponentsInChildren(configs);
  int distinct = 0;
  for (const RagdollJointConfig* config : configs) {
    if (!config->target) continue;
    const Quat current = config->target->localRotation();
    const Quat restInverse = FieldOf<Quat>(*config, "targetRestInverse");
    const ConfigurableJoint* joint = config->object().GetComponent<ConfigurableJoint>();
    EXPECT_LT(Angle(joint->targetRotation, current * restInverse), 1e-3f)
        << config->object().name();
    distinct += Angle(current * restInverse, restInverse * current) > 0.5f;
  }
  EXPECT_GT(distinct, 0) << "no case where the order shows";
}

TEST_F(RagdollAtCrash, JointsFollowTheLastSameNamedTrackedBone) {
  // A second tracked "mixamorig:Spine", later in hierarchy order than the skeleton's own.
  Object& pose = w.world.find("Bike/RagdollPose/mixamorig:Hips");
  Object* twin = w.world.engine.scene().CreateObject("mixamorig:Spine", &pose);
  twin->setTag("TrackedLimb");
  Object& ragdoll = Crash();
  auto* config = Named(ragdoll, "mixamorig:Spine")->GetComponent<RagdollJointConfig>();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->target, twin);
  EXPECT_EQ(config->torqueForce, 1000);
  EXPECT_EQ(config->angularDamping, 100);
}

// Joint set-up rules on a small ragdoll of the test's own: a root with three jointed bones.
TEST(RagdollJointSetUp, AllLimitedJointsKeepTheirLimitsOthersTurnFreeUnmatchedOnesStayLimp) {
  RiderWorld w;
  w.world.Frame();
  Scene& scene = w.world.engine.scene();
  Object* root = scene.CreateObject("TestRagdoll");
  Object* hips = scene.CreateObject("mixamorig:Hips", root);
  auto* hipsBody = hips->AddComponent<RigidBody>();
  hips->AddComponent<SphereCollider>();
  auto joint = [&](const char* name, JointMotion y) {
    Object* o = scene.CreateObject(name, hips);
    o->setLocalPosition({0, 0.2f, 0});
    o->AddComponent<RigidBody>();
    o->AddComponent<SphereCollider>();
    auto* j = o->AddComponent<ConfigurableJoint>();
    j->connectedBody = hipsBody;
    j->angularXMotion = j->angularZMotion = JointMotion::Limited;
    j->angularYMotion = y;
    return j;
  };
  ConfigurableJoint* limited = joint("mixamorig:Spine", JointMotion::Limited);
  ConfigurableJoint* oneFree = joint("mixamorig:Head", JointMotion::Free);
  ConfigurableJoint* oneLocked = joint("mixamorig:LeftArm", JointMotion::Locked);
  ConfigurableJoint* unmatched = joint("Tail", JointMotion::Limited);
  const Quat templateTarget = Quat::Euler(10, 0, 0);
  unmatched->targetRotation = templateTarget;
  root->AddComponent<RagdollJointImitation>();
  struct Case {
    ConfigurableJoint* joint;
    JointMotion angular;
  };
  for (const Case c : {Case{limited, JointMotion::Limited}, Case{oneFree, JointMotion::Free},
                       Case{oneLocked, JointMotion::Free}, Case{unmatched, JointMotion::Limited}}) {
    const std::string& name = c.joint->object().name();
    EXPECT_EQ(c.joint->angularXMotion, c.angular) << name;
    EXPECT_EQ(c.joint->angularYMotion, c.angular) << name;
    EXPECT_EQ(c.joint->angularZMotion, c.angular) << name;
    EXPECT_EQ(c.joint->xMotion, JointMotion::Locked) << name;
    EXPECT_EQ(c.joint->slerpDrive.maximumForce, 2000) << name;
  }
  EXPECT_EQ(unmatched->object().GetComponent<RagdollJointConfig>()->target, nullptr);
  w.world.Run(0.1f);
  EXPECT_EQ(unmatched->targetRotation, templateTarget)
      << "no tracked bone: the drive is left alone";
}

}  // namespace
}  // namespace bg::test
