#include "engine/physics/bullet_physics.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/engine_internals.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/joint_drive_constraint.h"
#include "engine/physics/physics_transform_access.h"
#include "platform/device.h"

namespace bg {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::JointRecord;
using detail::RecordKind;

namespace {

// Rays of "unlimited" length stop here; Bullet's AABB tests need finite ends.
constexpr float kMaxRayLength = 1e5f;
// Contact points slower than this relative to each other stick (static friction applies).
constexpr btScalar kStickSpeed = 0.05f;

uint64_t ChainRevision(const Object* o, const Object* stopAt = nullptr) {
  uint64_t sum = 0;
  for (; o && o != stopAt; o = o->parent())
    sum += o->transformRevision() + 1;
  return sum;
}

int DepthOf(const Object& o) {
  int depth = 0;
  for (const Object* p = o.parent(); p; p = p->parent())
    ++depth;
  return depth;
}

bool Near(Vec3 a, Vec3 b) {
  return (a - b).SqrLength() < 1e-8f;
}
bool Near(Quat a, Quat b) {
  return std::fabs(Dot(a, b)) > 1.0f - 1e-7f;
}
// Bitwise, so that a NaN setting counts as unchanged from one step to the next.
bool Changed(float a, float b) {
  return std::bit_cast<uint32_t>(a) != std::bit_cast<uint32_t>(b);
}
bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Quat q) {
  return std::isfinite(q.x + q.y + q.z + q.w);
}
bool Finite(const btVector3& v) {
  return Finite(ToVec3(v));
}

btTransform PoseOf(const Object& o) {
  return ToBt(o.position(), o.rotation());
}

// Bullet scales velocity by (1 - b)^dt per step; a drag d should take away d * dt of it.
btScalar BulletDamping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  const float keep = 1.0f - drag * dt;
  if (keep <= 0) return 1;
  return btScalar(1.0f - std::pow(keep, 1.0f / dt));
}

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

}  // namespace

btTransform BodyRecord::ObjectPose() const {
  btTransform t = body->getWorldTransform();
  t.setOrigin(t.getOrigin() - t.getBasis() * ToBt(centerOfMass));
  return t;
}

// ---- private types ----

struct BulletPhysics::PairEntry {
  ColliderRecord* a = nullptr;  // lower id
  ColliderRecord* b = nullptr;
  bool aIsBody0 = true;
  ContactPoint points[Collision::kMaxContacts];
  int count = 0;
  bool operator<(const PairEntry& o) const {
    return a->id != o.a->id ? a->id < o.a->id : b->id < o.b->id;
  }
  bool SamePair(const PairEntry& o) const { return a == o.a && b == o.b; }
};

struct BulletPhysics::ContactEvent {
  Object* receiver;
  Collision collision;
};

enum TriggerKind : int { kEnter, kStay, kLeave };

struct BulletPhysics::TriggerEvent {
  Object* receiver;
  Collider* other;
  int kind;
};

// Decides which collision objects may touch: layers, static against static, triggers.
class BulletPhysics::OverlapFilter : public btOverlapFilterCallback {
 public:
  explicit OverlapFilter(const BulletPhysics& physics) : physics_(physics) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Side a = Classify(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Side b = Classify(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (a.body && a.body == b.body) return false;
    if (!Touches(a, b) || !Touches(b, a)) return false;
    return physics_.CollidesLayers(a.layer, b.layer);
  }

 private:
  enum class Kind { Static, Kinematic, Dynamic, Trigger };
  struct Side {
    const BodyRecord* body = nullptr;
    int layer = 0;
    Kind kind = Kind::Static;
  };
  // Solids meet when one of them can be pushed; triggers notice bodies (and, when they ride on a
  // body themselves, static geometry too), never other triggers.
  static bool Touches(const Side& a, const Side& b) {
    switch (a.kind) {
      case Kind::Static:
        return b.kind == Kind::Dynamic || (b.kind == Kind::Trigger && b.body);
      case Kind::Kinematic:
        return b.kind == Kind::Dynamic || b.kind == Kind::Trigger;
      case Kind::Dynamic:
        return true;
      case Kind::Trigger:
        return b.kind != Kind::Trigger && (b.kind != Kind::Static || a.body);
    }
    return false;
  }
  static Side Classify(const btCollisionObject* o) {
    Side s;
    if (o->getUserIndex() == int(RecordKind::Body)) {
      auto* body = static_cast<const BodyRecord*>(o->getUserPointer());
      s.body = body;
      s.layer = body->object->layer();
      s.kind = body->kinematic ? Kind::Kinematic : Kind::Dynamic;
    } else {
      auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
      s.body = c->body;
      s.layer = c->object->layer();
      s.kind = c->trigger ? Kind::Trigger : Kind::Static;
    }
    return s;
  }
  const BulletPhysics& physics_;
};

namespace {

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

// ---- construction ----

BulletPhysics::BulletPhysics() {
  layerMatrix_.fill(~0u);
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  // Bullet's default for sphere against box is GJK, whose normal tilts by about 1e-5 rad on a
  // box hundreds of metres wide, so a wheel parked on such a ground rolls as if on a slope.
  // The sphere-box algorithm takes the closest point on the box exactly.
  boxSphere_.m_swapped = true;
  dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &sphereBox_);
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           &boxSphere_);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  filter_ = std::make_unique<OverlapFilter>(*this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                         configuration_.get(), *this);
  world_->setGravity(ToBt(gravity_));
  btContactSolverInfo& info = world_->getSolverInfo();
  info.m_numIterations = defaultIterations_;
  emptyShape_ = std::make_unique<btEmptyShape>();
  fixedBody_ = std::make_unique<btRigidBody>(0, nullptr, emptyShape_.get());
  // Steady steps must not allocate: give the event lists room up front.
  contactPairs_.reserve(256);
  previousContactPairs_.reserve(256);
  triggerPairs_.reserve(64);
  previousTriggerPairs_.reserve(64);
  contactEvents_.reserve(64);
  triggerEvents_.reserve(64);
}

