// The configurable joint on btGeneric6DofSpring2Constraint (motions, limits, bounce) plus our
// JointDriveConstraint (drives) and projection. Part of BulletPhysics.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_physics.h"
#include "engine/physics/joint_drive_constraint.h"
#include "engine/physics/physics_record_access.h"

namespace bg {

using detail::BodyRecord;
using detail::JointRecord;

namespace {

// Bullet's default stop ERP lets locked axes drift several degrees in fast turns.
constexpr btScalar kStopErp = 0.8f;

// Stored joint frames are relative to the object's origin, while Bullet places a body by its
// centre of mass. Only the origin moves, the axes stay: an anchor at (0, 1, 0) with the centre of
// mass at (0, 0.25, 0) becomes (0, 0.75, 0).
btTransform Shift(const btTransform& frame, Vec3 centerOfMass) {
  btTransform t = frame;
  t.setOrigin(t.getOrigin() - ToBt(centerOfMass));
  return t;
}

// Joint axes: x = primary, y = secondary made orthogonal, z = x cross y.
btMatrix3x3 JointBasis(Vec3 primary, Vec3 secondary) {
  btVector3 x = ToBt(primary);
  // A zero axis cannot be normalized, so it falls back to x.
  if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
  x.normalize();
  btVector3 y = ToBt(secondary);
  // Removes the part of y that lies along x; this relies on x having unit length already.
  y -= x * x.dot(y);
  // Nothing is left when the secondary axis is zero or parallel to the primary one. Any
  // perpendicular direction then serves.
  if (y.length2() < 1e-12f) {
    btVector3 unused;
    btPlaneSpace1(x, y, unused);
  }
  y.normalize();
  const btVector3 z = x.cross(y);
  // The constructor takes rows, so the axes end up as columns and the matrix maps joint
  // coordinates to the space the axes were given in.
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

}  // namespace

void BulletPhysics::Add(ConfigurableJoint& joint) {
  // A joint that already has a record is left alone, so adding it twice creates no second
  // constraint.
  if (PhysicsRecordAccess::RecordOf(joint)) return;
  auto rec = std::make_unique<JointRecord>();
  rec->joint = &joint;
  PhysicsRecordAccess::SetRecord(joint, rec.get());
  // Built at the next step, so fields set right after adding the component count.
  joints_.push_back(std::move(rec));
}

void BulletPhysics::Remove(ConfigurableJoint& joint) {
  JointRecord* j = PhysicsRecordAccess::RecordOf(joint);
  if (!j) return;
  // The constraints must leave the world before the erase below destroys the record that owns
  // them.
  ReleaseJoint(*j);
  PhysicsRecordAccess::SetRecord(joint, nullptr);
  std::erase_if(joints_, [&](const auto& p) { return p.get() == j; });
}

void BulletPhysics::JointNeedsReconfigure(ConfigurableJoint& joint) {
  // Only sets a flag; SyncJoint acts on it in the next step and takes the pose of that moment as
  // the new rest pose.
  if (JointRecord* j = PhysicsRecordAccess::RecordOf(joint)) j->reconfigure = true;
}

void BulletPhysics::BuildPendingJoints() {
  // A joint whose bodies are not ready keeps a null constraint, so it is tried again each step.
  for (auto& j : joints_)
    if (!j->constraint) BuildJoint(*j);
}

void BulletPhysics::ReleaseJoint(JointRecord& j) {
  // The world holds plain pointers to both constraints, so they are removed there before being
  // destroyed. The record itself stays in joints_, which lets BuildPendingJoints build it again
  // later.
  if (j.drive) world_->removeConstraint(j.drive.get());
  if (j.constraint) world_->removeConstraint(j.constraint.get());
  j.drive.reset();
  j.constraint.reset();
  j.a = j.b = nullptr;
}

// Joints of a body that leaves wait until both their bodies are in the world again.
void BulletPhysics::DropJointsOf(BodyRecord& body) {
  for (auto& j : joints_)
    if (j->a == &body || j->b == &body) ReleaseJoint(*j);
}

bool BulletPhysics::BuildJoint(JointRecord& j) {
  ConfigurableJoint& c = *j.joint;
  RigidBody* own = c.object().GetComponent<RigidBody>();
  // Both early returns come before anything in the record is written, so a failed build leaves it
  // unbuilt.
  if (!own || !PhysicsRecordAccess::RecordOf(*own)) return false;
  if (c.connectedBody &&
      (!c.connectedBody->alive() || !PhysicsRecordAccess::RecordOf(*c.connectedBody)))
    return false;
  j.a = PhysicsRecordAccess::RecordOf(*own);
  j.b = c.connectedBody ? PhysicsRecordAccess::RecordOf(*c.connectedBody) : nullptr;
  j.connected = c.connectedBody;
  // Without a connected body the joint is tied to the shared fixed body, which stands for the
  // world.
  btRigidBody& rbB = j.b ? *j.b->body : *fixedBody_;
  // The identity frames are placeholders. Reframe sets the real ones and needs both constraints to
  // exist, because ApplyComFrames writes to each.
  j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
      *j.a->body, rbB, btTransform::getIdentity(), btTransform::getIdentity(), RO_XYZ);
  j.drive = std::make_unique<JointDriveConstraint>(*j.a->body, rbB, btTransform::getIdentity(),
                                                   btTransform::getIdentity());
  for (int axis = 0; axis < 6; ++axis)
    j.constraint->setParam(BT_CONSTRAINT_STOP_ERP, kStopErp, axis);
  Reframe(j);
  // The new constraint has none of our limits yet, so the unchanged-key shortcut in SyncLimits
  // must not apply.
  j.limitsValid = false;
  // Bullet's flag means "disable collisions between the linked bodies", hence the negation. The
  // drive passes false so that this constraint alone decides.
  world_->addConstraint(j.constraint.get(), !c.enableCollision);
  world_->addConstraint(j.drive.get(), false);
  return true;
}

// The joint frames from anchor and axes; the current relative pose becomes the rest pose.
void BulletPhysics::Reframe(JointRecord& j) {
  ConfigurableJoint& c = *j.joint;
  const btTransform poseA = j.a->ObjectPose();
  const btTransform poseB = j.b ? j.b->ObjectPose() : btTransform::getIdentity();
  btMatrix3x3 basis = JointBasis(c.axis, c.secondaryAxis);
  // The transpose of a rotation is its inverse, so this turns world axes into the own body's
  // space.
  if (c.configuredInWorldSpace) basis = poseA.getBasis().transpose() * basis;
  // The poses carry no scale, so the object's scale goes into the anchor here.
  j.frameA = btTransform(basis, ToBt(Scale(c.anchor, c.object().lossyScale())));
  const btTransform world = poseA * j.frameA;
  if (c.autoConfigureConnectedAnchor) {
    // Chosen so that poseB * frameB equals the joint's world frame: the joint starts without any
    // error. The anchor found is written back to the component.
    j.frameB = poseB.inverse() * world;
    c.connectedAnchor = ToVec3(j.frameB.getOrigin());
  } else {
    // The rotation still matches the current pose, but the anchor is the user's, so the two
    // origins may start apart and the solver pulls them together.
    j.frameB =
        btTransform(poseB.getBasis().transpose() * world.getBasis(), ToBt(c.connectedAnchor));
  }
  // SyncJoint compares the component with these copies to notice edits. They are taken after
  // connectedAnchor was written above, otherwise our own write would look like an edit and reframe
  // the joint again.
  j.anchor = c.anchor;
  j.axis = c.axis;
  j.secondaryAxis = c.secondaryAxis;
  j.connectedAnchor = c.connectedAnchor;
  j.worldSpace = c.configuredInWorldSpace;
  j.autoAnchor = c.autoConfigureConnectedAnchor;
  j.reconfigure = false;
  ApplyComFrames(j);
}

// Only frameB's basis moves: frameA and both origins stay, so the linear offset (measured in
// frameA's axes) and with it a slide's travel are unchanged.
void BulletPhysics::ReanchorRotation(JointRecord& j) {
  const btMatrix3x3 rotationA = j.a->ObjectPose().getBasis();
  const btMatrix3x3 rotationB = j.b ? j.b->ObjectPose().getBasis() : btMatrix3x3::getIdentity();
  // Solves rotationB * basisB = rotationA * basisA, which makes the current relative rotation the
  // zero angle.
  j.frameB.setBasis(rotationB.transpose() * rotationA * j.frameA.getBasis());
  j.reanchorRotation = false;
  ApplyComFrames(j);
}

void BulletPhysics::ApplyComFrames(JointRecord& j) {
  // Remembering the centres lets SyncJoint notice when one shifts and redo only this step, without
  // touching the rest pose.
  j.comA = j.a->centerOfMass;
  j.comB = j.b ? j.b->centerOfMass : Vec3();
  const btTransform a = Shift(j.frameA, j.comA), b = Shift(j.frameB, j.comB);
  j.constraint->setFrames(a, b);
  j.drive->setFrames(a, b);
}

void BulletPhysics::SyncJoint(JointRecord& j, float dt) {
  const ConfigurableJoint& c = *j.joint;
  if (c.connectedBody != j.connected) {
    // A Bullet constraint is bound to its bodies at construction, so another connected body needs
    // new constraints. If the build fails, the joint stays released and BuildPendingJoints retries
    // it.
    ReleaseJoint(j);
    if (!BuildJoint(j)) return;
  }
  const bool framesEdited =
      !(c.anchor == j.anchor) || !(c.axis == j.axis) || !(c.secondaryAxis == j.secondaryAxis) ||
      !(c.connectedAnchor == j.connectedAnchor) || c.configuredInWorldSpace != j.worldSpace ||
      c.autoConfigureConnectedAnchor != j.autoAnchor;
  if (framesEdited || j.reconfigure) {
    Reframe(j);
    // The full reframe has already taken the current rotation as rest, so a pending reanchor is
    // done too.
    j.reanchorRotation = false;
  } else if (j.reanchorRotation) {
    ReanchorRotation(j);
  } else if (!(j.a->centerOfMass == j.comA) || (j.b && !(j.b->centerOfMass == j.comB))) {
    ApplyComFrames(j);
  }
  // Comes after any rebuild, so that fresh constraints get their limits and drives before the step
  // runs.
  SyncLimits(j, dt);
  SyncDrives(j);
  // At least as many as the contacts get: a joint that stops iterating while contacts go on
  // is pulled apart by them (a light ragdoll landing hard).
  const int iterations =
      std::max({detail::ClampSolverIterations(j.a->component->solverIterations),
                j.b ? detail::ClampSolverIterations(j.b->component->solverIterations) : 0,
                world_->getSolverInfo().m_numIterations});
  j.constraint->setOverrideNumSolverIterations(iterations);
  j.drive->setOverrideNumSolverIterations(iterations);
}

namespace {

// Axes 0 to 2 are linear, 3 to 5 angular with limits in radians.
void SetAxisLimit(btGeneric6DofSpring2Constraint& g, int axis, JointMotion motion, btScalar lo,
                  btScalar hi) {
  switch (motion) {
    case JointMotion::Locked:
      g.setLimit(axis, 0, 0);
      break;
    case JointMotion::Limited:
      g.setLimit(axis, lo, hi);
      break;
    case JointMotion::Free:
      g.setLimit(axis, 1, -1);
      break;  // lower above upper: free
  }
}

// An angular limit spring softens the stop: it corrects k*dt/(k*dt + c) of the overshoot per step.
btScalar StopErp(const SoftJointLimitSpring& s, float dt) {
  if (s.spring <= 0) return kStopErp;
  const btScalar kdt = s.spring * dt;
  // With spring 100, damper 1 and dt 0.02, kdt is 2 and the result 2 / 3. With damper 0 the ratio
  // is 1 and the cap brings it to 0.8.
  return std::min(kStopErp, kdt / (kdt + std::max(s.damper, 0.0f)));
}

}  // namespace

void BulletPhysics::SyncLimits(JointRecord& j, float dt) {
  const ConfigurableJoint& c = *j.joint;
  // dt is part of the key because StopErp depends on it: a changed step length must rewrite the
  // limits.
  JointRecord::LimitKey key{
      {c.xMotion, c.yMotion, c.zMotion, c.angularXMotion, c.angularYMotion, c.angularZMotion},
      c.linearLimit,
      c.lowAngularXLimit,
      c.highAngularXLimit,
      c.angularYLimit,
      c.angularZLimit,
      c.linearLimitSpring,
      c.angularXLimitSpring,
      c.angularYZLimitSpring,
      dt};
  if (j.limitsValid && std::memcmp(&key, &j.limits, sizeof key) == 0) return;
  j.limits = key;
  j.limitsValid = true;
  btGeneric6DofSpring2Constraint& g = *j.constraint;
  const btScalar d = std::fabs(c.linearLimit.limit);
  // A limit spring makes the linear limit give: our drive constraint holds it, Bullet's is free.
  const bool soft = c.linearLimitSpring.spring > 0;
  for (int i = 0; i < 3; ++i) {
    // Only Limited axes turn soft; Locked ones stay hard in Bullet's constraint even when a limit
    // spring is set.
    const bool softHere = soft && key.motion[i] == JointMotion::Limited;
    SetAxisLimit(g, i, softHere ? JointMotion::Free : key.motion[i], -d, d);
    g.setBounce(i, c.linearLimit.bounciness);
    JointDriveConstraint::SoftLimit& limit = j.drive->softLimit[i];
    limit.active = softHere;
    limit.limit = d;
    limit.spring = c.linearLimitSpring.spring;
    limit.damper = std::max(c.linearLimitSpring.damper, 0.0f);
  }
  // Only the x axis has separate low and high limits; y and z use one angle mirrored around zero.
  SetAxisLimit(g, 3, c.angularXMotion, c.lowAngularXLimit.limit * kDegToRad,
               c.highAngularXLimit.limit * kDegToRad);
  SetAxisLimit(g, 4, c.angularYMotion, -std::fabs(c.angularYLimit.limit) * kDegToRad,
               std::fabs(c.angularYLimit.limit) * kDegToRad);
  SetAxisLimit(g, 5, c.angularZMotion, -std::fabs(c.angularZLimit.limit) * kDegToRad,
               std::fabs(c.angularZLimit.limit) * kDegToRad);
  // Bullet takes one bounce value per axis, so the high limit's value serves both ends of x.
  g.setBounce(3, c.highAngularXLimit.bounciness);
  g.setBounce(4, c.angularYLimit.bounciness);
  g.setBounce(5, c.angularZLimit.bounciness);
  g.setParam(BT_CONSTRAINT_STOP_ERP, StopErp(c.angularXLimitSpring, dt), 3);
  g.setParam(BT_CONSTRAINT_STOP_ERP, StopErp(c.angularYZLimitSpring, dt), 4);
  g.setParam(BT_CONSTRAINT_STOP_ERP, StopErp(c.angularYZLimitSpring, dt), 5);
}

namespace {

void SetDrive(JointDriveConstraint::Axis& axis, const JointDrive& drive, JointMotion motion,
              btScalar target, btScalar targetVelocity) {
  // A locked axis is held by Bullet's constraint, so its drive gets no spring or damper that would
  // work against it.
  const bool movable = motion != JointMotion::Locked;
  axis.spring = movable ? std::max(drive.positionSpring, 0.0f) : 0;
  axis.damper = movable ? std::max(drive.positionDamper, 0.0f) : 0;
  axis.maxForce = std::max(drive.maximumForce, 0.0f);
  axis.target = target;
  axis.targetVelocity = targetVelocity;
}

}  // namespace

void BulletPhysics::SyncDrives(JointRecord& j) {
  const ConfigurableJoint& c = *j.joint;
  JointDriveConstraint& d = *j.drive;
  // Swapping the bodies reverses the direction in which targets are measured, so linear and
  // angular targets change sign.
  const btScalar sign = c.swapBodies ? -1 : 1;
  const JointMotion linear[3] = {c.xMotion, c.yMotion, c.zMotion};
  const JointDrive* linearDrives[3] = {&c.xDrive, &c.yDrive, &c.zDrive};
  for (int i = 0; i < 3; ++i)
    SetDrive(d.linear[i], *linearDrives[i], linear[i], sign * c.targetPosition[i],
             sign * c.targetVelocity[i]);
  const JointMotion angular[3] = {c.angularXMotion, c.angularYMotion, c.angularZMotion};
  const bool slerp = c.rotationDriveMode == RotationDriveMode::Slerp;
  for (int i = 0; i < 3; ++i) {
    // In slerp mode one drive serves all three axes; otherwise x has its own and y and z share
    // one.
    const JointDrive& drive = slerp ? c.slerpDrive : (i == 0 ? c.angularXDrive : c.angularYZDrive);
    // The angular target is 0 here because the wanted rotation is passed as a whole through
    // d.goal.
    SetDrive(d.angular[i], drive, angular[i], 0, sign * c.targetAngularVelocity[i]);
  }
  // Bullet's quaternion inverse is only the conjugate, which is correct for unit length, hence the
  // normalizing.
  const btQuaternion target = ToBt(c.targetRotation.Normalized());
  d.goal = c.swapBodies ? target : target.inverse();
}

// Moves the joint's own body back when it has separated further than the projection distance.
void BulletPhysics::Project(JointRecord& j) {
  const ConfigurableJoint& c = *j.joint;
  btRigidBody& a = *j.a->body;
  const btRigidBody& b = j.b ? *j.b->body : *fixedBody_;
  // Body transforms sit at the centre of mass, so the frames are shifted before they are combined
  // with them.
  const btTransform worldA = a.getCenterOfMassTransform() * Shift(j.frameA, j.comA);
  btTransform worldB = b.getCenterOfMassTransform() * Shift(j.frameB, j.comB);
  btTransform t = a.getCenterOfMassTransform();
  const bool rotationLocked = c.angularXMotion == JointMotion::Locked &&
                              c.angularYMotion == JointMotion::Locked &&
                              c.angularZMotion == JointMotion::Locked;
  const btQuaternion relative = worldB.getRotation().inverse() * worldA.getRotation();
  // Rotation is corrected only when all three angular axes are locked; with a movable axis the
  // angle may be legitimate.
  if (rotationLocked && relative.getAngleShortestPath() * kRadToDeg > c.projectionAngle) {
    const btQuaternion fixedRotation =
        worldB.getRotation() * Shift(j.frameA, j.comA).getRotation().inverse();
    const btVector3 anchor = worldA.getOrigin();
    t.setRotation(fixedRotation);
    // Turns the body about its joint anchor: the origin is chosen so that the anchor stays where
    // it was. It needs the rotation set just before.
    t.setOrigin(anchor - t.getBasis() * Shift(j.frameA, j.comA).getOrigin());
  }
  // Uses t, not the body's transform, so the offset includes the rotation fix. It is measured in
  // the joint axes of the connected side.
  const btVector3 offset = worldB.getBasis().transpose() *
                           ((t * Shift(j.frameA, j.comA)).getOrigin() - worldB.getOrigin());
  const JointMotion motion[3] = {c.xMotion, c.yMotion, c.zMotion};
  const btScalar d = std::fabs(c.linearLimit.limit);
  btVector3 excess(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    if (motion[i] == JointMotion::Free) continue;
    const btScalar allowed = motion[i] == JointMotion::Limited ? d : 0;
    // Keeps only the part beyond the allowed range: with limit 2, an offset of 2.5 leaves 0.5 and
    // an offset of 1.5 leaves 0. A locked axis allows nothing.
    excess[i] = offset[i] - std::clamp(offset[i], -allowed, allowed);
  }
  // The distance is a threshold, not a remainder: with distance 0.1, an excess of 0.3 is removed
  // completely, while 0.05 is left to the solver.
  if (excess.length() > c.projectionDistance)
    t.setOrigin(t.getOrigin() - worldB.getBasis() * excess);
  if (t == a.getCenterOfMassTransform()) return;
  a.setCenterOfMassTransform(t);
  if (!a.isActive()) world_->updateSingleAabb(&a);  // Bullet refreshes awake bodies' bounds only
}

}  // namespace bg
