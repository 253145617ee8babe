#include "game_flow/bicycle_reset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bicycle/bicycle_controller.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "rider/bicycle_status.h"

namespace bg {

namespace {

constexpr float kProbeAbove = 2;   // m above a place that a ground ray starts
constexpr float kPlaceAge = 0.5f;  // s of riding between remembered places
constexpr float kGoingSpeed = 1;   // m/s: slower than this the way it faces is the way it goes
constexpr float kRoomAhead = 2;    // m of open ground ahead of the front tyre, to ride off on
constexpr int kLooseBodies = 8;    // loose bodies a ground ray goes through at most

bool Loose(const Collider* collider) {
  const RigidBody* body = collider ? collider->attachedRigidbody() : nullptr;
  return body && !body->isKinematic;
}

Vec3 Horizontal(Vec3 v, Vec3 fallback) {
  const Vec3 flat = Vec3(v.x, 0, v.z).Normalized();
  return flat.SqrLength() > 0 ? flat : fallback;
}

float WheelRadius(const Object* wheel, float fallback) {
  const SphereCollider* sphere = wheel ? wheel->GetComponent<SphereCollider>() : nullptr;
  return sphere ? sphere->radius : fallback;
}

}  // namespace

void BicycleReset::Describe(Fields<BicycleReset>& f) {
  using R = BicycleReset;
  f("lift", &R::lift).Min(0)("groundSearch", &R::groundSearch).Above(0);
  f("spawnPoint", &R::spawnPoint)("restartPlace", &R::restartPlace);
  f("lastRiddenPosition", &R::lastRiddenPosition)("lastRiddenForward", &R::lastRiddenForward);
  f("impactForward", &R::impactForward);
  f("resets", &R::resets)("resetPending", &R::resetPending);
}

void BicycleReset::OnStart() {
  controller_ = GetComponent<BicycleController>();
  status_ = GetComponent<BicycleStatus>();
  const Object& spawn = spawnPoint ? *spawnPoint : object();
  spawnPosition_ = spawn.position();
  spawnForward_ = Horizontal(spawn.forward(), Vec3::Forward());
  lastRiddenPosition = pendingPosition_ = spawnPosition_;
  lastRiddenForward = pendingForward_ = spawnForward_;
  impactForward = spawnForward_;
  if (controller_ && controller_->fPhysicsWheel && controller_->rPhysicsWheel) {
    wheelRadius_ = WheelRadius(controller_->rPhysicsWheel, wheelRadius_);
    halfWheelbase_ = 0.5f * Distance(controller_->fPhysicsWheel->position(),
                                     controller_->rPhysicsWheel->position());
  }
  bodies_.reserve(8);
  overlaps_.reserve(16);
}

// Physics-step callbacks run before the simulation: the last one before the crash flag is set
// sees the velocity the impact met. The wreck's own motion counts for nothing, up to the frame
// update in which the bicycle is stood up.
void BicycleReset::OnPhysicsStep() {
  if (!controller_ || !controller_->rb) return;
  if (wasCrashed_ || (status_ && status_->dislodged)) return;
  impactForward = RiddenForward();
}

Vec3 BicycleReset::RiddenForward() const {
  const Vec3 facing = Quat::Euler(0, object().rotation().LevelledHeading(), 0) * Vec3::Forward();
  const Vec3 v = controller_->rb->velocity();
  const Vec3 going(v.x, 0, v.z);
  if (going.Length() < kGoingSpeed) return facing;
  const Vec3 along = going.Normalized();
  return Dot(along, facing) < 0 ? -along : along;  // reversing: still facing the way it faced
}

void BicycleReset::OnFrame() {
  RememberRiddenPlace();
  StandUpAfterCrash();
  if (resetPending && !(status_ && status_->dislodged)) {
    resetPending = false;
    ResetBicycle();
  }
  if (engine().input().GetKeyDown(Key::R)) ResetBicycle();
}

// Where it lies, facing the way it was ridden; a reset asked for during the crash goes elsewhere
// anyway. The way the wreck came to rest is chance, and the rider would ride off along it.
void BicycleReset::StandUpAfterCrash() {
  const bool crashed = status_ && status_->dislodged;
  const bool ended = wasCrashed_ && !crashed;
  wasCrashed_ = crashed;
  if (!ended || resetPending || !controller_) return;
  const Vec3 place = object().position();
  PlaceOnGround(place, HeadingAfterCrash(place));
}

Vec3 BicycleReset::HeadingAfterCrash(Vec3 place) const {
  const Vec3 lying = Horizontal(object().forward(), impactForward);
  for (const Vec3 forward : {impactForward, lying, -impactForward}) {
    Vec3 front, rear;
    if (AxlesOnGround(place, forward, front, rear) && RoomFor(front, rear)) return forward;
  }
  return lying;
}

bool BicycleReset::RoomFor(Vec3 front, Vec3 rear) const {
  // A capsule through the axles, thinner than the wheels so that the ground below them is not
  // in it, and reaching on past the front tyre.
  const float radius = 0.75f * wheelRadius_;
  const Vec3 along = (front - rear).Normalized();
  const Vec3 ahead = front + along * (wheelRadius_ + kRoomAhead);
  const Vec3 lifted = Vec3::Up() * lift;
  Physics& physics = engine().physics();
  physics.OverlapCapsule(rear + lifted, ahead + lifted, radius, physics.defaultRaycastLayers(),
                         overlaps_);
  return std::none_of(overlaps_.begin(), overlaps_.end(),
                      [](const Collider* c) { return !Loose(c); });
}

// Only places where the bicycle was ridden on its wheels count: not in the air, not in a crash,
// not parked. The controller keeps `isAirborne` when its ray finds nothing at all, so the ground
// is looked for here too.
void BicycleReset::RememberRiddenPlace() {
  if (!controller_ || !controller_->enabled() || controller_->isAirborne) return;
  if (status_ && (!status_->onBike || status_->dislodged)) return;
  float ground = 0;
  const Vec3 p = object().position();
  if (!GroundBelow(p, kProbeAbove + 2 * wheelRadius_, ground)) return;
  pendingAge_ += engine().time().deltaTime();
  if (pendingAge_ < kPlaceAge) return;
  lastRiddenPosition = pendingPosition_;
  lastRiddenForward = pendingForward_;
  pendingPosition_ = p;
  pendingForward_ = Horizontal(object().forward(), pendingForward_);
  pendingAge_ = 0;
}

// A crash runs its course first (the rider's return and the ragdoll's removal hang on it), and
// the bicycle is put back in the frame it ends.
void BicycleReset::ResetBicycle() {
  // A button may name every bicycle of a scene; only the one in play (active, started) answers.
  if (!controller_ || !isActiveAndEnabled()) return;
  if (status_ && status_->dislodged) {
    resetPending = true;
    return;
  }
  // Off the bicycle the player walks; the parked bicycle stays where it was left.
  if (status_ && !status_->onBike) return;
  if (restartPlace && restartPlace->alive()) {
    RestartAt(*restartPlace);
  } else if (!PlaceOnGround(lastRiddenPosition, lastRiddenForward)) {
    PlaceAtSpawn();
  }
  ++resets;
}

// The places remembered before belong to the ride that is being restarted.
void BicycleReset::RestartAt(const Object& place) {
  const Vec3 forward = Horizontal(place.forward(), spawnForward_);
  if (!PlaceOnGround(place.position(), forward)) PlaceAtSpawn();
  lastRiddenPosition = pendingPosition_ = place.position();
  lastRiddenForward = pendingForward_ = forward;
  pendingAge_ = 0;
}

void BicycleReset::ResetToSpawn() {
  if (!controller_ || !isActiveAndEnabled()) return;
  PlaceAtSpawn();
  lastRiddenPosition = pendingPosition_ = spawnPosition_;
  lastRiddenForward = pendingForward_ = spawnForward_;
  pendingAge_ = 0;
  ++resets;
}

void BicycleReset::PlaceAtSpawn() {
  if (PlaceOnGround(spawnPosition_, spawnForward_)) return;
  object().setPosition(spawnPosition_);
  object().setRotation(Quat::LookRotation(spawnForward_));
  ComeToRest();
}

bool BicycleReset::GroundBelow(Vec3 place, float depth, float& height, float* upright) const {
  RaycastHit hit;
  Vec3 from = place + Vec3::Up() * kProbeAbove;
  for (int through = 0;; ++through) {
    if (!engine().physics().Raycast(from, Vec3::Down(), hit, depth)) return false;
    if (!Loose(hit.collider) || through == kLooseBodies) break;
    constexpr float kPast = 1e-3f;  // m below the loose body's surface that the ray goes on from
    depth -= hit.distance + kPast;
    from = hit.point + Vec3::Down() * kPast;
  }
  height = hit.point.y;
  if (upright) *upright = std::max(hit.normal.y, 0.5f);
  return true;
}

// The tyres rest on the ground under each wheel; the frame pitches with the slope between them.
bool BicycleReset::PlaceOnGround(Vec3 place, Vec3 forward) {
  Vec3 frontAxle, rearAxle;
  if (!AxlesOnGround(place, forward, frontAxle, rearAxle)) return false;
  object().setRotation(Quat::LookRotation((frontAxle - rearAxle).Normalized()));
  object().setPosition((frontAxle + rearAxle) * 0.5f + Vec3::Up() * lift);
  ComeToRest();
  if (controller_) controller_->isAirborne = false;
  return true;
}

bool BicycleReset::AxlesOnGround(Vec3 place, Vec3 forward, Vec3& frontAxle, Vec3& rearAxle) const {
  const Vec3 f = Horizontal(forward, spawnForward_);
  const Vec3 front = place + f * halfWheelbase_, rear = place - f * halfWheelbase_;
  const float depth = kProbeAbove + groundSearch;
  float centre = 0, frontHeight = 0, rearHeight = 0, frontUp = 1, rearUp = 1;
  if (!GroundBelow(place, depth, centre, &frontUp)) return false;
  rearUp = frontUp;
  if (!GroundBelow(front, depth, frontHeight, &frontUp)) frontHeight = centre;
  if (!GroundBelow(rear, depth, rearHeight, &rearUp)) rearHeight = centre;
  // On a slope a tyre touches the ground ahead of or behind the point below its axle.
  frontAxle = {front.x, frontHeight + wheelRadius_ / frontUp, front.z};
  rearAxle = {rear.x, rearHeight + wheelRadius_ / rearUp, rear.z};
  return true;
}

// Stops every body of the bicycle and clears what the controller carries from the motion before,
// so that the jump reads neither as an impact nor as input still held.
void BicycleReset::ComeToRest() {
  bodies_.clear();
  object().GetComponentsInChildren(bodies_, true);
  for (RigidBody* body : bodies_) {
    body->setVelocity(Vec3::Zero());
    body->setAngularVelocity(Vec3::Zero());
  }
  if (!controller_) return;
  BicycleController& c = *controller_;
  c.customSteerAxis = c.customLeanAxis = c.customAccelerationAxis = 0;
  c.rawCustomAccelerationAxis = 0;
  c.lastVelocity = c.deceleration = c.lastDeceleration = Vec3::Zero();
  c.impactSteps = 0;
  c.turnLeanAmount = 0;
  c.bunnyHopAmount = 0;
}

}  // namespace bg