BulletPhysics::BulletPhysics(Engine& engine) : BulletPhysics() {
  engine_ = &engine;
  engine.services().physics = this;
  EngineInternals::Of(engine).AddHook(this);
}

BulletPhysics::~BulletPhysics() {
  if (engine_) {
    EngineInternals::Of(*engine_).RemoveHook(this);
    if (engine_->services().physics == this) engine_->services().physics = nullptr;
  }
  ReleaseAll();
  fixedBody_.reset();
  emptyShape_.reset();
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  filter_.reset();
  dispatcher_.reset();
  configuration_.reset();
}

Vec3 BulletPhysics::gravity() const {
  return gravity_;
}

void BulletPhysics::setGravity(Vec3 g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (auto& b : bodies_)
    if (!b->gravity) b->body->setGravity(btVector3(0, 0, 0));
}

void BulletPhysics::IgnoreLayerCollision(int a, int b, bool ignore) {
  const uint32_t bitA = 1u << (a & 31), bitB = 1u << (b & 31);
  if (ignore) {
    layerMatrix_[a & 31] &= ~bitB;
    layerMatrix_[b & 31] &= ~bitA;
  } else {
    layerMatrix_[a & 31] |= bitB;
    layerMatrix_[b & 31] |= bitA;
  }
}

int BulletPhysics::worldSolverIterations() const {
  return world_->getSolverInfo().m_numIterations;
}

}  // namespace bg

namespace bg {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::JointRecord;
using detail::RecordKind;

// ---- registration ----

void BulletPhysics::Add(RigidBody& component) {
  if (component.record()) return;
  auto rec = std::make_unique<BodyRecord>();
  BodyRecord& b = *rec;
  b.id = nextId_++;
  b.owner = this;
  b.component = &component;
  b.object = &component.object();
  b.depth = DepthOf(*b.object);
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, emptyShape_.get(), btVector3(1, 1, 1));
  info.m_friction = 0;
  info.m_restitution = 0;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(int(RecordKind::Body));
  b.compound = std::make_unique<btCompoundShape>(false);
  BodyRecord::AdoptSceneCenterOfMass(component);
  b.centerOfMass = BodyRecord::StoredCenterOfMass(component);
  b.truePosition = b.previousPosition = b.writtenPosition = b.object->position();
  b.trueRotation = b.previousRotation = b.writtenRotation = b.object->rotation();
  b.chainRevision = ChainRevision(b.object);
  component.setRecord(&b);
  auto at = std::upper_bound(bodies_.begin(), bodies_.end(), b.depth,
                             [](int d, const auto& other) { return d < other->depth; });
  bodies_.insert(at, std::move(rec));
  ApplySettings(b, lastDt_);
  RehomeColliders();
  RebuildBody(b);
  b.body->setLinearVelocity(ToBt(BodyRecord::StoredVelocity(component)));
  b.body->setAngularVelocity(ToBt(BodyRecord::StoredAngularVelocity(component)));
}

void BulletPhysics::Remove(RigidBody& component) {
  BodyRecord* b = component.record();
  if (!b) return;
  BodyRecord::StoredVelocity(component) = ToVec3(b->body->getLinearVelocity());
  BodyRecord::StoredAngularVelocity(component) = ToVec3(b->body->getAngularVelocity());
  DropJointsOf(*b);
  EraseBody(*b);
}

void BulletPhysics::EraseBody(BodyRecord& b) {
  world_->removeRigidBody(b.body.get());
  b.component->setRecord(nullptr);
  auto it =
      std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& p) { return p.get() == &b; });
  std::unique_ptr<BodyRecord> doomed = std::move(*it);
  bodies_.erase(it);
  for (ColliderRecord* c : doomed->colliders)
    c->body = nullptr;
  for (ColliderRecord* c : doomed->triggers)
    c->body = nullptr;
  doomed->colliders.clear();
  doomed->triggers.clear();
  // Its colliders now belong to a body further up, or become static geometry.
  for (auto& c : colliders_)
    if (!c->body && !c->object3d) CreateStaticObject(*c);
  RehomeColliders();
}

void BulletPhysics::Add(Collider& component) {
  if (component.record()) return;
  auto rec = std::make_unique<ColliderRecord>();
  ColliderRecord& c = *rec;
  c.id = nextId_++;
  c.collider = &component;
  c.object = &component.object();
  c.trigger = component.isTrigger;
  c.kind = KindOf(component);
  c.key = ShapeKeyOf(c, c.object->lossyScale());
  if (!BuildShape(c)) {
    ReportBadCollider(c, "needs at least one triangle and indices within its vertices");
  }
  component.setRecord(&c);
  colliders_.push_back(std::move(rec));
  BodyRecord* owner = FindOwnerBody(*c.object);
  if (owner && c.kind == ColliderKind::Mesh) {
    ReportBadCollider(c, "is a static triangle mesh and cannot move with a rigid body");
    owner = nullptr;
  }
  if (owner) {
    MoveCollider(c, owner);
  } else {
    CreateStaticObject(c);
  }
}

void BulletPhysics::ReportBadCollider(const ColliderRecord& c, const char* what) {
  Report(*c.object, std::string("collider ") + what);
}

