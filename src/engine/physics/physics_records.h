// What the Bullet layer keeps per registered component. Owned by BulletPhysics; the components
// hold a pointer while they are registered.
#pragma once

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics.h"

namespace bg {

class JointDriveConstraint;
class BulletPhysics;

namespace detail {

struct BodyRecord;

// Solver iterations handed to Bullet stay in this range whatever a body asks for: Bullet runs
// them all, so a huge count would hang the step.
inline constexpr int kMaxSolverIterations = 255;
inline int ClampSolverIterations(int n) {
  return n < 1 ? 1 : (n > kMaxSolverIterations ? kMaxSolverIterations : n);
}

// Problems with a body's values, each reported once per body: bad values tend to come back
// every step.
enum BodyProblem : uint32_t {
  kNonFiniteTransform = 1u << 0,
  kNonFiniteForce = 1u << 1,
  kNonFiniteVelocity = 1u << 2,
  kNonFiniteAngularVelocity = 1u << 3,
  kBlewUp = 1u << 4,
};

// Which kind of record a btCollisionObject's user pointer refers to.
enum class RecordKind : int { Body = 1, Collider = 2 };

enum class ColliderKind : int { Sphere, Box, Capsule, Mesh, Unknown };

// Values of a collider that change its Bullet shape.
struct ShapeKey {
  Vec3 center, dims, scale;
  int extra = 0;
  // Bitwise, like the body settings: a NaN value is not an edit at every step.
  bool operator==(const ShapeKey& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
static_assert(sizeof(ShapeKey) == 3 * sizeof(Vec3) + sizeof(int), "compared bitwise: no padding");

struct ColliderRecord {
  uint64_t id = 0;  // creation order; orders event delivery deterministically
  Collider* collider = nullptr;
  ColliderKind kind = ColliderKind::Unknown;
  Object* object = nullptr;
  BodyRecord* body = nullptr;  // the body it moves with; null for static geometry
  bool trigger = false;
  // Which triangle edges of a height field are internal, so that contacts there take the
  // surface's normal; declared before the shape that points at it.
  std::unique_ptr<btTriangleInfoMap> edges;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<btVector3> meshVertices;
  std::vector<int> meshIndices;
  // Own collision object for static geometry and for triggers.
  std::unique_ptr<btCollisionObject> object3d;
  int childIndex = -1;  // index in the body's compound
  btTransform inBody;   // collider frame (centre included) relative to the body object's pose
  ShapeKey key;
  uint64_t chainRevision = 0;  // relative to the body for body colliders
  uint64_t worldRevision = 0;
  float volume = 0;       // for the automatic centre of mass
  btVector3 unitInertia;  // diagonal inertia per kg about the shape's own centre
};

struct BodyRecord {
  uint64_t id = 0;
  BulletPhysics* owner = nullptr;
  RigidBody* component = nullptr;
  Object* object = nullptr;
  int depth = 0;  // hierarchy depth: parents get their poses written first
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRecord*> colliders;  // solid ones, in compound order
  std::vector<ColliderRecord*> triggers;
  Vec3 centerOfMass;  // in the object's frame (rotation, no scale)

  // Accumulated during a step, applied when the simulation runs.
  btVector3 force{0, 0, 0}, torque{0, 0, 0}, impulse{0, 0, 0}, torqueImpulse{0, 0, 0};
  // Mass-independent angular requests wait for the step's inertia.
  btVector3 angularAcceleration{0, 0, 0}, angularVelocityChange{0, 0, 0};

  // Settings last pushed to Bullet.
  float mass = -1, drag = -1, angularDrag = -1, sleepThreshold = -1, dampingDt = -1;
  int constraints = -1;
  bool kinematic = false, gravity = true, configured = false;

  // Pose bookkeeping: the chain revision after our last write, to tell game writes from ours.
  uint64_t chainRevision = 0;
  Vec3 truePosition, previousPosition;  // object poses after and before the last step
  Quat trueRotation, previousRotation;

  btVector3 preStepVelocity{0, 0, 0}, preStepAngularVelocity{0, 0, 0};
  bool activeBeforeStep = true;  // set just before Bullet's step, for contact bookkeeping
  btQuaternion spinStart;        // orientation before integration, for fast spinners
  bool fastSpin = false;
  uint32_t reported = 0;        // BodyProblem bits already in the log
  uint64_t rebuildRequest = 0;  // the latest deferred rebuild asked for; 0 when none waits
  int slot = -1;                // index in the layer's body slots while they are current
  bool touched = false;         // game calls since the last step (forces, velocities, sleep)

  btTransform ObjectPose() const;
};

struct JointRecord {
  ConfigurableJoint* joint = nullptr;
  BodyRecord* a = nullptr;         // the body on the joint's object
  BodyRecord* b = nullptr;         // connected body, null for the world
  RigidBody* connected = nullptr;  // the component b was made for
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  std::unique_ptr<JointDriveConstraint> drive;
  bool reconfigure = true;
  bool reanchorRotation = false;  // frameB's basis follows the current relative orientation
  // Frame inputs last used, to notice edits.
  Vec3 anchor, axis, secondaryAxis, connectedAnchor;
  Vec3 comA, comB;             // centres of mass the Bullet frames were made for
  btTransform frameA, frameB;  // joint frames relative to each body's object pose
  bool worldSpace = false, autoAnchor = true, swap = false;
  struct LimitKey {
    JointMotion motion[6];
    SoftJointLimit linear, lowX, highX, y, z;
    SoftJointLimitSpring linearSpring, xSpring, yzSpring;
    float dt;
  };
  LimitKey limits{};
  bool limitsValid = false;
};

// A body's settings as they lie in the component: RigidBody declares them one after another,
// from mass to interpolation, so that one compare of that block tells whether game code edited
// any of them. Bitwise: a NaN setting stays unchanged; padding bytes can at worst cost a
// needless full visit.
struct BodySettings {
  static constexpr std::size_t kBytes = 36;
  unsigned char bytes[kBytes] = {};

  static const unsigned char* BlockOf(const RigidBody& r) {
    return reinterpret_cast<const unsigned char*>(&r.mass);
  }
  // Whether every setting the layer pushes to Bullet lies in the block.
  static bool Covers(const RigidBody& r) {
    const unsigned char* begin = BlockOf(r);
    auto in = [begin](const auto& field) {
      const auto* p = reinterpret_cast<const unsigned char*>(&field);
      return p >= begin && p + sizeof field <= begin + kBytes;
    };
    return in(r.mass) && in(r.drag) && in(r.angularDrag) && in(r.useGravity) && in(r.isKinematic) &&
           in(r.maxAngularVelocity) && in(r.solverIterations) && in(r.constraints) &&
           in(r.sleepThreshold) && in(r.interpolation);
  }
  bool Matches(const RigidBody& r) const { return std::memcmp(bytes, BlockOf(r), kBytes) == 0; }
  void Take(const RigidBody& r) { std::memcpy(bytes, BlockOf(r), kBytes); }
};

// What a step needs to tell a resting body from one to simulate, in one array in body order:
// a settled pile is checked by streaming through it, not by visiting every record.
struct BodySlot {
  BodyRecord* record = nullptr;
  const RigidBody* component = nullptr;
  const Object* object = nullptr;
  const btRigidBody* body = nullptr;
  uint64_t chainRevision = 0;  // the record's, as of the last full visit
  uint64_t revisionNow = 0;    // the object's chain revision at this step's check
  BodySettings settings{};     // as pushed to Bullet at the last full visit
  bool full = true;            // visited in full this step
  bool visitNext = false;      // awake before this step: the next one settles its records
  bool touched = false;
  bool woke = false;     // asleep before this step, woken by Bullet during it
  bool resting = false;  // asleep through the last step, as the contact pass sees it
};

// The same for colliders, in creation order. Those of resting bodies and static geometry are
// checked here; the full per-collider sync runs only for edited ones and those of moving bodies.
struct ColliderSlot {
  ColliderRecord* record = nullptr;
  const Collider* component = nullptr;
  const Object* object = nullptr;
  int bodySlot = -1;  // -1: static geometry
  ColliderKind kind = ColliderKind::Unknown;
  bool trigger = false;
  ShapeKey key;
  uint64_t worldRevision = 0;
};

}  // namespace detail
}  // namespace bg
