#include "rider/ragdoll_joint_imitation.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "bicycle/bicycle_controller.h"
#include "rider/player_mode.h"
#include "rider/ragdoll_joint_config.h"

namespace bg {

namespace {
constexpr std::string_view kHips = "mixamorig:Hips";
constexpr std::string_view kAnimationToFollow = "AnimationToFollow";
constexpr std::string_view kRiderController = "CyclistAnimController";
// m. At 5 m (a length no limb could stretch) a limb flung against the ground as the rider is
// thrown outran the solver by up to 0.3 m for a few steps; 5 cm puts it back on its joint.
constexpr float kProjectionDistance = 0.05f;
constexpr float kProjectionAngle = 5;  // degrees
constexpr int kSolverIterations = 4;
// m. The rider's pose is taken whole, so a bicycle that comes down upside down throws a rider
// whose head and arms are already in the ground. Rays look for the ground beneath each collider
// from this far above the bicycle's origin, which lies above the ground whichever way up.
constexpr float kGroundSearch = 1.5f;
constexpr float kGroundClearance = 0.01f;

enum class Visit { ActiveOnly, IncludeInactive };

// `root` and its (active) descendants, depth first.
template <class F>
void ForEachUnder(Object& root, F&& f, Visit visit = Visit::ActiveOnly) {
  if (!root.alive() || (visit == Visit::ActiveOnly && !root.activeInHierarchy())) return;
  f(root);
  for (Object* child : root.children())
    ForEachUnder(*child, f, visit);
}

// Every object under `root` named `name`, visited in hierarchy order.
template <class F>
void ForEachNamed(Object* root, std::string_view name, F&& f, Visit visit = Visit::ActiveOnly) {
  if (!root) return;
  ForEachUnder(
      *root,
      [&](Object& o) {
        if (o.name() == name) f(o);
      },
      visit);
}

// The lowest point of `c`'s shape in the world (spheres and capsule caps round, boxes at a corner),
// and where across the ground it lies.
Vec3 LowestPointOf(const Collider& c) {
  const Object& o = c.object();
  const Vec3 s = o.lossyScale();
  if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    const float r = sphere->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return o.TransformPoint(c.center) - Vec3::Up() * r;
  }
  if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    Vec3 axis{};
    (capsule->direction == CapsuleCollider::Direction::X   ? axis.x
     : capsule->direction == CapsuleCollider::Direction::Y ? axis.y
                                                           : axis.z) = 1;
    const float half = std::max(capsule->height * 0.5f - capsule->radius, 0.0f);
    const Vec3 a = o.TransformPoint(c.center + axis * half);
    const Vec3 b = o.TransformPoint(c.center - axis * half);
    const float r = capsule->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return (a.y < b.y ? a : b) - Vec3::Up() * r;
  }
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    Vec3 lowest{0, INFINITY, 0};
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 half{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                      corner & 4 ? 0.5f : -0.5f};
      const Vec3 p = o.TransformPoint(c.center + Scale(half, box->size));
      if (p.y < lowest.y) lowest = p;
    }
    return lowest;
  }
  return o.TransformPoint(c.center);
}
}  // namespace

void RagdollJointImitation::Describe(Fields<RagdollJointImitation>& f) {
  using R = RagdollJointImitation;
  f("trackedLimbTag", &R::trackedLimbTag)("riderObject", &R::riderObject);
  f("animationToFollow", &R::animationToFollow)("bicycleController", &R::bicycleController);
  f("followHips", &R::followHips)("bodyPartMass", &R::bodyPartMass).Above(0);
  f("jointAngularDamping", &R::jointAngularDamping).Min(0)("Stiffness", &R::Stiffness).Min(0);
  f("launchVelocityMultiplier", &R::launchVelocityMultiplier)
      .Min(0)("allAnimTrans", &R::allAnimTrans);
  f("confJoints", &R::confJoints);
}

void RagdollJointImitation::OnCreate() {
  bicycleController = PlayerMode::BicycleIn(scene());
  riderObject = FindRider();
  animationToFollow = scene().FindWithTag(kAnimationToFollow);
  PlaceAtRider();
  CollectLimbsAndJoints();
  AssignJointTargets();
}

Object* RagdollJointImitation::FindRider() const {
  if (!bicycleController) return nullptr;
  Object* rider = nullptr;
  // By registered name, inactive objects included: the rider's controller is the rider body's.
  bicycleController->object().root()->GetComponentsInChildren<Component>(scratch_, true);
  for (Component* c : scratch_) {
    if (c->typeName() == kRiderController) {
      rider = &c->object();
      break;
    }
  }
  scratch_.clear();
  return rider;
}