void BulletPhysics::Report(const Object& o, std::string_view what) const {
  std::string line = "physics: '" + o.path() + "': ";
  line += what;
  if (Device* device = o.engine().services().device) {
    device->Log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void BulletPhysics::Remove(Collider& component) {
  ColliderRecord* c = component.record();
  if (!c) return;
  ScrubPairs(*c);
  if (c->object3d) world_->removeCollisionObject(c->object3d.get());
  BodyRecord* body = c->body;
  if (body) {
    auto& list = c->trigger ? body->triggers : body->colliders;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
  }
  component.setRecord(nullptr);
  auto it = std::find_if(colliders_.begin(), colliders_.end(),
                         [&](const auto& p) { return p.get() == c; });
  std::unique_ptr<ColliderRecord> doomed = std::move(*it);
  colliders_.erase(it);
  if (body && !doomed->trigger) RebuildBody(*body);
}

BodyRecord* BulletPhysics::FindOwnerBody(const Object& object) const {
  for (const Object* o = &object; o; o = o->parent()) {
    for (Component* comp : o->components()) {
      auto* rb = dynamic_cast<RigidBody*>(comp);
      if (rb && rb->alive() && rb->record()) return rb->record();
    }
  }
  return nullptr;
}

void BulletPhysics::RehomeColliders() {
  for (auto& c : colliders_) {
    BodyRecord* owner = FindOwnerBody(*c->object);
    if (owner && c->kind == ColliderKind::Mesh) owner = nullptr;
    if (owner != c->body) MoveCollider(*c, owner);
  }
}

void BulletPhysics::MoveCollider(ColliderRecord& c, BodyRecord* body) {
  ScrubPairs(c);
  if (c.object3d && (!c.trigger || !body)) {
    world_->removeCollisionObject(c.object3d.get());
    c.object3d.reset();
  }
  BodyRecord* old = c.body;
  if (old) {
    auto& list = c.trigger ? old->triggers : old->colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
  }
  c.body = body;
  if (body) {
    (c.trigger ? body->triggers : body->colliders).push_back(&c);
    if (c.trigger && !c.object3d) CreateStaticObject(c);
  } else {
    CreateStaticObject(c);
  }
  if (old && !c.trigger) RebuildBody(*old);
  if (body && !c.trigger) RebuildBody(*body);
}

// Static geometry and triggers are collision objects of their own.
void BulletPhysics::CreateStaticObject(ColliderRecord& c) {
  if (c.object3d) return;
  c.object3d = std::make_unique<btCollisionObject>();
  c.object3d->setCollisionShape(c.shape.get());
  c.object3d->setUserPointer(&c);
  c.object3d->setUserIndex(int(RecordKind::Collider));
  c.object3d->setFriction(0);
  if (c.trigger) {
    c.object3d->setCollisionFlags(c.object3d->getCollisionFlags() |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Sleeping bodies inside a trigger still count as inside.
    c.object3d->setActivationState(DISABLE_DEACTIVATION);
  }
  PlaceStaticObject(c);
  world_->addCollisionObject(c.object3d.get(), -1, -1);
}

void BulletPhysics::PlaceStaticObject(ColliderRecord& c) {
  const btTransform center(btQuaternion::getIdentity(), ToBt(Scale(c.key.center, c.key.scale)));
  if (c.body) {
    c.inBody = PoseOf(*c.body->object).inverseTimes(PoseOf(*c.object)) * center;
    c.object3d->setWorldTransform(c.body->ObjectPose() * c.inBody);
  } else {
    c.object3d->setWorldTransform(PoseOf(*c.object) * center);
  }
  c.chainRevision = ChainRevision(c.object);
  if (c.object3d->getBroadphaseHandle()) world_->updateSingleAabb(c.object3d.get());
}

}  // namespace bg

namespace bg {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::JointRecord;

// ---- body shape and mass ----

void BulletPhysics::RebuildBody(BodyRecord& b) {
  const btTransform objectPose = b.body->isInWorld() ? b.ObjectPose() : PoseOf(*b.object);
  if (b.body->isInWorld()) world_->removeRigidBody(b.body.get());
  const btTransform bodyInverse = PoseOf(*b.object).inverse();
  float volume = 0;
  btVector3 weighted(0, 0, 0);
  for (ColliderRecord* c : b.colliders) {
    const btVector3 center = ToBt(Scale(c->key.center, c->key.scale));
    c->inBody = bodyInverse * PoseOf(*c->object) * btTransform(btQuaternion::getIdentity(), center);
    c->chainRevision = ChainRevision(c->object, b.object);
    volume += c->volume;
    weighted += c->inBody.getOrigin() * c->volume;
  }
  const bool custom = BodyRecord::HasCustomCenterOfMass(*b.component);
  b.centerOfMass = custom ? BodyRecord::StoredCenterOfMass(*b.component)
                          : (volume > 0 ? ToVec3(weighted / volume) : Vec3());
  auto compound = std::make_unique<btCompoundShape>(false, int(b.colliders.size()));
  const btTransform toCenter(btQuaternion::getIdentity(), -ToBt(b.centerOfMass));
  for (std::size_t i = 0; i < b.colliders.size(); ++i) {
    compound->addChildShape(toCenter * b.colliders[i]->inBody, b.colliders[i]->shape.get());
    b.colliders[i]->childIndex = int(i);
  }
  b.body->setCollisionShape(ShapeFor(b, *compound));
  b.compound = std::move(compound);
  UpdateMassProperties(b);
  const btTransform t = objectPose * btTransform(btQuaternion::getIdentity(), ToBt(b.centerOfMass));
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  world_->addRigidBody(b.body.get(), -1, -1);
  if (!b.gravity) b.body->setGravity(btVector3(0, 0, 0));
}

// A lone collider centred on the centre of mass needs no compound around it (cheaper contacts).
btCollisionShape* BulletPhysics::ShapeFor(const BodyRecord& b, btCompoundShape& compound) const {
  if (b.colliders.empty()) return emptyShape_.get();
  if (b.colliders.size() == 1) {
    const btTransform& child = compound.getChildTransform(0);
    if (child.getOrigin().length2() < 1e-12f && child.getRotation().getW() > 1 - 1e-7f)
      return b.colliders[0]->shape.get();
  }
  return &compound;
}

// Diagonal inertia about the centre of mass from the colliders' shapes, with the parallel-axis
// term (Bullet's compound inertia leaves it out).
void BulletPhysics::UpdateMassProperties(BodyRecord& b) {
  const float asked = b.component->mass;
  const btScalar mass = b.kinematic ? 0 : (asked > 1e-6f ? asked : 1e-6f);  // NaN too
  float volume = 0;
  for (ColliderRecord* c : b.colliders)
    volume += c->volume;
  btVector3 inertia(0, 0, 0);
  const btVector3 com = ToBt(b.centerOfMass);
  for (ColliderRecord* c : b.colliders) {
    if (c->volume <= 0) continue;
    const btScalar m = mass * c->volume / volume;
    const btMatrix3x3& r = c->inBody.getBasis();
    const btVector3 d = c->inBody.getOrigin() - com;
    for (int i = 0; i < 3; ++i) {
      btScalar own = 0;
      for (int k = 0; k < 3; ++k)
        own += r[i][k] * r[i][k] * c->unitInertia[k];
      inertia[i] += m * (own + d.length2() - d[i] * d[i]);
    }
  }
  if (volume <= 0) inertia = btVector3(1, 1, 1) * (mass / 6);
  b.body->setMassProps(mass, inertia);
  b.body->updateInertiaTensor();
  b.mass = b.component->mass;
}

void BulletPhysics::CenterOfMassChanged(BodyRecord& b) {
  const bool custom = BodyRecord::HasCustomCenterOfMass(*b.component);
  if (!custom) {
    RebuildBody(b);
    return;
  }
  const Vec3 wanted = BodyRecord::StoredCenterOfMass(*b.component);
  if (!(wanted == b.centerOfMass)) ShiftCenterOfMass(b, wanted);
}

// Moves the centre of mass without moving the object or the matter's velocity.
void BulletPhysics::ShiftCenterOfMass(BodyRecord& b, Vec3 center) {
  if (b.body->getCollisionShape() != b.compound.get()) {
    RebuildBody(b);  // a lone shape off its centre of mass needs the compound now
    return;
  }
  const btTransform objectPose = b.ObjectPose();
  const btVector3 shift = objectPose.getBasis() * ToBt(center - b.centerOfMass);
  b.body->setLinearVelocity(b.body->getLinearVelocity() +
                            b.body->getAngularVelocity().cross(shift));
  b.centerOfMass = center;
  const btTransform toCenter(btQuaternion::getIdentity(), -ToBt(center));
  for (ColliderRecord* c : b.colliders)
    b.compound->updateChildTransform(c->childIndex, toCenter * c->inBody, false);
  b.compound->recalculateLocalAabb();
  UpdateMassProperties(b);
  const btTransform t = objectPose * btTransform(btQuaternion::getIdentity(), ToBt(center));
  b.body->setCenterOfMassTransform(t);
  b.body->setInterpolationWorldTransform(t);
  // Contact points hold positions relative to the old centre.
  broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(),
                                                              dispatcher_.get());
  world_->updateSingleAabb(b.body.get());
}

// ---- settings ----

void BulletPhysics::ApplySettings(BodyRecord& b, float dt) {
  const RigidBody& r = *b.component;
  btRigidBody& body = *b.body;
  if (r.isKinematic != b.kinematic || !b.configured) {
    const bool inWorld = body.isInWorld();
    if (inWorld) world_->removeRigidBody(&body);
    b.kinematic = r.isKinematic;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(b.kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    if (b.kinematic) body.setActivationState(DISABLE_DEACTIVATION);
    b.sleepThreshold = -1;
    UpdateMassProperties(b);
    if (inWorld) world_->addRigidBody(&body, -1, -1);
    b.gravity = !r.useGravity;  // forces the gravity setting below
  }
  if (Changed(r.mass, b.mass)) {
    if (!(r.mass > 0)) Report(*b.object, "mass must be above 0; 1e-6 kg used");
    UpdateMassProperties(b);
  }
  if (Changed(r.drag, b.drag) || Changed(r.angularDrag, b.angularDrag) ||
      Changed(dt, b.dampingDt)) {
    body.setDamping(BulletDamping(r.drag, dt), BulletDamping(r.angularDrag, dt));
    b.drag = r.drag;
    b.angularDrag = r.angularDrag;
    b.dampingDt = dt;
  }
  if (r.useGravity != b.gravity) {
    b.gravity = r.useGravity;
    body.setFlags(b.gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                            : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.gravity ? ToBt(gravity_) : btVector3(0, 0, 0));
  }
  if (r.constraints != b.constraints) {
    b.constraints = r.constraints;
    const auto free = [&](int bit) { return (r.constraints & bit) ? btScalar(0) : btScalar(1); };
    const btVector3 linear(free(kFreezePositionX), free(kFreezePositionY), free(kFreezePositionZ));
    const btVector3 angular(free(kFreezeRotationX), free(kFreezeRotationY), free(kFreezeRotationZ));
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // Bullet's factors only scale changes; what the body already has must go too.
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
    body.activate(true);
  }
  if (Changed(r.sleepThreshold, b.sleepThreshold) && !b.kinematic) {
    b.sleepThreshold = r.sleepThreshold;
    const btScalar speed = std::sqrt(2 * std::max(r.sleepThreshold, 0.0f));
    body.setSleepingThresholds(speed, speed);
    if (r.sleepThreshold <= 0) {
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else if (body.getActivationState() == DISABLE_DEACTIVATION) {
      body.forceActivationState(ACTIVE_TAG);
    }
  }
  b.configured = true;
}

// Game code wrote the object's transform (or an ancestor's): the body jumps there. Of a pose
// that shows an interpolated state, the parts the game left alone return to the true state.
void BulletPhysics::SyncTeleport(BodyRecord& b) {
  const uint64_t revision = ChainRevision(b.object);
  if (revision == b.chainRevision) return;
  b.chainRevision = revision;
  Vec3 p = b.object->position();
  Quat q = b.object->rotation();
  if (!Finite(p) || !Finite(q)) {
    Report(*b.object, "transform set to a non-finite value; the body stays where it was");
    PhysicsTransformAccess::SetWorldPose(*b.object, b.truePosition, b.trueRotation);
    b.writtenPosition = b.truePosition;
    b.writtenRotation = b.trueRotation;
    return;
  }
  if (b.showsInterpolated) {
    if (Near(p, b.writtenPosition)) p = b.truePosition;
    if (Near(q, b.writtenRotation)) q = b.trueRotation;
    PhysicsTransformAccess::SetWorldPose(*b.object, p, q);
    b.showsInterpolated = false;
  }
  b.truePosition = b.previousPosition = b.writtenPosition = p;
  b.trueRotation = b.previousRotation = b.writtenRotation = q;
  const btTransform t = ToBt(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(b.centerOfMass));
  b.body->setWorldTransform(t);
  // Kinematic bodies keep their old interpolation pose so Bullet derives their velocity.
  if (!b.kinematic) b.body->setInterpolationWorldTransform(t);
  b.body->activate(true);
  world_->updateSingleAabb(b.body.get());
  for (ColliderRecord* c : b.triggers)
    c->chainRevision = 0;
}

}  // namespace bg

namespace bg {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::JointRecord;
using detail::RecordKind;

// ---- stepping ----

void BulletPhysics::BeforePhysicsStep(float) {
  // Per-step code sees true body poses, never interpolated ones.
  for (auto& b : bodies_) {
    if (!b->showsInterpolated || ChainRevision(b->object) != b->chainRevision) continue;
    PhysicsTransformAccess::SetWorldPose(*b->object, b->truePosition, b->trueRotation);
    b->writtenPosition = b->truePosition;
    b->writtenRotation = b->trueRotation;
    b->showsInterpolated = false;
  }
}

void BulletPhysics::Simulate(float dt) {
  if (dt <= 0) return;
  BeforePhysicsStep(dt);
  lastDt_ = dt;
  int iterations = defaultIterations_;
  for (auto& b : bodies_) {
    ApplySettings(*b, dt);
    SyncTeleport(*b);
    iterations = std::max(iterations, b->component->solverIterations);
  }
  SyncColliders();
  // After the game's moves and shape edits: new joints take their rest pose from them.
  BuildPendingJoints();
  for (auto& j : joints_)
    if (j->constraint) SyncJoint(*j, dt);
  world_->getSolverInfo().m_numIterations = iterations;
  for (auto& b : bodies_)
    ApplyAccumulated(*b);
  world_->stepSimulation(dt, 0, dt);
  aabbsStale_ = true;
  WritePoses();
  CollectEvents();
}

namespace {

// World inertia times a vector: what turns an angular acceleration into a torque.
btVector3 InertiaTimes(const btRigidBody& body, const btVector3& v) {
  const btVector3& inv = body.getInvInertiaDiagLocal();
  const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                          inv.z() > 0 ? 1 / inv.z() : 0);
  const btMatrix3x3& r = body.getWorldTransform().getBasis();
  return r * ((r.transpose() * v) * inertia);
}

}  // namespace

void BulletPhysics::ApplyAccumulated(BodyRecord& b) {
  btRigidBody& body = *b.body;
  const btVector3 zero(0, 0, 0);
  if (!Finite(b.force + b.torque + b.impulse + b.torqueImpulse + b.angularAcceleration +
              b.angularVelocityChange)) {
    Report(*b.object, "non-finite force or torque ignored");
    b.force = b.torque = b.impulse = b.torqueImpulse = zero;
    b.angularAcceleration = b.angularVelocityChange = zero;
  }
  if (!b.kinematic &&
      (b.force != zero || b.torque != zero || b.impulse != zero || b.torqueImpulse != zero ||
       b.angularAcceleration != zero || b.angularVelocityChange != zero)) {
    body.applyCentralForce(b.force);
    body.applyTorque(b.torque + InertiaTimes(body, b.angularAcceleration));
    body.applyCentralImpulse(b.impulse);
    body.applyTorqueImpulse(b.torqueImpulse + InertiaTimes(body, b.angularVelocityChange));
    body.activate(true);
  }
  b.force = b.torque = b.impulse = b.torqueImpulse = zero;
  b.angularAcceleration = b.angularVelocityChange = zero;
  b.preStepVelocity = body.getLinearVelocity();
  b.preStepAngularVelocity = body.getAngularVelocity();
}

namespace {

bool SimulationFinite(const btRigidBody& body) {
  const btTransform& t = body.getWorldTransform();
  return Finite(t.getOrigin()) && Finite(ToQuat(t.getRotation())) &&
         Finite(body.getLinearVelocity()) && Finite(body.getAngularVelocity());
}

}  // namespace

// A singular joint configuration can give Bullet NaNs; one body must not poison the world.
void BulletPhysics::RecoverFromBlowUp(BodyRecord& b) {
  if (!b.blowUpReported) Report(*b.object, "simulation became non-finite; body put back at rest");
  b.blowUpReported = true;
  const btTransform t = ToBt(b.truePosition, b.trueRotation) *
                        btTransform(btQuaternion::getIdentity(), ToBt(b.centerOfMass));
  b.body->setCenterOfMassTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->clearForces();
}

void BulletPhysics::WritePoses() {
  for (auto& b : bodies_) {
    if (b->kinematic) continue;
    b->previousPosition = b->truePosition;
    b->previousRotation = b->trueRotation;
    if (!b->body->isActive()) continue;
    if (!SimulationFinite(*b->body)) RecoverFromBlowUp(*b);
    const btTransform t = b->ObjectPose();
    b->truePosition = b->writtenPosition = ToVec3(t.getOrigin());
    b->trueRotation = b->writtenRotation = ToQuat(t.getRotation());
    PhysicsTransformAccess::SetWorldPose(*b->object, b->truePosition, b->trueRotation);
    b->showsInterpolated = false;
  }
}

void BulletPhysics::AfterPhysicsSteps(float alpha) {
  for (auto& b : bodies_) {
    const RigidBodyInterpolation mode = b->component->interpolation;
    if (mode == RigidBodyInterpolation::None || b->kinematic || !b->body->isActive()) continue;
    if (ChainRevision(b->object) != b->chainRevision) continue;  // the game moved it
    Vec3 p;
    Quat q;
    if (mode == RigidBodyInterpolation::Interpolate) {
      p = Lerp(b->previousPosition, b->truePosition, alpha);
      q = Nlerp(b->previousRotation, b->trueRotation, alpha);
    } else {
      const float ahead = alpha * lastDt_;
      const btVector3 w = b->body->getAngularVelocity();
      const btScalar angle = w.length() * ahead;
      const btQuaternion turn =
          angle > 1e-6f ? btQuaternion(w.normalized(), angle) : btQuaternion::getIdentity();
      p = b->truePosition + ToVec3(b->body->getLinearVelocity()) * ahead;
      q = ToQuat(turn * ToBt(b->trueRotation));
    }
    PhysicsTransformAccess::SetWorldPose(*b->object, p, q);
    b->writtenPosition = p;
    b->writtenRotation = q;
    b->showsInterpolated = true;
  }
}

void BulletPhysics::SyncColliders() {
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    SyncCollider(*colliders_[i]);
}

// Follows run-time edits of a collider: trigger flag, shape values, its object's pose and scale.
void BulletPhysics::SyncCollider(ColliderRecord& c) {
  if (c.collider->isTrigger != c.trigger) FlipTrigger(c);
  const uint64_t world = ChainRevision(c.object);
  const bool moved = world != c.worldRevision;
  c.worldRevision = world;
  const detail::ShapeKey key = ShapeKeyOf(c, moved ? c.object->lossyScale() : c.key.scale);
  BodyRecord* body = c.body;
  if (!(key == c.key)) {
    c.key = key;
    ScrubPairs(c);
    if (!BuildShape(c)) ReportBadCollider(c, "needs at least one triangle");
    if (c.object3d) {
      c.object3d->setCollisionShape(c.shape.get());
      PlaceStaticObject(c);
    }
    if (body && !c.trigger) RebuildBody(*body);
    return;
  }
  if (body && !c.trigger) {
    if (moved && ChainRevision(c.object, body->object) != c.chainRevision) RebuildBody(*body);
  } else if (body) {
    // Triggers on a body follow it each step.
    if (moved || body->body->isActive()) {
      c.object3d->setWorldTransform(body->ObjectPose() * c.inBody);
      if (moved) PlaceStaticObject(c);
      world_->updateSingleAabb(c.object3d.get());
    }
  } else if (moved) {
    PlaceStaticObject(c);
  }
}

void BulletPhysics::FlipTrigger(ColliderRecord& c) {
  BodyRecord* body = c.body;
  MoveCollider(c, nullptr);
  if (c.object3d) world_->removeCollisionObject(c.object3d.get());
  c.object3d.reset();
  c.trigger = c.collider->isTrigger;
  MoveCollider(c, body);
}

// ---- inside Bullet's step ----

void BulletPhysics::BeforeSolve() {
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i)
    ResolveMaterials(*dispatcher_->getManifoldByIndexInternal(i));
}

namespace {

btVector3 PointVelocity(const btCollisionObject* o, const btVector3& point) {
  if (o->getUserIndex() != int(RecordKind::Body)) return btVector3(0, 0, 0);
  auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
  const btVector3 r = point - b->body->getCenterOfMassPosition();
  return b->preStepVelocity + b->preStepAngularVelocity.cross(r);
}

}  // namespace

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

// Bullet integrates at most pi/4 of rotation per step; faster spins are integrated exactly
// here, and each body's own angular speed limit applies.
void BulletPhysics::BeforeIntegrate(btScalar dt) {
  for (auto& b : bodies_) {
    btRigidBody& body = *b->body;
    if (b->kinematic || !body.isActive()) continue;
    btVector3 w = body.getAngularVelocity();
    const btScalar speed = w.length();
    const float limit = b->component->maxAngularVelocity;
    if (std::isfinite(limit) && speed > limit && speed > 0) {
      w *= std::max(limit, 0.0f) / speed;
      body.setAngularVelocity(w);
    }
    b->fastSpin = w.length() * dt > btScalar(0.25) * SIMD_PI * btScalar(0.99);
    if (b->fastSpin) b->spinStart = body.getWorldTransform().getRotation();
  }
}

void BulletPhysics::AfterIntegrate(btScalar dt) {
  for (auto& b : bodies_) {
    if (!b->fastSpin) continue;
    b->fastSpin = false;
    btRigidBody& body = *b->body;
    const btVector3 w = body.getAngularVelocity();
    btQuaternion q = btQuaternion(w.normalized(), w.length() * dt) * b->spinStart;
    q.normalize();
    btTransform t = body.getWorldTransform();
    t.setRotation(q);
    body.setCenterOfMassTransform(t);
  }
  for (auto& j : joints_)
    if (j->constraint && j->joint->projectionMode == JointProjectionMode::PositionAndRotation)
      Project(*j);
}

// ---- events ----

ColliderRecord* BulletPhysics::ColliderAt(const btCollisionObject* o, int childIndex) const {
  if (o->getUserIndex() == int(RecordKind::Collider))
    return static_cast<ColliderRecord*>(o->getUserPointer());
  if (o->getUserIndex() != int(RecordKind::Body)) return nullptr;
  auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
  if (childIndex >= 0 && childIndex < int(b->colliders.size())) return b->colliders[childIndex];
  return b->colliders.size() == 1 ? b->colliders[0] : nullptr;
}

namespace {

bool IsTriggerObject(const btCollisionObject* o) {
  return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
}

template <class Pair>
void SortAndMerge(std::vector<Pair>& pairs) {
  std::sort(pairs.begin(), pairs.end());
  std::size_t out = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (out > 0 && pairs[out - 1].SamePair(pairs[i])) {
      Pair& into = pairs[out - 1];
      for (int k = 0; k < pairs[i].count && into.count < Collision::kMaxContacts; ++k)
        into.points[into.count++] = pairs[i].points[k];
    } else {
      pairs[out++] = pairs[i];
    }
  }
  pairs.resize(out);
}

}  // namespace

void BulletPhysics::CollectEvents() {
  contactPairs_.clear();
  triggerPairs_.clear();
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
    if (m.getNumContacts() == 0) continue;
    if (IsTriggerObject(m.getBody0()) || IsTriggerObject(m.getBody1())) {
      AddTriggerPair(m);
    } else {
      AddContactPair(m);
    }
  }
  SortAndMerge(contactPairs_);
  SortAndMerge(triggerPairs_);
  // Both lists are sorted: one merge walk finds new, kept and ended pairs.
  std::size_t old = 0;
  for (const PairEntry& p : contactPairs_) {
    while (old < previousContactPairs_.size() && previousContactPairs_[old] < p)
      ++old;
    if (old >= previousContactPairs_.size() || !previousContactPairs_[old].SamePair(p))
      EmitContactBegin(p);
  }
  old = 0;
  for (const PairEntry& p : triggerPairs_) {
    while (old < previousTriggerPairs_.size() && previousTriggerPairs_[old] < p)
      EmitTrigger(kLeave, previousTriggerPairs_[old++]);
    const bool kept = old < previousTriggerPairs_.size() && previousTriggerPairs_[old].SamePair(p);
    EmitTrigger(kept ? kStay : kEnter, p);
    if (kept) ++old;
  }
  while (old < previousTriggerPairs_.size())
    EmitTrigger(kLeave, previousTriggerPairs_[old++]);
  contactPairs_.swap(previousContactPairs_);
  triggerPairs_.swap(previousTriggerPairs_);
}

