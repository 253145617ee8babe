// Queries against the world: ray casts, sphere and capsule casts, overlap tests. All of them
// skip triggers and colliders on layers outside the mask.
#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_physics.h"
#include "engine/physics/physics_record_access.h"
#include "engine/physics/shape_queries.h"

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
  RefreshAabbs();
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

void BulletPhysics::RefreshAabbs() {
  FlushRebuilds();
  if (!aabbsStale_) return;
  world_->updateAabbs();
  aabbsStale_ = false;
}

// ---- shape queries ----

namespace {

// Thinner shapes are queried at this radius: GJK cannot place the contact of a thinner one
// precisely (normals off by degrees); Raycast is there for rays.
constexpr float kMinQueryRadius = 0.01f;
constexpr float kMinBoxHalfExtent = 1e-4f;

bool InMask(const ColliderRecord& c, uint32_t mask) {
  return ((mask >> (c.object->layer() & 31)) & 1u) != 0;
}

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Calls visit(collider, shape, world pose) for each solid collider of a collision object that
// is on a layer of `mask`.
template <class Visit>
void ForEachSolidCollider(const btCollisionObject& o, uint32_t mask, Visit&& visit) {
  if (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return;  // triggers
  if (o.getUserIndex() == int(RecordKind::Collider)) {
    const auto& c = *static_cast<const ColliderRecord*>(o.getUserPointer());
    if (InMask(c, mask)) visit(c, *o.getCollisionShape(), o.getWorldTransform());
    return;
  }
  if (o.getUserIndex() != int(RecordKind::Body)) return;
  const auto& body = *static_cast<const BodyRecord*>(o.getUserPointer());
  const btTransform& pose = o.getWorldTransform();
  const btCollisionShape* shape = o.getCollisionShape();
  if (shape == body.compound.get()) {
    for (int i = 0; i < body.compound->getNumChildShapes(); ++i) {
      const ColliderRecord& c = *body.colliders[std::size_t(i)];
      if (InMask(c, mask))
        visit(c, *body.compound->getChildShape(i), pose * body.compound->getChildTransform(i));
    }
  } else if (body.colliders.size() == 1 && shape == body.colliders[0]->shape.get()) {
    if (InMask(*body.colliders[0], mask)) visit(*body.colliders[0], *shape, pose);
  }
}

// Bullet's swept-box walk of the broadphase (as in its own convex sweeps); each candidate is
// swept exactly and the closest contact kept, the lower collider id on a tie.
class SweepCandidates : public btBroadphaseRayCallback {
 public:
  SweepCandidates(const btConvexShape& caster, const btTransform& start, const btVector3& direction,
                  btScalar length, uint32_t mask)
      : caster_(caster), start_(start), direction_(direction), length_(length), mask_(mask) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = length;
  }
  bool process(const btBroadphaseProxy* proxy) override {
    const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    ForEachSolidCollider(
        o, mask_,
        [&](const ColliderRecord& c, const btCollisionShape& shape, const btTransform& pose) {
          detail::ShapeContact contact;
          if (!detail::SweepShape(caster_, start_, direction_, length_, shape, pose, contact))
            return;
          const bool closer = !hit || contact.distance < best.distance ||
                              (contact.distance == best.distance && c.id < hit->id);
          if (!closer) return;
          best = contact;
          hit = &c;
          length_ = contact.distance;
        });
    return true;
  }
  const ColliderRecord* hit = nullptr;
  detail::ShapeContact best;

 private:
  const btConvexShape& caster_;
  btTransform start_;
  btVector3 direction_;
  btScalar length_;
  uint32_t mask_;
};

class OverlapCandidates : public btDbvt::ICollide {
 public:
  OverlapCandidates(const btConvexShape& query, const btTransform& pose, uint32_t mask,
                    std::vector<Collider*>& out)
      : query_(query), pose_(pose), mask_(mask), out_(out) {}
  void Process(const btDbvtNode* leaf) override {
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    ForEachSolidCollider(
        o, mask_,
        [&](const ColliderRecord& c, const btCollisionShape& shape, const btTransform& pose) {
          if (detail::ShapesOverlap(query_, pose_, shape, pose)) out_.push_back(c.collider);
        });
  }

