// Rigid-body physics: bodies, colliders, materials, configurable joints, ray casts, contact and
// trigger events. Units are SI (metres, kilograms, seconds); angles at this interface are degrees
// unless a field says otherwise.
//
// Components register with the physics service (engine().physics()) while they are enabled.
// Fields are plain members so scene files can set them; the physics service reads them before
// every step, so writing a field from game code takes effect in the next step.
//
// Stepping: one simulation step per engine physics step. Forces and torques added during a step
// (or between steps) act in the simulation of that step (or the next) only; impulses and velocity
// changes are applied when that simulation starts, so a velocity read right after adding one
// still shows the old value.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/height_field.h"

namespace bg {

class RigidBody;
class Collider;
class ConfigurableJoint;
class Physics;
class PhysicsRecordAccess;

namespace detail {
struct BodyRecord;
struct ColliderRecord;
struct JointRecord;
}  // namespace detail

enum class ForceMode : int {
  Force,           // continuous, scaled by mass (or inertia); N or N*m
  Impulse,         // instantaneous momentum change; N*s
  VelocityChange,  // instantaneous, mass independent; m/s or rad/s
  Acceleration,    // continuous, mass independent; m/s^2 or rad/s^2
};
BG_ENUM_NAMES(ForceMode, Force, Impulse, VelocityChange, Acceleration);

// How two materials' values combine; of two different modes the later one here wins.
enum class CombineMode : int { Average, Minimum, Multiply, Maximum };
BG_ENUM_NAMES(CombineMode, Average, Minimum, Multiply, Maximum);

enum class RigidBodyInterpolation : int { None, Interpolate, Extrapolate };
BG_ENUM_NAMES(RigidBodyInterpolation, None, Interpolate, Extrapolate);

// Bits of RigidBody::constraints. Position and rotation axes are world axes.
enum RigidBodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Friction and bounce of a collider's surface.
class PhysicsMaterial : public Asset {
 public:
  float staticFriction = 0.6f;   // holds while the contact sticks; 0 = ice
  float dynamicFriction = 0.6f;  // acts while the contact slides
  float bounciness = 0.0f;       // 0 = no bounce, 1 = elastic
  CombineMode frictionCombine = CombineMode::Average;
  CombineMode bounceCombine = CombineMode::Average;

  static void Describe(Fields<PhysicsMaterial>& f);
};

struct ContactPoint {
  Vec3 point;        // world position
  Vec3 normal;       // world direction, pointing from the other collider towards this one
  float separation;  // negative while penetrating
};

// What a body learns when it starts touching another collider.
struct Collision {
  static constexpr int kMaxContacts = 4;
  Collider* collider = nullptr;      // the other collider
  RigidBody* rigidbody = nullptr;    // the other collider's body, null for static geometry
  Collider* thisCollider = nullptr;  // the collider of the receiving side
  Vec3 relativeVelocity;             // this body's velocity minus the other's, before impact
  ContactPoint contacts[kMaxContacts];
  int contactCount = 0;
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  RigidBody* rigidbody() const;

  static void Describe(Fields<RaycastHit>& f);
};

// ---- rigid body ----

class RigidBody : public Component {
 public:
  // Configuration, read by the physics service before each step.
  float mass = 1.0f;          // kg, > 0 (anything else is reported and taken as 1e-6)
  float drag = 0.0f;          // 1/s: velocity loses drag * dt of itself per step
  float angularDrag = 0.05f;  // 1/s, like drag for the angular velocity
  bool useGravity = true;
  bool isKinematic = false;  // moved by its transform only; pushes dynamic bodies
  // rad/s; INFINITY for unlimited. Bullet's own cap on rotation per step is lifted.
  float maxAngularVelocity = 7.0f;
  // The world solves contacts with the largest count any body asks for; joints use the larger of
  // their two bodies' counts. Counts are held to 1..255.
  int solverIterations = 6;
  int constraints = kFreezeNone;  // RigidBodyConstraints bits
  // Mass-normalised kinetic energy (J/kg) below which the body may fall asleep; 0 never sleeps.
  float sleepThreshold = 0.005f;
  // How the body is drawn between physics steps; its transform always holds the simulated pose.
  RigidBodyInterpolation interpolation = RigidBodyInterpolation::Interpolate;