void BulletPhysics::AddContactPair(const btPersistentManifold& m) {
  const std::size_t first = contactPairs_.size();
  for (int k = 0; k < m.getNumContacts(); ++k) {
    const btManifoldPoint& pt = m.getContactPoint(k);
    ColliderRecord* c0 = ColliderAt(m.getBody0(), pt.m_index0);
    ColliderRecord* c1 = ColliderAt(m.getBody1(), pt.m_index1);
    if (!c0 || !c1) continue;
    const bool zeroFirst = c0->id < c1->id;
    PairEntry* entry = nullptr;
    for (std::size_t i = first; i < contactPairs_.size() && !entry; ++i)
      if (contactPairs_[i].a == (zeroFirst ? c0 : c1) &&
          contactPairs_[i].b == (zeroFirst ? c1 : c0))
        entry = &contactPairs_[i];
    if (!entry) {
      entry = &contactPairs_.emplace_back();
      entry->a = zeroFirst ? c0 : c1;
      entry->b = zeroFirst ? c1 : c0;
      entry->aIsBody0 = zeroFirst;
    }
    if (entry->count >= Collision::kMaxContacts) continue;
    // Bullet's normal points from body 1 towards body 0; store it as seen by side a.
    const btVector3 normal = zeroFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
    const btVector3 middle = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
    entry->points[entry->count++] = {ToVec3(middle), ToVec3(normal), pt.getDistance()};
  }
}

