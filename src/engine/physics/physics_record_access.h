// The physics layer's hold on its components: the record each registered component points to,
// and the state a body keeps while it is outside a world. Game code has no use for these, so
// the components grant them to this class alone.
#pragma once

#include "platform/physics.h"

namespace bg {

class PhysicsRecordAccess {
 public:
  static detail::BodyRecord* RecordOf(const RigidBody& b) { return b.record_; }
  static detail::ColliderRecord* RecordOf(const Collider& c) { return c.record_; }
  static detail::JointRecord* RecordOf(const ConfigurableJoint& j) { return j.record_; }
  static void SetRecord(RigidBody& b, detail::BodyRecord* r) { b.record_ = r; }
  static void SetRecord(Collider& c, detail::ColliderRecord* r) { c.record_ = r; }
  static void SetRecord(ConfigurableJoint& j, detail::JointRecord* r) { j.record_ = r; }

  static Vec3& StoredVelocity(RigidBody& b) { return b.velocity_; }
  static Vec3& StoredAngularVelocity(RigidBody& b) { return b.angularVelocity_; }
  static Vec3 StoredCenterOfMass(const RigidBody& b) { return b.centerOfMass_; }
  static bool HasCustomCenterOfMass(const RigidBody& b) { return b.customCenterOfMass_; }
  // Scene data can only set the value: a non-zero one there means it is chosen, not computed.
  static void AdoptSceneCenterOfMass(RigidBody& b) {
    if (!(b.centerOfMass_ == Vec3())) b.customCenterOfMass_ = true;
  }
};

}  // namespace bg
