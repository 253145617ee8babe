// Materials: friction and bounce of each contact point, chosen inside Bullet's step after
// collision detection and before the solver.
#include <algorithm>

#include "engine/physics/bullet_physics.h"

namespace bg {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::RecordKind;

namespace {

// Contact points slower than this relative to each other stick (static friction applies).
constexpr btScalar kStickSpeed = 0.05f;

const PhysicsMaterial& MaterialOf(const ColliderRecord* c) {
  static const PhysicsMaterial kDefault;
  return c && c->collider->material ? *c->collider->material : kDefault;
}

float Combine(float a, float b, CombineMode mode) {
  switch (mode) {
    case CombineMode::Minimum:
      return std::min(a, b);
    case CombineMode::Multiply:
      return a * b;
    case CombineMode::Maximum:
      return std::max(a, b);
    case CombineMode::Average:
      break;
  }
  return 0.5f * (a + b);
}

CombineMode Stronger(CombineMode a, CombineMode b) {
  return a > b ? a : b;
}

btVector3 PointVelocity(const btCollisionObject* o, const btVector3& point) {
  if (o->getUserIndex() != int(RecordKind::Body)) return btVector3(0, 0, 0);
  auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
  const btVector3 r = point - b->body->getCenterOfMassPosition();
  return b->preStepVelocity + b->preStepAngularVelocity.cross(r);
}

}  // namespace

void BulletPhysics::BeforeSolve() {
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i)
    ResolveMaterials(*dispatcher_->getManifoldByIndexInternal(i));
}

// Bullet has one friction value per contact: static friction while the surfaces stick, dynamic
// friction while they slide, judged by their slip speed at the start of the step.
void BulletPhysics::ResolveMaterials(btPersistentManifold& m) {
  const btCollisionObject* o0 = m.getBody0();
  const btCollisionObject* o1 = m.getBody1();
  for (int k = 0; k < m.getNumContacts(); ++k) {
    btManifoldPoint& p = m.getContactPoint(k);
    const PhysicsMaterial& m0 = MaterialOf(ColliderAt(o0, p.m_index0));
    const PhysicsMaterial& m1 = MaterialOf(ColliderAt(o1, p.m_index1));
    const btVector3 point = p.getPositionWorldOnB();
    const btVector3 rel = PointVelocity(o0, point) - PointVelocity(o1, point);
    const btVector3 slip = rel - p.m_normalWorldOnB * rel.dot(p.m_normalWorldOnB);
    const bool sticks = slip.length2() < kStickSpeed * kStickSpeed;
    const CombineMode frictionMode = Stronger(m0.frictionCombine, m1.frictionCombine);
    p.m_combinedFriction = sticks ? Combine(m0.staticFriction, m1.staticFriction, frictionMode)
                                  : Combine(m0.dynamicFriction, m1.dynamicFriction, frictionMode);
    p.m_combinedRestitution =
        Combine(m0.bounciness, m1.bounciness, Stronger(m0.bounceCombine, m1.bounceCombine));
    p.m_combinedRollingFriction = 0;
    p.m_combinedSpinningFriction = 0;
  }
}

}  // namespace bg
