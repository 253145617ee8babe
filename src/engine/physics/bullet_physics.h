// The physics service on Bullet. One instance owns the Bullet world and everything it made for
// the registered components; the application creates it, sets it as engine.services().physics
// and adds it as an engine hook.
#pragma once

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/engine_hook.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/pair_filter.h"
#include "engine/physics/physics_records.h"
#include "platform/physics.h"

namespace bg {

class BulletPhysics final : public Physics, public EngineHook, public BulletWorld::StepListener {
 public:
  BulletPhysics();
  // Also installs itself as `engine`'s physics service and hook, and leaves both when destroyed.
  explicit BulletPhysics(Engine& engine);
  ~BulletPhysics() override;
  BulletPhysics(const BulletPhysics&) = delete;
  BulletPhysics& operator=(const BulletPhysics&) = delete;

  // Physics
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
               RaycastHit& hit) override;
  using Physics::Raycast;
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, uint32_t layerMask,
                  RaycastHit& hit) override;
  bool CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, float maxDistance,
                   uint32_t layerMask, RaycastHit& hit) override;
  using Physics::CapsuleCast;
  using Physics::SphereCast;
  int OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                    std::vector<Collider*>& out) override;
  int OverlapCapsule(Vec3 point1, Vec3 point2, float radius, uint32_t layerMask,
                     std::vector<Collider*>& out) override;
  int OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, uint32_t layerMask,
                 std::vector<Collider*>& out) override;
  bool RenderPoseOf(const Object& o, Vec3& position, Quat& rotation) const override;
  Vec3 gravity() const override;
  void setGravity(Vec3 g) override;
  uint32_t defaultRaycastLayers() const override { return rayLayers_; }
  void setDefaultRaycastLayers(uint32_t mask) override { rayLayers_ = mask; }
  int defaultSolverIterations() const override { return defaultIterations_; }
  void setDefaultSolverIterations(int n) override {
    defaultIterations_ = detail::ClampSolverIterations(n);
  }
  void IgnoreLayerCollision(int a, int b, bool ignore = true) override;
  void Add(RigidBody& body) override;
  void Remove(RigidBody& body) override;
  void Add(Collider& collider) override;
  void Remove(Collider& collider) override;
  void Add(ConfigurableJoint& joint) override;
  void Remove(ConfigurableJoint& joint) override;

  // EngineHook
  void Simulate(float dt) override;
  void DeliverStepEvents() override;
  void AfterPhysicsSteps(float alpha) override;
  void SceneUnloading(Scene& scene) override;
  bool VelocityOf(const Object& o, Vec3& velocity) const;

  // Engine side, for the components' own methods.
  void CenterOfMassChanged(detail::BodyRecord& body);
  // Carries out the body rebuilds that set-up deferred; any read of a body's shape, centre of
  // mass or inertia comes after this.
  void FlushRebuilds();
  // One line to the developer log (stderr without a device) naming the object.
  void Report(const Object& o, std::string_view what) const;
  // Report() the first time this body has this problem; later times stay silent.
  void ReportOnce(detail::BodyRecord& body, detail::BodyProblem problem, std::string_view what);
  void JointNeedsReconfigure(ConfigurableJoint& joint);
  // Game code acted on this body between steps (a force, a velocity, sleep or wake): the next
  // step visits it in full even if it rests.
  void Touch(detail::BodyRecord& body);
  void Woken(detail::BodyRecord& body);
  bool CollidesLayers(int a, int b) const { return (layerMatrix_[a & 31] >> (b & 31)) & 1u; }
  btDiscreteDynamicsWorld& world() { return *world_; }
  int worldSolverIterations() const;

  // BulletWorld::StepListener: called from inside Bullet's step.
  void BeforeSolve(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                   int count) override;
  void BeforeIntegrate(btScalar dt) override;
  void AfterIntegrate(btScalar dt) override;

 private:
  // One contact (or trigger overlap) between two colliders in one step.
  struct PairEntry {
    detail::ColliderRecord* a = nullptr;  // lower id
    detail::ColliderRecord* b = nullptr;
    // Copied here so that sorting and the resting test of a settled pile's thousands of pairs
    // need not visit the records.
    uint64_t aId = 0, bId = 0;
    const btCollisionObject* objectA = nullptr;  // Bullet's object of each side
    const btCollisionObject* objectB = nullptr;
    bool aIsBody0 = true;
    ContactPoint points[Collision::kMaxContacts];
    int count = 0;
    bool operator<(const PairEntry& o) const { return aId != o.aId ? aId < o.aId : bId < o.bId; }
    bool SamePair(const PairEntry& o) const { return a == o.a && b == o.b; }
  };
  struct ContactEvent {
    Object* receiver;
    Collision collision;
  };
  struct TriggerEvent {
    Object* receiver;
    Collider* other;
    int kind;
  };
  class RayCallback;

  // Bodies (bullet_bodies.cpp).
  void EraseBody(detail::BodyRecord& body);
  void ForgetBodyOf(const detail::BodyRecord& body);
  void RequestRebuild(detail::BodyRecord& body);
  void RebuildBody(detail::BodyRecord& body);
  void UpdateMassProperties(detail::BodyRecord& body);
  btCollisionShape* ShapeFor(const detail::BodyRecord& body, btCompoundShape& compound) const;
  void ShiftCenterOfMass(detail::BodyRecord& body, Vec3 newCenter);
  void ApplySettings(detail::BodyRecord& body, float dt);
  void SyncTeleport(detail::BodyRecord& body);
  void ApplyAccumulated(detail::BodyRecord& body);
  void WritePose(detail::BodyRecord& body);
  void RecoverFromBlowUp(detail::BodyRecord& body);

  // Colliders (bullet_colliders.cpp).
  detail::BodyRecord* FindOwnerBody(const Object& object) const;
  void RehomeCollidersBelow(const Object& root);
  void RehomeColliders(const std::vector<detail::ColliderRecord*>& colliders);
  void MoveCollider(detail::ColliderRecord& c, detail::BodyRecord* body);
  void FlagEdgeContacts(detail::ColliderRecord& c);
  void PlaceStaticObject(detail::ColliderRecord& c);
  void CreateStaticObject(detail::ColliderRecord& c);
  void SyncColliders();
  void SyncCollider(detail::ColliderRecord& c);
  void FlipTrigger(detail::ColliderRecord& c);
  void WakeBodiesTouching(const btCollisionObject& o);
  void ReportBadCollider(const detail::ColliderRecord& c, const char* what);

  // Joints (bullet_joints.cpp).
  void DropJointsOf(detail::BodyRecord& body);
  void BuildPendingJoints();
  bool BuildJoint(detail::JointRecord& j);
  void ReleaseJoint(detail::JointRecord& j);
  void SyncLimits(detail::JointRecord& j, float dt);
  void SyncDrives(detail::JointRecord& j);
  void Reframe(detail::JointRecord& j);
  void ReanchorRotation(detail::JointRecord& j);
  void ApplyComFrames(detail::JointRecord& j);
  void SyncJoint(detail::JointRecord& j, float dt);
  void Project(detail::JointRecord& j);

  // Materials (bullet_materials.cpp).
  void ResolveMaterials(btPersistentManifold& m);

  // Contacts and triggers (bullet_contacts.cpp).
  detail::ColliderRecord* ColliderAt(const btCollisionObject* o, int childIndex) const;
  void CollectEvents();
  bool SolverSawEveryMovingPair() const;
  void KeepRestingPairs();
  void AddContactPair(const btPersistentManifold& m);
  void AddTriggerPair(const btPersistentManifold& m);
  void EmitContactBegin(const PairEntry& p);
  void EmitTrigger(int kind, const PairEntry& p);
  void QueueTrigger(int kind, Object* receiver, Collider* other);
  void ScrubPairs(const detail::ColliderRecord& c);

  // World (bullet_physics.cpp).
  void ReleaseAll();

  // Which bodies and colliders a step visits in full (bullet_slots.cpp).
  void RefreshSlots();
  int SweepBodies(float dt);  // returns the solver iterations the bodies ask for
  void SweepColliders();
  void ApplyAccumulatedForces();
  void WritePoses();

  // Queries (bullet_queries.cpp).
  void RefreshAabbs();
  bool Cast(const btConvexShape& shape, const btTransform& start, Vec3 direction, float maxDistance,
            uint32_t layerMask, RaycastHit& hit);
  int Overlap(const btConvexShape& shape, const btTransform& pose, uint32_t layerMask,
              std::vector<Collider*>& out);

  Engine* engine_ = nullptr;
  Vec3 gravity_{0, -9.81f, 0};
  uint32_t rayLayers_ = kDefaultRaycastLayers;
  int defaultIterations_ = 6;
  std::array<uint32_t, 32> layerMatrix_;
  uint64_t nextId_ = 1;
  float lastDt_ = 0.02f;
  bool aabbsStale_ = false;
  bool anyFastSpin_ = false;  // some body needs AfterIntegrate()'s exact spin
  bool deferRebuilds_ = true;
  uint64_t rebuildRequests_ = 0;

  // Bullet, in creation order; torn down in reverse.
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox_, boxSphere_;  // registered on dispatcher_
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<PairFilter> filter_;
  std::unique_ptr<BulletWorld::Solver> solver_;
  std::unique_ptr<BulletWorld> world_;
  std::unique_ptr<btEmptyShape> emptyShape_;
  std::unique_ptr<btRigidBody> fixedBody_;  // the world side of joints without a connected body

  std::vector<std::unique_ptr<detail::BodyRecord>> bodies_;  // by hierarchy depth
  std::vector<std::unique_ptr<detail::ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<detail::JointRecord>> joints_;
  std::unordered_map<const Object*, detail::BodyRecord*> bodyOf_;  // the body on each object
  std::vector<std::pair<detail::BodyRecord*, uint64_t>> pendingRebuilds_;  // with the request

  std::vector<PairEntry> contactPairs_, previousContactPairs_;  // of moving bodies
  std::vector<PairEntry> restingPairs_;  // both sides resting: the previous step's too
  bool restingSideWoke_ = true;          // a body among restingPairs_ may have woken
  std::vector<PairEntry> triggerPairs_, previousTriggerPairs_;
  std::vector<ContactEvent> contactEvents_;
  std::vector<TriggerEvent> triggerEvents_;
  btAlignedObjectArray<const btDbvtNode*> queryStack_;  // kept between overlap tests

  // Parallel to bodies_ and colliders_ while !slotsStale_.
  std::vector<detail::BodySlot> bodySlots_;
  std::vector<detail::ColliderSlot> colliderSlots_;
  std::vector<detail::BodyRecord*> touched_;
  // This step's bodies visited in full (slot indices, in slot order), and the bodies of the
  // islands Bullet solves: together they are every body that can have moved.
  std::vector<int> fullSlots_;
  bool fullSlotsSorted_ = true;
  bool bodiesSwept_ = false;  // between the sweep and applying the forces: see Woken()
  std::vector<detail::BodyRecord*> solvedBodies_;
  std::vector<const btPersistentManifold*> solvedManifolds_;  // with contact points
  int triggerColliders_ = 0;                                  // as of the last slot refresh
  bool stepHadKinematic_ = false;                             // among the bodies visited in full
  bool stepPutBodiesToSleep_ = false;  // a body awake before the step sleeps after it
  struct RenderPose {
    const Object* object;
    uint64_t chainRevision;
    Vec3 position;
    Quat rotation;
  };
  std::vector<RenderPose> renderPoses_;  // by object address
  bool slotsStale_ = true;
  float sweptDt_ = -1;  // the step length the slots' settings were pushed with
};

}  // namespace bg