void BulletPhysics::AddTriggerPair(const btPersistentManifold& m) {
  bool overlapping = false;
  for (int k = 0; k < m.getNumContacts() && !overlapping; ++k)
    overlapping = m.getContactPoint(k).getDistance() < 0;
  if (!overlapping) return;
  const bool zeroIsTrigger = IsTriggerObject(m.getBody0());
  const btCollisionObject* trigger = zeroIsTrigger ? m.getBody0() : m.getBody1();
  const btCollisionObject* other = zeroIsTrigger ? m.getBody1() : m.getBody0();
  const btManifoldPoint& pt = m.getContactPoint(0);
  PairEntry entry;
  entry.a = ColliderAt(trigger, -1);
  entry.b = ColliderAt(other, zeroIsTrigger ? pt.m_index1 : pt.m_index0);
  if (entry.a && entry.b) triggerPairs_.push_back(entry);
}

namespace {

btVector3 PreStepVelocity(const ColliderRecord& c) {
  return c.body ? c.body->preStepVelocity : btVector3(0, 0, 0);
}

}  // namespace

void BulletPhysics::EmitContactBegin(const PairEntry& p) {
  for (int side = 0; side < 2; ++side) {
    const ColliderRecord& self = side == 0 ? *p.a : *p.b;
    const ColliderRecord& other = side == 0 ? *p.b : *p.a;
    ContactEvent e;
    Collision& c = e.collision;
    c.collider = other.collider;
    c.rigidbody = other.body ? other.body->component : nullptr;
    c.thisCollider = self.collider;
    c.relativeVelocity = ToVec3(PreStepVelocity(self) - PreStepVelocity(other));
    c.contactCount = p.count;
    for (int k = 0; k < p.count; ++k) {
      c.contacts[k] = p.points[k];
      if (side == 1) c.contacts[k].normal = -c.contacts[k].normal;
    }
    e.receiver = self.object;
    contactEvents_.push_back(e);
    if (self.body && self.body->object != self.object) {
      e.receiver = self.body->object;
      contactEvents_.push_back(e);
    }
  }
}