  static void Describe(Fields<RigidBody>& f);

  // State, read from and written to the simulation at once.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // rad/s, world axes
  void setAngularVelocity(Vec3 w);
  // Velocity of the body's material point at a world position.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;
  // Position of the body's origin (its object's position) in the simulation.
  Vec3 position() const;
  Quat rotation() const;

  // Centre of mass in the body's local coordinates; computed from the colliders until set. The
  // scene field "centerOfMass" sets it too when it is not (0, 0, 0).
  Vec3 centerOfMass() const;
  void setCenterOfMass(Vec3 local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;
  // Diagonal inertia about the centre of mass, body axes, kg*m^2.
  Vec3 inertiaTensor() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsRecordAccess;
  detail::BodyRecord* record_ = nullptr;
  // Kept while the body is outside a world, applied when it enters one.
  Vec3 velocity_, angularVelocity_;
  Vec3 centerOfMass_;
  bool customCenterOfMass_ = false;
};

// ---- colliders ----

class Collider : public Component {
 public:
  bool isTrigger = false;
  PhysicsMaterial* material = nullptr;  // null: the default material (0.6, 0.6, 0, Average)
  Vec3 center;                          // local to the collider's object

  static void Describe(Fields<Collider>& f);

  // The body this collider moves with: on its object or the nearest one above it.
  RigidBody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsRecordAccess;
  detail::ColliderRecord* record_ = nullptr;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void Describe(Fields<SphereCollider>& f);
};

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::One();  // full extents, local units
  static void Describe(Fields<BoxCollider>& f);
};

class CapsuleCollider : public Collider {
 public:
  enum class Direction : int { X, Y, Z };
  float radius = 0.5f;
  float height = 2.0f;  // end to end, including the caps
  Direction direction = Direction::Y;
  static void Describe(Fields<CapsuleCollider>& f);
};
BG_ENUM_NAMES(CapsuleCollider::Direction, X, Y, Z);

// Static triangle geometry (ramps, terrain). Only on objects without a body above them.
class MeshCollider : public Collider {
 public:
  enum class Shape : int {
    Triangles,    // `vertices` and `indices` (three per triangle), local units
    Plane,        // size.x by size.z, centred, facing +y
    Ramp,         // wedge size.x wide and size.z long, centred, rising along +z from 0 to size.y
    Box,          // closed box of `size`
    HeightField,  // the surface of `heightField`
  };
  Shape shape = Shape::Triangles;
  Vec3 size = Vec3::One();
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  HeightField* heightField = nullptr;
  // Contacts on edges between two triangles take the surface's normal, so that a wheel rolls
  // over them without a knock (height fields always do). Real edges (a ramp's lip) stay sharp.
  bool smoothEdges = false;
  static void Describe(Fields<MeshCollider>& f);
  static bool Validate(const MeshCollider& m, std::string& where, std::string& error);
};
BG_ENUM_NAMES(MeshCollider::Shape, Triangles, Plane, Ramp, Box, HeightField);

// ---- configurable joint ----

enum class JointMotion : int { Locked, Limited, Free };
BG_ENUM_NAMES(JointMotion, Locked, Limited, Free);
enum class RotationDriveMode : int { XYAndZ, Slerp };
BG_ENUM_NAMES(RotationDriveMode, XYAndZ, Slerp);
enum class JointProjectionMode : int { None, PositionAndRotation };
BG_ENUM_NAMES(JointProjectionMode, None, PositionAndRotation);

// A spring-damper that pulls towards a target: force = spring * (target - x) + damper *
// (targetVelocity - v), at most maximumForce. Solved implicitly, so stiff values stay stable.
struct JointDrive {
  float positionSpring = 0;
  float positionDamper = 0;
  float maximumForce = INFINITY;
  static void Describe(Fields<JointDrive>& f);
};

struct SoftJointLimit {
  float limit = 0;            // metres for the linear limit, degrees for angular limits
  float bounciness = 0;       // 0..1
  float contactDistance = 0;  // kept for scene data; Bullet starts limits at the limit itself
  static void Describe(Fields<SoftJointLimit>& f);
};

// Makes a limit soft: 0 spring means hard.
struct SoftJointLimitSpring {
  float spring = 0;
  float damper = 0;
  static void Describe(Fields<SoftJointLimitSpring>& f);
};

// Joins this object's body to `connectedBody` (or to the world). The joint frame has `axis` as
// its x and `secondaryAxis` (made orthogonal) as its y, in this body's local coordinates (world
// coordinates when configuredInWorldSpace). The relative pose when the joint is created is its
// rest pose: targets are relative to it.
class ConfigurableJoint : public Component {
 public:
  RigidBody* connectedBody = nullptr;
  Vec3 anchor;  // local to this object
  Vec3 axis = Vec3::Right();
  Vec3 secondaryAxis = Vec3::Up();
  bool autoConfigureConnectedAnchor = true;
  Vec3 connectedAnchor;  // local to the connected body (world when none)

