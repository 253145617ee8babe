#include "engine/physics/joint_drive_constraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace bg {

namespace {

// Axis times angle, shortest way round. btQuaternion::getAxis snaps small rotations to the x
// axis, which would make a settled drive chatter about x.
btVector3 RotationVector(btQuaternion q) {
  if (q.getW() < 0) q = -q;
  const btVector3 v(q.getX(), q.getY(), q.getZ());
  const btScalar s = v.length();
  if (s < btScalar(1e-7)) return v * 2;
  return v * (2 * btAtan2(s, q.getW()) / s);
}

}  // namespace

JointDriveConstraint::JointDriveConstraint(btRigidBody& a, btRigidBody& b,
                                           const btTransform& frameA, const btTransform& frameB)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), frameA_(frameA), frameB_(frameB) {}

void JointDriveConstraint::setFrames(const btTransform& frameA, const btTransform& frameB) {
  frameA_ = frameA;
  frameB_ = frameB;
}

btVector3 JointDriveConstraint::LinearOffset() const {
  const btTransform worldA = m_rbA.getCenterOfMassTransform() * frameA_;
  const btTransform worldB = m_rbB.getCenterOfMassTransform() * frameB_;
  return worldB.getBasis().transpose() * (worldA.getOrigin() - worldB.getOrigin());
}

void JointDriveConstraint::getInfo1(btConstraintInfo1* info) {
  int rows = 0;
  for (int i = 0; i < 3; ++i)
    rows += (linear[i].active() ? 1 : 0) + (angular[i].active() ? 1 : 0);
  if (softLimit[0].active || softLimit[1].active || softLimit[2].active) {
    const btVector3 offset = LinearOffset();
    for (int i = 0; i < 3; ++i)
      rows += SoftLimitPassed(i, offset[i]) ? 1 : 0;
  }
  info->m_numConstraintRows = rows;
  info->nub = 0;
}

namespace {

// Bullet adds forces (gravity too) to the velocity inside the solver: what the row sees.
btVector3 LinearVelocityWithForces(const btRigidBody& b, btScalar h) {
  return b.getLinearVelocity() + b.getTotalForce() * (b.getInvMass() * h);
}
btVector3 AngularVelocityWithForces(const btRigidBody& b, btScalar h) {
  return b.getAngularVelocity() + b.getInvInertiaTensorWorld() * b.getTotalTorque() * h;
}

}  // namespace

btScalar JointDriveConstraint::VelocityAlong(const Row& jac, btScalar h) const {
  return jac.linA.dot(LinearVelocityWithForces(m_rbA, h)) +
         jac.angA.dot(AngularVelocityWithForces(m_rbA, h)) +
         jac.linB.dot(LinearVelocityWithForces(m_rbB, h)) +
         jac.angB.dot(AngularVelocityWithForces(m_rbB, h));
}

btScalar JointDriveConstraint::InverseMassAlong(const Row& jac) const {
  return m_rbA.getInvMass() * jac.linA.length2() +
         jac.angA.dot(m_rbA.getInvInertiaTensorWorld() * jac.angA) +
         m_rbB.getInvMass() * jac.linB.length2() +
         jac.angB.dot(m_rbB.getInvInertiaTensorWorld() * jac.angB);
}

// Backward Euler for m*a = k*(x_t - x) + c*(v_t - v) gives the velocity at the end of the step;
// the row asks the solver for it, with the drive's force limit as the impulse bound.
void JointDriveConstraint::FillRow(btConstraintInfo2* info, int row, const Row& jac,
                                   const Axis& axis, btScalar position) const {
  const int s = row * info->rowskip;
  for (int k = 0; k < 3; ++k) {
    info->m_J1linearAxis[s + k] = jac.linA[k];
    info->m_J1angularAxis[s + k] = jac.angA[k];
    if (info->m_J2linearAxis) info->m_J2linearAxis[s + k] = jac.linB[k];
    info->m_J2angularAxis[s + k] = jac.angB[k];
  }
  const btScalar h = 1 / info->fps;
  const btScalar inverseMass = InverseMassAlong(jac);
  const btScalar m = inverseMass > SIMD_EPSILON ? 1 / inverseMass : 0;
  const btScalar v = VelocityAlong(jac, h);
  const btScalar k = axis.spring, c = axis.damper;
  const btScalar denominator = m + h * c + h * h * k;
  const btScalar wanted =
      denominator > 0
          ? (m * v + h * k * (axis.target - position) + h * c * axis.targetVelocity) / denominator
          : v;
  info->m_constraintError[s] = wanted;
  info->cfm[s] = 0;
  info->m_lowerLimit[s] = -axis.maxForce * h;
  info->m_upperLimit[s] = axis.maxForce * h;
}

// The spring pulls back towards the limit it passed; it never pulls outwards.
void JointDriveConstraint::FillSoftLimitRow(btConstraintInfo2* info, int row, const Row& jac,
                                            const SoftLimit& limit, btScalar position) const {
  Axis spring;
  spring.spring = limit.spring;
  spring.damper = limit.damper;
  spring.maxForce = SIMD_INFINITY;
  spring.target = position > 0 ? limit.limit : -limit.limit;
  FillRow(info, row, jac, spring, position);
  const int s = row * info->rowskip;
  if (position > 0) {
    info->m_upperLimit[s] = 0;
  } else {
    info->m_lowerLimit[s] = 0;
  }
}

void JointDriveConstraint::getInfo2(btConstraintInfo2* info) {
  const btTransform worldA = m_rbA.getCenterOfMassTransform() * frameA_;
  const btTransform worldB = m_rbB.getCenterOfMassTransform() * frameB_;
  const btMatrix3x3& basisB = worldB.getBasis();
  const btVector3 pivot = worldA.getOrigin();
  const btVector3 rA = pivot - m_rbA.getCenterOfMassPosition();
  const btVector3 rB = pivot - m_rbB.getCenterOfMassPosition();
  const btVector3 offset = basisB.transpose() * (pivot - worldB.getOrigin());

  // Rotation that takes A's frame to the goal, in B's frame, as a rotation vector.
  const btQuaternion current = worldB.getRotation().inverse() * worldA.getRotation();
  btQuaternion delta = goal * current.inverse();
  const btVector3 rotationVector = RotationVector(delta);

  int row = 0;
  for (int i = 0; i < 3; ++i) {
    if (!linear[i].active()) continue;
    const btVector3 n = basisB.getColumn(i);
    Row jac{n, rA.cross(n), -n, -rB.cross(n)};
    FillRow(info, row++, jac, linear[i], offset[i]);
  }
  for (int i = 0; i < 3; ++i) {
    if (!SoftLimitPassed(i, offset[i])) continue;
    const btVector3 n = basisB.getColumn(i);
    Row jac{n, rA.cross(n), -n, -rB.cross(n)};
    FillSoftLimitRow(info, row++, jac, softLimit[i], offset[i]);
  }
  for (int i = 0; i < 3; ++i) {
    if (!angular[i].active()) continue;
    const btVector3 n = basisB.getColumn(i);
    Row jac{btVector3(0, 0, 0), n, btVector3(0, 0, 0), -n};
    // The goal enters as target - position = rotationVector[i]; so position = target - that.
    FillRow(info, row++, jac, angular[i], angular[i].target - rotationVector[i]);
  }
}

}  // namespace bg