void BulletPhysics::QueueTrigger(int kind, Object* receiver, Collider* other) {
  triggerEvents_.push_back({receiver, other, kind});
}

void BulletPhysics::EmitTrigger(int kind, const PairEntry& p) {
  const ColliderRecord& trigger = *p.a;
  const ColliderRecord& other = *p.b;
  QueueTrigger(kind, trigger.object, other.collider);
  if (trigger.body && trigger.body->object != trigger.object)
    QueueTrigger(kind, trigger.body->object, other.collider);
  QueueTrigger(kind, other.object, trigger.collider);
  if (other.body && other.body->object != other.object)
    QueueTrigger(kind, other.body->object, trigger.collider);
}

// A collider leaving the world ends its pairs: triggers hear that it left.
void BulletPhysics::ScrubPairs(const ColliderRecord& c) {
  auto touches = [&](const PairEntry& p) { return p.a == &c || p.b == &c; };
  for (const PairEntry& p : previousTriggerPairs_)
    if (touches(p)) EmitTrigger(kLeave, p);
  std::erase_if(previousTriggerPairs_, touches);
  std::erase_if(previousContactPairs_, touches);
}

namespace {

// Components that showed they do not override a callback are skipped from then on.
bool Receives(const Component& c, uint32_t bit) {
  return c.alive() && c.isActiveAndEnabled() && !(c.unusedCallbacks() & bit);
}

uint32_t TriggerBit(int kind) {
  if (kind == kEnter) return Component::kTriggerEnter;
  if (kind == kStay) return Component::kTriggerStay;
  return Component::kTriggerLeave;
}

}  // namespace