  JointMotion xMotion = JointMotion::Free, yMotion = JointMotion::Free, zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free, angularYMotion = JointMotion::Free,
              angularZMotion = JointMotion::Free;

  SoftJointLimit linearLimit;
  SoftJointLimitSpring linearLimitSpring;
  SoftJointLimit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;
  SoftJointLimitSpring angularXLimitSpring, angularYZLimitSpring;

  Vec3 targetPosition, targetVelocity;
  JointDrive xDrive, yDrive, zDrive;

  // Without swapBodies the drives turn this body's frame, relative to the connected one, to the
  // inverse of targetRotation; with swapBodies to targetRotation itself.
  Quat targetRotation;
  Vec3 targetAngularVelocity;  // rad/s, joint axes
  RotationDriveMode rotationDriveMode = RotationDriveMode::XYAndZ;
  JointDrive angularXDrive, angularYZDrive, slerpDrive;

  JointProjectionMode projectionMode = JointProjectionMode::None;
  float projectionDistance = 0.1f;  // metres of error beyond which the body is moved back
  float projectionAngle = 180.0f;   // degrees, likewise

  bool configuredInWorldSpace = false;
  bool swapBodies = false;
  bool enablePreprocessing = true;
  bool enableCollision = false;

  static void Describe(Fields<ConfigurableJoint>& f);
  // Scene data may not connect a joint to its own body.
  static bool Validate(const ConfigurableJoint& joint, std::string& where, std::string& error);

  // Writing a field takes effect in the next step when its value changes. These also re-anchor
  // the joint: the relative pose of the two bodies now becomes its rest pose, even when the
  // value written is the one it had (steering code relies on that).
  void setAxis(Vec3 primary);
  void setSecondaryAxis(Vec3 secondary);
  void Reconfigure();
  // At the next step the joint's frame on the connected body turns so that the bodies' relative
  // orientation then (after the step's teleports) becomes the rest orientation. Unlike
  // Reconfigure, the anchors stay: a sliding axis keeps its travel and its limits. For steering
  // a wheel whose orientation game code writes each step.
  void ReanchorRotation();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsRecordAccess;
  detail::JointRecord* record_ = nullptr;
};

// ---- layer collisions ----

// Two layers whose colliders pass through each other.
struct LayerPair {
  int a = 0, b = 0;  // 0..31
  static void Describe(Fields<LayerPair>& f);
};

// Makes pairs of layers pass through each other for as long as the physics service lives, from
// the moment this component is created (a ragdoll that must not tangle with its own bicycle).
class IgnoreLayerCollisions : public Component {
 public:
  std::vector<LayerPair> pairs;
  static void Describe(Fields<IgnoreLayerCollisions>& f);
  void OnCreate() override;
};

// ---- the service ----

class Physics {
 public:
  // Layer 2 ("Ignore Raycast") is left out of the default ray mask.
  static constexpr uint32_t kIgnoreRaycastLayer = 2;
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

  virtual ~Physics() = default;

  // The pose a rigid body on `o` is drawn at this frame, when it differs from its transform.
  virtual bool RenderPoseOf(const Object& /*o*/, Vec3& /*position*/, Quat& /*rotation*/) const {
    return false;
  }