 private:
  const btConvexShape& query_;
  btTransform pose_;
  uint32_t mask_;
  std::vector<Collider*>& out_;
};

// A capsule from p1 to p2: Bullet's capsule lies along its y axis.
btTransform CapsulePose(Vec3 p1, Vec3 p2) {
  const btVector3 axis = ToBt(p2 - p1);
  const btQuaternion turn = axis.length2() > 0
                                ? shortestArcQuat(btVector3(0, 1, 0), axis.normalized())
                                : btQuaternion::getIdentity();
  return btTransform(turn, ToBt((p1 + p2) * 0.5f));
}

}  // namespace

bool BulletPhysics::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                               uint32_t layerMask, RaycastHit& hit) {
  if (!Finite(origin) || !(radius >= 0) || !std::isfinite(radius)) return false;
  const btSphereShape sphere(std::max(radius, kMinQueryRadius));
  return Cast(sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)), direction,
              maxDistance, layerMask, hit);
}

bool BulletPhysics::CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                float maxDistance, uint32_t layerMask, RaycastHit& hit) {
  if (!Finite(point1) || !Finite(point2) || !(radius >= 0) || !std::isfinite(radius)) return false;
  const btCapsuleShape capsule(std::max(radius, kMinQueryRadius), (point2 - point1).Length());
  return Cast(capsule, CapsulePose(point1, point2), direction, maxDistance, layerMask, hit);
}

bool BulletPhysics::Cast(const btConvexShape& shape, const btTransform& start, Vec3 direction,
                         float maxDistance, uint32_t layerMask, RaycastHit& hit) {
  const Vec3 dir = direction.Normalized();
  const float length = std::min(maxDistance, kMaxRayLength);
  if (!Finite(dir) || dir.SqrLength() == 0 || !(length > 0)) return false;
  RefreshAabbs();
  const btVector3 from = start.getOrigin(), to = from + ToBt(dir) * length;
  btVector3 min, max;  // the shape's bounds about its origin
  shape.getAabb(btTransform(start.getBasis()), min, max);
  SweepCandidates sweep(shape, start, ToBt(dir), length, layerMask);
  broadphase_->rayTest(from, to, sweep, min, max);
  if (!sweep.hit) return false;
  hit.point = ToVec3(sweep.best.point);
  hit.normal = ToVec3(sweep.best.normal.normalized());
  hit.distance = sweep.best.distance;
  hit.collider = sweep.hit->collider;
  return true;
}

int BulletPhysics::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                 std::vector<Collider*>& out) {
  out.clear();
  if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return 0;
  const btSphereShape sphere(std::max(radius, kMinQueryRadius));
  return Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, out);
}

int BulletPhysics::OverlapCapsule(Vec3 point1, Vec3 point2, float radius, uint32_t layerMask,
                                  std::vector<Collider*>& out) {
  out.clear();
  if (!Finite(point1) || !Finite(point2) || !(radius >= 0) || !std::isfinite(radius)) return 0;
  const btCapsuleShape capsule(std::max(radius, kMinQueryRadius), (point2 - point1).Length());
  return Overlap(capsule, CapsulePose(point1, point2), layerMask, out);
}

int BulletPhysics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, uint32_t layerMask,
                              std::vector<Collider*>& out) {
  out.clear();
  if (!Finite(center) || !Finite(halfExtents) ||
      !std::isfinite(orientation.x + orientation.y + orientation.z + orientation.w))
    return 0;
  btVector3 half = ToBt(halfExtents).absolute();
  half.setMax(btVector3(kMinBoxHalfExtent, kMinBoxHalfExtent, kMinBoxHalfExtent));
  btBoxShape box(half);
  box.setMargin(0);  // sharp edges, like the boxes it is tested against
  const btQuaternion turn = ToBt(orientation).length2() > 0 ? ToBt(orientation).normalized()
                                                            : btQuaternion::getIdentity();
  return Overlap(box, btTransform(turn, ToBt(center)), layerMask, out);
}

int BulletPhysics::Overlap(const btConvexShape& shape, const btTransform& pose, uint32_t layerMask,
                           std::vector<Collider*>& out) {
  RefreshAabbs();
  btVector3 min, max;
  shape.getAabb(pose, min, max);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(min, max);
  OverlapCandidates overlap(shape, pose, layerMask, out);
  for (btDbvt& set : broadphase_->m_sets)
    set.collideTVNoStackAlloc(set.m_root, bounds, queryStack_, overlap);
  // Broadphase order depends on the tree's history; creation order does not.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) {
    return PhysicsRecordAccess::RecordOf(*a)->id < PhysicsRecordAccess::RecordOf(*b)->id;
  });
  return int(out.size());
}

}  // namespace bg
