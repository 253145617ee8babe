/*
 * Drives one ragdoll joint towards the pose of its tracked bone. OnCreate builds the drive from
 * the constructor's values and sets up the joint; after each frame the bone's rotation since
 * creation becomes the joint's target, and the first such pass also asks the imitation to copy the
 * starting pose.
 */
#include "rider/ragdoll_joint_config.h"

#include "rider/ragdoll_joint_imitation.h"

namespace bg {

void RagdollJointConfig::Describe(Fields<RagdollJointConfig>& f) {
  using C = RagdollJointConfig;
  f("torqueForce", &C::torqueForce).Min(0)("angularDamping", &C::angularDamping).Min(0);
  f("maxForce", &C::maxForce).Min(0)("springForce", &C::springForce).Min(0);
  f("springDamping", &C::springDamping).Min(0)("targetVel", &C::targetVel)("target", &C::target);
  f("drive", &C::drive)("limitSpring", &C::limitSpring)("joint", &C::joint);
  f("targetRestInverse", &C::targetRestInverse)("imitation", &C::imitation);
  f("initialPoseCopied", &C::initialPoseCopied);
}

void RagdollJointConfig::OnCreate() {
  // The imitation on this ragdoll's own root, so that several ragdolls never share one.
  imitation = object().GetComponentInParent<RagdollJointImitation>();
  // These replace whatever was set earlier, so the drive and spring built next use these values.
  maxForce = 2000;
  springForce = 0;
  springDamping = 0;
  targetVel = {};
  drive = {torqueForce, angularDamping, maxForce};
  limitSpring = {springForce, springDamping};
  joint = GetComponent<ConfigurableJoint>();
  if (joint) ConfigureJoint();
  // Taken before the imitation copies any pose, so it refers to the bone's rotation at creation.
  if (target) targetRestInverse = target->localRotation().Inverse();
}

void RagdollJointConfig::ConfigureJoint() {
  joint->slerpDrive = drive;
  joint->linearLimitSpring = limitSpring;
  joint->rotationDriveMode = RotationDriveMode::Slerp;
  joint->targetAngularVelocity = targetVel;
  joint->configuredInWorldSpace = false;
  joint->swapBodies = true;
  // Anatomical limits hold only when all three angular axes are limited.
  const bool allLimited = joint->angularXMotion == JointMotion::Limited &&
                          joint->angularYMotion == JointMotion::Limited &&
                          joint->angularZMotion == JointMotion::Limited;
  if (!allLimited) {
    // One unlimited axis frees all three.
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = JointMotion::Free;
  }
  joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
}

void RagdollJointConfig::OnAfterFrame() {
  if (!target || !joint) return;
  // Only the turn since creation is passed on: from 30 to 50 degrees about one axis gives 20.
  joint->targetRotation = target->localRotation() * targetRestInverse;
  // The flag belongs to this bone, so each tracked joint requests the copy once.
  if (!initialPoseCopied) {
    if (imitation) imitation->CopyInitialPositions();
    initialPoseCopied = true;
  }
}

}  // namespace bg
