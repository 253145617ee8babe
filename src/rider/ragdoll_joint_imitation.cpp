#include "rider/ragdoll_joint_imitation.h"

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
}

}  // namespace bg
