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

// One side of a manifold as its points need it, looked up once per manifold.
struct ContactSide {
  const BodyRecord* body = nullptr;  // null for static geometry
  btVector3 center, velocity, angularVelocity;
  const ColliderRecord* lone = nullptr;  // the collider of every point, when there is one

  explicit ContactSide(const btCollisionObject* o) {
    if (o->getUserIndex() == int(RecordKind::Collider)) {
      lone = static_cast<const ColliderRecord*>(o->getUserPointer());
      return;
    }
    if (o->getUserIndex() != int(RecordKind::Body)) return;
    body = static_cast<const BodyRecord*>(o->getUserPointer());
    center = body->body->getCenterOfMassPosition();
    velocity = body->preStepVelocity;
    angularVelocity = body->preStepAngularVelocity;
    if (body->colliders.size() == 1) lone = body->colliders[0];
  }
  btVector3 VelocityAt(const btVector3& point) const {
    if (!body) return btVector3(0, 0, 0);
    return velocity + angularVelocity.cross(point - center);
  }
};

// The combined values of two colliders' materials.
struct PairMaterial {
  const ColliderRecord* c0 = nullptr;
  const ColliderRecord* c1 = nullptr;
  float staticFriction = 0, dynamicFriction = 0, bounciness = 0;

  void Resolve(const ColliderRecord* a, const ColliderRecord* b) {
    c0 = a;
    c1 = b;
    const PhysicsMaterial& m0 = MaterialOf(a);
    const PhysicsMaterial& m1 = MaterialOf(b);
    const CombineMode frictionMode = Stronger(m0.frictionCombine, m1.frictionCombine);
    staticFriction = Combine(m0.staticFriction, m1.staticFriction, frictionMode);
    dynamicFriction = Combine(m0.dynamicFriction, m1.dynamicFriction, frictionMode);
    bounciness =
        Combine(m0.bounciness, m1.bounciness, Stronger(m0.bounceCombine, m1.bounceCombine));
  }
};

}  // namespace

void BulletPhysics::BeforeSolve(btCollisionObject** bodies, int bodyCount,
                                btPersistentManifold** manifolds, int count) {
  for (int i = 0; i < bodyCount; ++i)
    if (bodies[i]->getUserIndex() == int(RecordKind::Body))
      solvedBodies_.push_back(static_cast<BodyRecord*>(bodies[i]->getUserPointer()));
  // Most manifolds of a dense pile are empty (their boxes' bounds overlap, the boxes do not).
  for (int i = 0; i < count; ++i) {
    if (manifolds[i]->getNumContacts() == 0) continue;
    ResolveMaterials(*manifolds[i]);
    solvedManifolds_.push_back(manifolds[i]);
  }
}

// Bullet has one friction value per contact: static friction while the surfaces stick, dynamic
// friction while they slide, judged by their slip speed at the start of the step. The materials
// are combined once per pair of colliders: points of one manifold mostly share the pair.
void BulletPhysics::ResolveMaterials(btPersistentManifold& m) {
  const btCollisionObject* o0 = m.getBody0();
  const btCollisionObject* o1 = m.getBody1();
  const ContactSide side0(o0), side1(o1);
  PairMaterial pair;
  for (int k = 0; k < m.getNumContacts(); ++k) {
    btManifoldPoint& p = m.getContactPoint(k);
    const ColliderRecord* c0 = side0.lone ? side0.lone : ColliderAt(o0, p.m_index0);
    const ColliderRecord* c1 = side1.lone ? side1.lone : ColliderAt(o1, p.m_index1);
    if (k == 0 || c0 != pair.c0 || c1 != pair.c1) pair.Resolve(c0, c1);
    const btVector3 point = p.getPositionWorldOnB();
    const btVector3 rel = side0.VelocityAt(point) - side1.VelocityAt(point);
    const btVector3 slip = rel - p.m_normalWorldOnB * rel.dot(p.m_normalWorldOnB);
    const bool sticks = slip.length2() < kStickSpeed * kStickSpeed;
    p.m_combinedFriction = sticks ? pair.staticFriction : pair.dynamicFriction;
    p.m_combinedRestitution = pair.bounciness;
    p.m_combinedRollingFriction = 0;
    p.m_combinedSpinningFriction = 0;
  }
}

}  // namespace bg
