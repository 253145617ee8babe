// On the ragdoll template's root: when a crash creates the ragdoll, places it where the rider is,
// sets up its joints and bodies, launches it with the bicycle's velocity, and gives each joint a
// RagdollJointConfig that drives it towards the same-named bone of an animated skeleton.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/physics.h"

namespace bg {

class BicycleController;

class RagdollJointImitation : public Component {
 public:
  int bodyPartMass = 1;                // kg, given to every body of the ragdoll
  float jointAngularDamping = 100;     // damper of every followed joint's rotation drive
  float Stiffness = 1000;              // spring of every followed joint's rotation drive
  float launchVelocityMultiplier = 1;  // factor on the bicycle's velocity
  std::vector<Object*> allAnimTrans;   // the animated bones to follow
  std::vector<ConfigurableJoint*> confJoints;

  static void Describe(Fields<RagdollJointImitation>& f);

  void OnCreate() override;

  // Puts the rider's pose on the ragdoll, then the ragdoll's on the animated skeleton, and lifts
  // the ragdoll out of the ground where that pose reaches into it.
  void CopyInitialPositions();

 private:
  Object* FindRider() const;
  void PlaceAtRider();
  void CollectLimbsAndJoints();
  void PrepareBody(RigidBody& body, Vec3 launch) const;
  void AssignJointTargets();
  void RiseOutOfTheGround();

  std::string trackedLimbTag = "TrackedLimb";
  Object* riderObject = nullptr;
  Object* animationToFollow = nullptr;
  BicycleController* bicycleController = nullptr;
  Object* followHips = nullptr;
  mutable std::vector<Component*> scratch_;
  std::vector<Collider*> colliders_;
};

}  // namespace bg