  // Closest hit of a ray against colliders on layers in `layerMask` (triggers are not hit).
  // `direction` need not be unit length.
  virtual bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                       RaycastHit& hit) = 0;
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = INFINITY) {
    return Raycast(origin, direction, maxDistance, defaultRaycastLayers(), hit);
  }

  // Shape casts: the closest collider that a sphere (or a capsule with the end-cap centres point1
  // and point2) meets when it moves from where it is along `direction` (any length) by up to
  // `maxDistance`. Layers and triggers are filtered as for Raycast. The hit's distance is how
  // far the shape moved (it stops within 0.1 mm of the surface), its point lies on the surface
  // touched and its normal points out of that surface towards the shape.
  // A collider the shape already touches or overlaps where it starts is hit at distance 0 when
  // `direction` leads into it (against the surface normal there); moving away from it or along
  // it, the cast ignores it and goes on, so a body resting on the ground can still cast sideways.
  // Radii below 1 cm are cast as 1 cm (Raycast is there for rays); a negative or non-finite
  // input hits nothing.
  virtual bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                          uint32_t layerMask, RaycastHit& hit) = 0;
  virtual bool CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                           float maxDistance, uint32_t layerMask, RaycastHit& hit) = 0;
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                  float maxDistance = INFINITY) {
    return SphereCast(origin, radius, direction, maxDistance, defaultRaycastLayers(), hit);
  }
  bool CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                   float maxDistance = INFINITY) {
    return CapsuleCast(point1, point2, radius, direction, maxDistance, defaultRaycastLayers(), hit);
  }

  // Overlap tests: replace `out` with the colliders (triggers left out, layers filtered as for
  // Raycast) that touch or overlap the shape, each once, in the order they were added to the
  // world. Return how many. Nothing is allocated while `out` has room.
  virtual int OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                            std::vector<Collider*>& out) = 0;
  virtual int OverlapCapsule(Vec3 point1, Vec3 point2, float radius, uint32_t layerMask,
                             std::vector<Collider*>& out) = 0;
  // halfExtents along the box's own axes, turned by `orientation`.
  virtual int OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, uint32_t layerMask,
                         std::vector<Collider*>& out) = 0;

  virtual Vec3 gravity() const = 0;
  virtual void setGravity(Vec3 g) = 0;
  virtual uint32_t defaultRaycastLayers() const = 0;
  virtual void setDefaultRaycastLayers(uint32_t mask) = 0;
  virtual int defaultSolverIterations() const = 0;
  virtual void setDefaultSolverIterations(int n) = 0;
  // Colliders on layers a and b pass through each other (ray casts are unaffected).
  virtual void IgnoreLayerCollision(int a, int b, bool ignore = true) = 0;

  // Called by the components while they are enabled.
  virtual void Add(RigidBody& body) = 0;
  virtual void Remove(RigidBody& body) = 0;
  virtual void Add(Collider& collider) = 0;
  virtual void Remove(Collider& collider) = 0;
  virtual void Add(ConfigurableJoint& joint) = 0;
  virtual void Remove(ConfigurableJoint& joint) = 0;
};

void RegisterPhysicsTypes(ComponentRegistry& components, AssetRegistry& assets);

// The world transform `o` is drawn with this frame: rigid bodies between their last two physics
// steps, and what hangs below them with them. For the renderer and for cameras that follow
// bodies; game logic reads the transform itself.
inline Object::WorldTransform RenderTransformOf(const Object& o) {
  const Physics* physics = o.engine().services().physics;
  Vec3 position;
  Quat rotation;
  if (physics && physics->RenderPoseOf(o, position, rotation))
    return {position, rotation, o.lossyScale()};
  if (!o.parent()) return {o.localPosition(), o.localRotation(), o.localScale()};
  const Object::WorldTransform up = RenderTransformOf(*o.parent());
  return {up.position + up.rotation * Scale(up.scale, o.localPosition()),
          up.rotation * o.localRotation(), Scale(up.scale, o.localScale())};
}

}  // namespace bg
