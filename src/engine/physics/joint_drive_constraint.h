// The joint drives Bullet lacks: linear drives, angular X/YZ and slerp drives towards a target
// pose and velocity, and soft linear limits. Each is one solver row whose target velocity is the
// implicit (backward Euler) solution of its spring-damper, so stiff springs stay stable at any
// step.
#pragma once

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace bg {

class JointDriveConstraint : public btTypedConstraint {
 public:
  struct Axis {
    btScalar spring = 0, damper = 0, maxForce = 0;
    btScalar target = 0, targetVelocity = 0;
    bool active() const { return (spring > 0 || damper > 0) && maxForce > 0; }
  };

  // Frames are relative to each body's centre of mass, as for btGeneric6DofSpring2Constraint.
  JointDriveConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                       const btTransform& frameB);

  void setFrames(const btTransform& frameA, const btTransform& frameB);

  // A limit that gives like a spring once passed: pushes back only, and only beyond `limit`.
  struct SoftLimit {
    btScalar limit = 0, spring = 0, damper = 0;
    bool active = false;
  };

  Axis linear[3];  // along the connected frame's axes; target in metres
  SoftLimit softLimit[3];
  Axis angular[3];  // about the connected frame's axes; target comes from `goal`
  // Wanted orientation of A's frame in B's frame.
  btQuaternion goal = btQuaternion::getIdentity();

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  struct Row {
    btVector3 linA, angA, linB, angB;
  };
  void FillRow(btConstraintInfo2* info, int row, const Row& jac, const Axis& axis,
               btScalar position) const;
  void FillSoftLimitRow(btConstraintInfo2* info, int row, const Row& jac, const SoftLimit& limit,
                        btScalar position) const;
  // Offset of A's anchor from B's, in B's frame.
  btVector3 LinearOffset() const;
  bool SoftLimitPassed(int axis, btScalar offset) const {
    return softLimit[axis].active && btFabs(offset) > softLimit[axis].limit;
  }
  btScalar VelocityAlong(const Row& jac, btScalar h) const;
  btScalar InverseMassAlong(const Row& jac) const;

  btTransform frameA_, frameB_;
};

}  // namespace bg