void RagdollJointImitation::PlaceAtRider() {
  if (!bicycleController) return;
  const Object& bicycle = bicycleController->object();
  // Without a rider body the bicycle stands in for it.
  const Object& rider = riderObject ? *riderObject : bicycle;
  const Vec3 r = rider.position();
  object().SetPositionAndRotation({r.x, bicycle.position().y, r.z}, rider.rotation());
}

void RagdollJointImitation::CollectLimbsAndJoints() {
  followHips = animationToFollow ? animationToFollow->Find(kHips) : nullptr;
  allAnimTrans.clear();
  if (followHips) {
    ForEachUnder(*followHips, [&](Object& o) {
      if (o.tag() == trackedLimbTag) allAnimTrans.push_back(&o);
    });
  }
  confJoints.clear();
  const RigidBody* bicycleBody =
      bicycleController ? bicycleController->GetComponent<RigidBody>() : nullptr;
  const Vec3 launch = bicycleBody ? bicycleBody->velocity() * launchVelocityMultiplier : Vec3{};
  ForEachUnder(object(), [&](Object& o) {
    if (auto* body = o.GetComponent<RigidBody>()) PrepareBody(*body, launch);
    auto* joint = o.GetComponent<ConfigurableJoint>();
    if (!joint) return;
    confJoints.push_back(joint);
    joint->projectionMode = JointProjectionMode::PositionAndRotation;
    joint->projectionDistance = kProjectionDistance;
    joint->projectionAngle = kProjectionAngle;
    joint->enablePreprocessing = false;
  });
}

// Every body, the unjointed hips too, so that the whole ragdoll leaves with the bicycle's speed
// instead of the joints dragging a resting pelvis along.
void RagdollJointImitation::PrepareBody(RigidBody& body, Vec3 launch) const {
  body.solverIterations = kSolverIterations;
  body.mass = static_cast<float>(bodyPartMass);
  body.maxAngularVelocity = INFINITY;
  if (bicycleController) body.setVelocity(launch);
}

void RagdollJointImitation::AssignJointTargets() {
  for (ConfigurableJoint* joint : confJoints) {
    Object* followed = nullptr;
    for (Object* bone : allAnimTrans) {
      if (bone->name() == joint->object().name()) followed = bone;  // the last match wins
    }
    Object& o = joint->object();
    if (followed)
      o.AddComponent<RagdollJointConfig>(Stiffness, jointAngularDamping, followed);
    else
      o.AddComponent<RagdollJointConfig>();
  }
}

void RagdollJointImitation::CopyInitialPositions() {
  ForEachUnder(object(), [&](Object& r) {
    if (!r.GetComponent<ConfigurableJoint>() && r.name() != kHips) return;
    // The riding model is hidden in the frame the crash begins, before this first update: its
    // bones are read all the same, or the ragdoll would start from its template's pose.
    ForEachNamed(
        riderObject, r.name(), [&](Object& b) { r.setLocalRotation(b.localRotation()); },
        Visit::IncludeInactive);
  });
  ForEachUnder(object(), [&](Object& r) {
    if (!r.GetComponent<ConfigurableJoint>()) return;
    ForEachNamed(animationToFollow, r.name(),
                 [&](Object& a) { a.setLocalRotation(r.localRotation()); });
  });
  RiseOutOfTheGround();
}

// Lifts the ragdoll by the most any of its colliders lies under the ground beneath it: a body
// started inside the ground is pushed out over several frames, or falls on through a surface of
// triangles and stays under it.
void RagdollJointImitation::RiseOutOfTheGround() {
  if (!bicycleController) return;
  const float searchFrom = bicycleController->object().position().y + kGroundSearch;
  const uint32_t mask = engine().physics().defaultRaycastLayers() & ~(1u << object().layer());
  float lift = 0;
  object().GetComponentsInChildren<Collider>(colliders_);
  for (const Collider* c : colliders_) {
    if (c->isTrigger || !c->enabled()) continue;
    const Vec3 low = LowestPointOf(*c);
    if (low.y >= searchFrom) continue;
    RaycastHit hit;
    if (!engine().physics().Raycast({low.x, searchFrom, low.z}, -Vec3::Up(), searchFrom - low.y,
                                    mask, hit))
      continue;
    lift = std::max(lift, hit.point.y - low.y + kGroundClearance);
  }
  colliders_.clear();
  if (lift > 0) object().setPosition(object().position() + Vec3::Up() * lift);
}

}  // namespace bg
