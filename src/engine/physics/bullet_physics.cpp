// The world: Bullet's objects in creation order, the order of one step, teardown. Bodies,
// colliders, joints, materials, contacts and queries live in files of their own.
#include "engine/physics/bullet_physics.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/engine_internals.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/joint_drive_constraint.h"
#include "engine/physics/object_pose.h"
#include "engine/physics/pair_filter.h"
#include "engine/physics/physics_record_access.h"
#include "engine/physics/physics_transform_access.h"
#include "platform/device.h"

namespace bg {

using detail::ChainRevision;

namespace {

// Bullet calls this for contacts with a static object flagged for it (height fields); the
// concave side is always the second object there. Correcting the normal alone is not enough for a
// sphere: its contact point stays where the edge touched it, ahead of its lowest point, and a
// rolling wheel's surface moves into the ground there, so the solver kicks it up at every edge.
bool AdjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* other, int, int,
                         const btCollisionObjectWrapper* concave, int part, int index) {
  btAdjustInternalEdgeContacts(cp, concave, other, part, index);
  if (other->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return true;
  const auto* sphere = static_cast<const btSphereShape*>(other->getCollisionShape());
  const btVector3& n = cp.m_normalWorldOnB;
  const btVector3 centre = other->getWorldTransform().getOrigin();
  const btScalar height = (centre - cp.m_positionWorldOnB).dot(n);
  cp.m_positionWorldOnB = centre - n * height;
  cp.m_positionWorldOnA = centre - n * sphere->getRadius();
  cp.m_distance1 = height - sphere->getRadius();
  cp.m_localPointA = other->getWorldTransform().invXform(cp.m_positionWorldOnA);
  cp.m_localPointB = concave->getWorldTransform().invXform(cp.m_positionWorldOnB);
  return true;
}

}  // namespace

// ---- construction ----

BulletPhysics::BulletPhysics() {
  gContactAddedCallback = &AdjustInternalEdges;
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
  filter_ = std::make_unique<PairFilter>(*this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<BulletWorld::Solver>(*this);
  world_ = std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                         configuration_.get(), *this);
  world_->setGravity(ToBt(gravity_));
  // Bullet would recompute every bound each step, static geometry's too, which also keeps the
  // statics in the broadphase's changing tree. Only awake bodies (kinematic ones never sleep)
  // and triggers are refreshed; whatever moves a static collider or a sleeping body refreshes
  // its bound where it moves it.
  world_->setForceUpdateAllAabbs(false);
  btContactSolverInfo& info = world_->getSolverInfo();
  info.m_numIterations = defaultIterations_;
  emptyShape_ = std::make_unique<btEmptyShape>();
  fixedBody_ = std::make_unique<btRigidBody>(0, nullptr, emptyShape_.get());
  // Steady steps must not allocate: give the event lists room up front.
  contactPairs_.reserve(256);
  previousContactPairs_.reserve(256);
  restingPairs_.reserve(256);
  triggerPairs_.reserve(64);
  previousTriggerPairs_.reserve(64);
  contactEvents_.reserve(64);
  triggerEvents_.reserve(64);
  touched_.reserve(64);
  fullSlots_.reserve(64);
  solvedBodies_.reserve(64);
  solvedManifolds_.reserve(256);
  renderPoses_.reserve(64);
  queryStack_.reserve(btDbvt::SIMPLE_STACKSIZE);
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
  FlushRebuilds();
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

void BulletPhysics::Report(const Object& o, std::string_view what) const {
  std::string line = "physics: '" + o.path() + "': ";
  line += what;
  if (Device* device = o.engine().services().device) {
    device->Log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void BulletPhysics::ReportOnce(detail::BodyRecord& b, detail::BodyProblem problem,
                               std::string_view what) {
  if (b.reported & problem) return;
  b.reported |= problem;
  std::string line(what);
  line += " (reported once per body)";
  Report(*b.object, line);
}

// ---- stepping ----

void BulletPhysics::Simulate(float dt) {
  if (dt <= 0) return;
  FlushRebuilds();
  deferRebuilds_ = false;  // the step's own edits take effect before it runs
  lastDt_ = dt;
  RefreshSlots();
  const int iterations = SweepBodies(dt);
  SweepColliders();
  // After the game's moves and shape edits: new joints take their rest pose from them.
  BuildPendingJoints();
  for (auto& j : joints_)
    if (j->constraint) SyncJoint(*j, dt);
  world_->getSolverInfo().m_numIterations = iterations;
  ApplyAccumulatedForces();
  solvedBodies_.clear();
  solvedManifolds_.clear();
  world_->stepSimulation(dt, 0, dt);
  aabbsStale_ = true;
  WritePoses();
  CollectEvents();
  deferRebuilds_ = true;
}

// Bullet integrates at most pi/4 of rotation per step; faster spins are integrated exactly
// here, and each body's own angular speed limit applies.
void BulletPhysics::BeforeIntegrate(btScalar dt) {
  for (detail::BodyRecord* b : solvedBodies_) {
    if (!b->body->isActive() || b->kinematic) continue;
    btRigidBody& body = *b->body;
    btVector3 w = body.getAngularVelocity();
    const btScalar speed = w.length();
    const float limit = b->component->maxAngularVelocity;
    if (std::isfinite(limit) && speed > limit && speed > 0) {
      w *= std::max(limit, 0.0f) / speed;
      body.setAngularVelocity(w);
    }
    b->fastSpin = w.length() * dt > btScalar(0.25) * SIMD_PI * btScalar(0.99);
    if (b->fastSpin) b->spinStart = body.getWorldTransform().getRotation();
    anyFastSpin_ = anyFastSpin_ || b->fastSpin;
  }
}

void BulletPhysics::AfterIntegrate(btScalar dt) {
  for (std::size_t i = 0; anyFastSpin_ && i < solvedBodies_.size(); ++i) {
    detail::BodyRecord* b = solvedBodies_[i];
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
  anyFastSpin_ = false;
  for (auto& j : joints_)
    if (j->constraint && j->joint->projectionMode == JointProjectionMode::PositionAndRotation)
      Project(*j);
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
  pendingRebuilds_.clear();
  bodyOf_.clear();
  for (auto& j : joints_) {
    ReleaseJoint(*j);
    PhysicsRecordAccess::SetRecord(*j->joint, nullptr);
  }
  joints_.clear();
  for (auto& b : bodies_) {
    world_->removeRigidBody(b->body.get());
    PhysicsRecordAccess::SetRecord(*b->component, nullptr);
  }
  for (auto& c : colliders_) {
    if (c->object3d) world_->removeCollisionObject(c->object3d.get());
    PhysicsRecordAccess::SetRecord(*c->collider, nullptr);
  }
  bodies_.clear();
  colliders_.clear();
  bodySlots_.clear();
  colliderSlots_.clear();
  renderPoses_.clear();
  touched_.clear();
  fullSlots_.clear();
  solvedBodies_.clear();
  solvedManifolds_.clear();
  slotsStale_ = true;
  contactPairs_.clear();
  previousContactPairs_.clear();
  restingPairs_.clear();
  triggerPairs_.clear();
  previousTriggerPairs_.clear();
  contactEvents_.clear();
  triggerEvents_.clear();
}

}  // namespace bg