// Callbacks may enable, disable or destroy anything; lists are walked by index and copies.
void BulletPhysics::DeliverStepEvents() {
  for (std::size_t i = 0; i < contactEvents_.size(); ++i) {
    const ContactEvent e = contactEvents_[i];
    if (!e.receiver->alive()) continue;
    const auto& components = e.receiver->components();
    for (std::size_t k = 0; k < components.size(); ++k)
      if (Receives(*components[k], Component::kContact)) components[k]->OnContactBegin(e.collision);
  }
  contactEvents_.clear();
  for (std::size_t i = 0; i < triggerEvents_.size(); ++i) {
    const TriggerEvent e = triggerEvents_[i];
    if (!e.receiver->alive()) continue;
    const auto& components = e.receiver->components();
    for (std::size_t k = 0; k < components.size(); ++k) {
      Component& c = *components[k];
      if (!Receives(c, TriggerBit(e.kind))) continue;
      if (e.kind == kEnter) c.OnTriggerEnter(*e.other);
      if (e.kind == kStay) c.OnTriggerStay(*e.other);
      if (e.kind == kLeave) c.OnTriggerLeave(*e.other);
    }
  }
  triggerEvents_.clear();
}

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

bool BulletPhysics::VelocityOf(const Object& o, Vec3& velocity) const {
  const RigidBody* rb = o.GetComponent<RigidBody>();
  if (!rb) return false;
  velocity = rb->velocity();
  return true;
}

void BulletPhysics::SceneUnloading(Scene&) {
  ReleaseAll();
}

void BulletPhysics::ReleaseAll() {
  for (auto& j : joints_) {
    ReleaseJoint(*j);
    j->joint->setRecord(nullptr);
  }
  joints_.clear();
  for (auto& b : bodies_) {
    world_->removeRigidBody(b->body.get());
    b->component->setRecord(nullptr);
  }
  for (auto& c : colliders_) {
    if (c->object3d) world_->removeCollisionObject(c->object3d.get());
    c->collider->setRecord(nullptr);
  }
  bodies_.clear();
  colliders_.clear();
  contactPairs_.clear();
  previousContactPairs_.clear();
  triggerPairs_.clear();
  previousTriggerPairs_.clear();
  contactEvents_.clear();
  triggerEvents_.clear();
}

}  // namespace bg
