// Added at run time to every jointed bone of the crash ragdoll: a slerp drive on its joint whose
// target follows the local rotation of a tracked bone of the animated skeleton.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace bg {

class RagdollJointImitation;

class RagdollJointConfig : public Component {
 public:
  RagdollJointConfig() = default;
  // The values the ragdoll's imitation hands over before set-up; a bone without a tracked
  // counterpart is made with the defaults and stays limp.
  RagdollJointConfig(float torque, float damping, Object* followed)
      : torqueForce(torque), angularDamping(damping), target(followed) {}

  float torqueForce = 0;
  float angularDamping = 0;
  float maxForce = 2000;
  float springForce = 0;
  float springDamping = 0;
  Vec3 targetVel;
  Object* target = nullptr;

  static void Describe(Fields<RagdollJointConfig>& f);

  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  void ConfigureJoint();

  JointDrive drive;
  SoftJointLimitSpring limitSpring;
  ConfigurableJoint* joint = nullptr;
  Quat targetRestInverse;
  RagdollJointImitation* imitation = nullptr;
  bool initialPoseCopied = false;
};

}  // namespace bg
