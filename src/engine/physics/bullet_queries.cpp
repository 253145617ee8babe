// Queries against the world: ray casts with layer filtering.
#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_physics.h"

namespace bg {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::RecordKind;

namespace {

// Rays of "unlimited" length stop here; Bullet's AABB tests need finite ends.
constexpr float kMaxRayLength = 1e5f;

// Whether any collider of a collision object is on a layer of `mask`: the others are skipped
// before Bullet's narrow phase, which is most of a ray's cost.
bool MayHitLayers(const btCollisionObject& o, uint32_t mask) {
  auto inMask = [mask](const ColliderRecord* c) {
    return ((mask >> (c->object->layer() & 31)) & 1u) != 0;
  };
  if (o.getUserIndex() == int(RecordKind::Collider))
    return inMask(static_cast<const ColliderRecord*>(o.getUserPointer()));
  if (o.getUserIndex() != int(RecordKind::Body)) return true;
  const auto* body = static_cast<const BodyRecord*>(o.getUserPointer());
  return std::any_of(body->colliders.begin(), body->colliders.end(), inMask);
}

struct BoxRayHit {
  btScalar fraction;
  btVector3 localNormal;
};

// Slab test of the segment from..to (box coordinates) against a centred box. False when it
// misses, starts inside or would not come before `limit`.
bool RayHitsBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar limit,
                BoxRayHit& hit) {
  const btVector3 d = to - from;
  btScalar enter = 0, exit = limit;
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < SIMD_EPSILON) {
      if (std::fabs(from[i]) > half[i]) return false;
      continue;
    }
    btScalar near = (-half[i] - from[i]) / d[i], far = (half[i] - from[i]) / d[i];
    if (near > far) std::swap(near, far);
    if (near > enter) {
      enter = near;
      face = i;
    }
    exit = std::min(exit, far);
    if (enter > exit) return false;
  }
  if (face < 0) return false;
  hit.fraction = enter;
  hit.localNormal = btVector3(0, 0, 0);
  hit.localNormal[face] = d[face] > 0 ? -1 : 1;
  return true;
}

bool IsStaticBox(const btCollisionObject& o) {
  return o.getUserIndex() == int(RecordKind::Collider) &&
         o.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

}  // namespace

// Closest hit on the requested layers; triggers are skipped.
class BulletPhysics::RayCallback : public btCollisionWorld::ClosestRayResultCallback {
 public:
  RayCallback(const BulletPhysics& physics, const btVector3& from, const btVector3& to,
              uint32_t mask)
      : ClosestRayResultCallback(from, to), physics_(physics), mask_(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    if (!MayHitLayers(*o, mask_)) return false;
    // Static boxes (ground, walls) are solved here exactly; Bullet's general convex cast takes
    // microseconds per box. A ray that starts inside one is left to Bullet.
    return !(IsStaticBox(*o) && HitStaticBox(*o));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderRecord* c = physics_.ColliderAt(r.m_collisionObject, child);
    if (!c || !((mask_ >> (c->object->layer() & 31)) & 1u)) return m_closestHitFraction;
    hitCollider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
  const ColliderRecord* hitCollider = nullptr;

 private:
  // Records the hit if it is the closest so far; false when Bullet should test the box.
  bool HitStaticBox(btCollisionObject& o) const {
    const btTransform& pose = o.getWorldTransform();
    const auto& box = static_cast<const btBoxShape&>(*o.getCollisionShape());
    const btVector3 from = pose.invXform(m_rayFromWorld), to = pose.invXform(m_rayToWorld);
    const btVector3 half = box.getHalfExtentsWithMargin();
    if (std::fabs(from.x()) <= half.x() && std::fabs(from.y()) <= half.y() &&
        std::fabs(from.z()) <= half.z())
      return false;
    BoxRayHit hit;
    if (!RayHitsBox(from, to, half, m_closestHitFraction, hit)) return true;
    // needsCollision is const in Bullet; the hit is this callback's result all the same.
    auto& self = const_cast<RayCallback&>(*this);
    self.m_closestHitFraction = hit.fraction;
    self.m_collisionObject = &o;
    self.m_hitNormalWorld = pose.getBasis() * hit.localNormal;
    self.m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, hit.fraction);
    self.hitCollider = static_cast<const ColliderRecord*>(o.getUserPointer());
    return true;
  }

  const BulletPhysics& physics_;
  uint32_t mask_;
};

// ---- queries ----

bool BulletPhysics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                            RaycastHit& hit) {
  const Vec3 dir = direction.Normalized();
  const float length = std::min(maxDistance, kMaxRayLength);
  if (dir.SqrLength() == 0 || !(length > 0)) return false;
  if (aabbsStale_) {
    world_->updateAabbs();
    aabbsStale_ = false;
  }
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback callback(*this, from, to, layerMask);
  world_->rayTest(from, to, callback);
  if (!callback.hasHit() || !callback.hitCollider) return false;
  hit.point = ToVec3(callback.m_hitPointWorld);
  hit.normal = ToVec3(callback.m_hitNormalWorld.normalized());
  hit.distance = callback.m_closestHitFraction * length;
  hit.collider = callback.hitCollider->collider;
  return true;
}

}  // namespace bg
