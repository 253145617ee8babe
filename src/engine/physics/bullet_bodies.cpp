// Rigid bodies: registration, compound shape and mass properties, settings pushed to Bullet,
// teleports by game code, accumulated forces, and the poses written back after a step.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_physics.h"
#include "engine/physics/object_pose.h"
#include "engine/physics/physics_record_access.h"
#include "engine/physics/physics_transform_access.h"

namespace bg {

using detail::BodyRecord;
using detail::ChainRevision;
using detail::ColliderRecord;
using detail::PoseOf;
using detail::RecordKind;

namespace {

int DepthOf(const Object& o) {
  int depth = 0;
  for (const Object* p = o.parent(); p; p = p->parent())
    ++depth;
  return depth;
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

// Bullet scales velocity by (1 - b)^dt per step; a drag d should take away d * dt of it.
btScalar BulletDamping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  const float keep = 1.0f - drag * dt;
  if (keep <= 0) return 1;
  return btScalar(1.0f - std::pow(keep, 1.0f / dt));
}

}  // namespace

btTransform BodyRecord::ObjectPose() const {
  btTransform t = body->getWorldTransform();
  t.setOrigin(t.getOrigin() - t.getBasis() * ToBt(centerOfMass));
  return t;
}

// ---- registration ----

void BulletPhysics::Add(RigidBody& component) {
  if (PhysicsRecordAccess::RecordOf(component)) return;
  FlushRebuilds();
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
  b.body->setUserIndex2(b.activeBeforeStep);
  b.compound = std::make_unique<btCompoundShape>(false);
  PhysicsRecordAccess::AdoptSceneCenterOfMass(component);
  b.centerOfMass = PhysicsRecordAccess::StoredCenterOfMass(component);
  b.truePosition = b.previousPosition = b.object->position();
  b.trueRotation = b.previousRotation = b.object->rotation();
  b.chainRevision = ChainRevision(b.object);
  PhysicsRecordAccess::SetRecord(component, &b);
  bodyOf_.try_emplace(b.object, &b);
  auto at = std::upper_bound(bodies_.begin(), bodies_.end(), b.depth,
                             [](int d, const auto& other) { return d < other->depth; });
  bodies_.insert(at, std::move(rec));
  slotsStale_ = true;
  ApplySettings(b, lastDt_);
  RehomeCollidersBelow(*b.object);
  RequestRebuild(b);
  FlushRebuilds();
  b.body->setLinearVelocity(ToBt(PhysicsRecordAccess::StoredVelocity(component)));
  b.body->setAngularVelocity(ToBt(PhysicsRecordAccess::StoredAngularVelocity(component)));
}

void BulletPhysics::Remove(RigidBody& component) {
  BodyRecord* b = PhysicsRecordAccess::RecordOf(component);
  if (!b) return;
  PhysicsRecordAccess::StoredVelocity(component) = ToVec3(b->body->getLinearVelocity());
  PhysicsRecordAccess::StoredAngularVelocity(component) = ToVec3(b->body->getAngularVelocity());
  DropJointsOf(*b);
  EraseBody(*b);
}

void BulletPhysics::EraseBody(BodyRecord& b) {
  FlushRebuilds();
  world_->removeRigidBody(b.body.get());
  PhysicsRecordAccess::SetRecord(*b.component, nullptr);
  ForgetBodyOf(b);
  auto it =
      std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& p) { return p.get() == &b; });
  std::unique_ptr<BodyRecord> doomed = std::move(*it);
  bodies_.erase(it);
  slotsStale_ = true;
  std::erase_if(renderPoses_, [&](const RenderPose& r) { return r.object == doomed->object; });
  std::erase(touched_, doomed.get());
  // Its colliders now belong to a body further up, or become static geometry, in creation order.
  std::vector<ColliderRecord*> orphans = doomed->colliders;
  orphans.insert(orphans.end(), doomed->triggers.begin(), doomed->triggers.end());
  std::sort(orphans.begin(), orphans.end(),
            [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
  for (ColliderRecord* c : orphans)
    c->body = nullptr;
  doomed->colliders.clear();
  doomed->triggers.clear();
  for (ColliderRecord* c : orphans)
    if (!c->object3d) CreateStaticObject(*c);
  RehomeColliders(orphans);
}

// The first other registered body on the object takes over its place in the lookup.
void BulletPhysics::ForgetBodyOf(const BodyRecord& b) {
  auto it = bodyOf_.find(b.object);
  if (it == bodyOf_.end() || it->second != &b) return;
  bodyOf_.erase(it);
  for (Component* comp : b.object->components()) {
    auto* rb = dynamic_cast<RigidBody*>(comp);
    BodyRecord* other = rb ? PhysicsRecordAccess::RecordOf(*rb) : nullptr;
    if (other && other != &b && rb->alive()) {
      bodyOf_.emplace(b.object, other);
      return;
    }
  }
}

// ---- body shape and mass ----

// Outside a step, rebuilds wait until something reads the body or another object enters or
// leaves the world, so colliders added one by one rebuild their body once. Bodies are rebuilt
// in the order of their last request, the order in which they would have been rebuilt at once.
void BulletPhysics::RequestRebuild(BodyRecord& b) {
  if (!deferRebuilds_) {
    RebuildBody(b);
    return;
  }
  b.rebuildRequest = ++rebuildRequests_;
  pendingRebuilds_.push_back({&b, b.rebuildRequest});
}

void BulletPhysics::FlushRebuilds() {
  for (std::size_t i = 0; i < pendingRebuilds_.size(); ++i) {
    auto [body, request] = pendingRebuilds_[i];
    if (body->rebuildRequest == request) RebuildBody(*body);
  }
  pendingRebuilds_.clear();
}

// ---- body shape and mass ----

void BulletPhysics::RebuildBody(BodyRecord& b) {
  b.rebuildRequest = 0;
  // A sleeping body with a new shape must find its contacts again.
  const bool wasAsleep = b.body->isInWorld() && !b.body->isActive();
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
  const bool custom = PhysicsRecordAccess::HasCustomCenterOfMass(*b.component);
  b.centerOfMass = custom ? PhysicsRecordAccess::StoredCenterOfMass(*b.component)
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
  if (wasAsleep) {
    b.body->activate(true);
    Woken(b);
  }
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
  FlushRebuilds();
  Touch(b);
  const bool custom = PhysicsRecordAccess::HasCustomCenterOfMass(*b.component);
  if (!custom) {
    RebuildBody(b);
    return;
  }
  const Vec3 wanted = PhysicsRecordAccess::StoredCenterOfMass(*b.component);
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

// Game code wrote the object's transform (or an ancestor's): the body jumps there.
void BulletPhysics::SyncTeleport(BodyRecord& b) {
  const uint64_t revision = ChainRevision(b.object);
  if (revision == b.chainRevision) return;
  b.chainRevision = revision;
  const Vec3 p = b.object->position();
  const Quat q = b.object->rotation();
  if (!Finite(p) || !Finite(q)) {
    ReportOnce(b, detail::kNonFiniteTransform,
               "transform set to a non-finite value; the body stays where it was");
    PhysicsTransformAccess::SetWorldPose(*b.object, b.truePosition, b.trueRotation);
    return;
  }
  b.truePosition = b.previousPosition = p;
  b.trueRotation = b.previousRotation = q;
  const btTransform t = ToBt(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(b.centerOfMass));
  b.body->setWorldTransform(t);
  // Kinematic bodies keep their old interpolation pose so Bullet derives their velocity.
  if (!b.kinematic) b.body->setInterpolationWorldTransform(t);
  b.body->activate(true);
  world_->updateSingleAabb(b.body.get());
  for (ColliderRecord* c : b.triggers)
    c->chainRevision = 0;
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
    ReportOnce(b, detail::kNonFiniteForce, "non-finite force or torque ignored");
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
  b.activeBeforeStep = body.isActive();
  // Also on Bullet's object, where the contact pass reads it without visiting the record.
  body.setUserIndex2(b.activeBeforeStep);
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
  ReportOnce(b, detail::kBlewUp, "simulation became non-finite; body put back at rest");
  const btTransform t = ToBt(b.truePosition, b.trueRotation) *
                        btTransform(btQuaternion::getIdentity(), ToBt(b.centerOfMass));
  b.body->setCenterOfMassTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->clearForces();
}

void BulletPhysics::WritePose(BodyRecord& b) {
  if (b.kinematic) return;
  b.previousPosition = b.truePosition;
  b.previousRotation = b.trueRotation;
  if (!b.body->isActive()) return;
  if (!SimulationFinite(*b.body)) RecoverFromBlowUp(b);
  const btTransform t = b.ObjectPose();
  b.truePosition = ToVec3(t.getOrigin());
  b.trueRotation = ToQuat(t.getRotation());
  PhysicsTransformAccess::SetWorldPose(*b.object, b.truePosition, b.trueRotation);
}

// The poses drawn this frame, between the last two steps by the frame's leftover fraction of a
// step (or guessed ahead of the last one). Objects keep the simulated pose: game code and traces
// never see these.
void BulletPhysics::AfterPhysicsSteps(float alpha) {
  RefreshSlots();
  renderPoses_.clear();
  const std::size_t n = bodySlots_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 8 < n) __builtin_prefetch(bodySlots_[i + 8].body);
    if (!bodySlots_[i].body->isActive()) continue;
    const BodyRecord& b = *bodySlots_[i].record;
    const RigidBodyInterpolation mode = b.component->interpolation;
    if (mode == RigidBodyInterpolation::None || b.kinematic) continue;
    const uint64_t revision = ChainRevision(b.object);
    if (revision != b.chainRevision) continue;  // the game moved it since the step
    RenderPose& r = renderPoses_.emplace_back();
    r.object = b.object;
    r.chainRevision = revision;
    if (mode == RigidBodyInterpolation::Interpolate) {
      r.position = Lerp(b.previousPosition, b.truePosition, alpha);
      r.rotation = Nlerp(b.previousRotation, b.trueRotation, alpha);
      continue;
    }
    const float ahead = alpha * lastDt_;
    const btVector3 w = b.body->getAngularVelocity();
    const btScalar angle = w.length() * ahead;
    const btQuaternion turn =
        angle > 1e-6f ? btQuaternion(w.normalized(), angle) : btQuaternion::getIdentity();
    r.position = b.truePosition + ToVec3(b.body->getLinearVelocity()) * ahead;
    r.rotation = ToQuat(turn * ToBt(b.trueRotation));
  }
  std::sort(renderPoses_.begin(), renderPoses_.end(),
            [](const RenderPose& x, const RenderPose& y) { return x.object < y.object; });
}

bool BulletPhysics::RenderPoseOf(const Object& o, Vec3& position, Quat& rotation) const {
  auto it = std::lower_bound(renderPoses_.begin(), renderPoses_.end(), &o,
                             [](const RenderPose& r, const Object* x) { return r.object < x; });
  if (it == renderPoses_.end() || it->object != &o) return false;
  // Moved by the game after the poses were taken: it is drawn where it was put.
  if (ChainRevision(&o) != it->chainRevision) return false;
  position = it->position;
  rotation = it->rotation;
  return true;
}

}  // namespace bg
