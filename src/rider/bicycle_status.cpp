#include "rider/bicycle_status.h"

#include <algorithm>
#include <cmath>

#include "bicycle/bicycle_controller.h"

namespace bg {

namespace {
constexpr float kSwitchRate = 5;    // fraction per second of the bar turn, roll-out and lean
constexpr float kParkedLean = 5;    // degrees of roll of a parked bicycle
constexpr float kLeanDelay = 1;     // seconds between stopping the controller and leaning
constexpr float kRestSpeed = 0.3f;  // m/s: slower than this the frame counts as at rest
constexpr float kParkBrake = 4;     // m/s^2 of braking on a bicycle left rolling

SphereCollider* SphereOn(Object* o) {
  return o ? o->GetComponent<SphereCollider>() : nullptr;
}
}  // namespace

void BicycleStatus::Describe(Fields<BicycleStatus>& f) {
  using S = BicycleStatus;
  f("onBike", &S::onBike)("dislodged", &S::dislodged)("impactThreshold", &S::impactThreshold)
      .Min(0);
  f("ragdollPrefab", &S::ragdollPrefab)("instantiatedRagdoll", &S::instantiatedRagdoll);
  f("wasOnBike", &S::wasOnBike)("wasDislodged", &S::wasDislodged);
  f("inactiveColliders", &S::inactiveColliders)("bicycleController", &S::bicycleController);
  f("bicycleBody", &S::bicycleBody);
}

// The routine started here answers the state at creation, so the mount switch compares with it:
// left at false, a rider who got off before the first frame (the ride scene's start-up) would go
// unseen and the bicycle would be released with its controller running.
void BicycleStatus::OnCreate() {
  bicycleController = GetComponent<BicycleController>();
  bicycleBody = GetComponent<RigidBody>();
  StartRoutine(ParkingRoutine(onBike ? 1 : 0));
  wasOnBike = onBike;
}

void BicycleStatus::OnContactBegin(const Collision& collision) {
  // Only a flag here: the switch runs in the next frame update, outside the physics step.
  if (collision.relativeVelocity.Length() > impactThreshold && ragdollPrefab) dislodged = true;
}

void BicycleStatus::OnFrame() {
  CrashSwitch();
  MountSwitch();
}

void BicycleStatus::CrashSwitch() {
  if (dislodged != wasDislodged) {
    if (dislodged)
      BeginCrash();
    else
      EndCrash();
  }
  wasDislodged = dislodged;
}

void BicycleStatus::BeginCrash() {
  SetWheelColliders(false);
  if (bicycleController && bicycleController->rb) {
    if (auto* box = GetComponent<BoxCollider>())
      bicycleController->rb->setCenterOfMass(box->center);
  }
  if (bicycleController) bicycleController->SetEnabled(false);
  if (inactiveColliders) inactiveColliders->SetActive(true);
  if (ragdollPrefab) instantiatedRagdoll = engine().Instantiate(*ragdollPrefab);
}

// A parked bicycle that was knocked over stays parked: with its controller back on, the walking
// keys would steer its handlebar. It is parked again where it came to rest.
void BicycleStatus::EndCrash() {
  SetWheelColliders(true);
  if (bicycleController) {
    if (onBike) bicycleController->SetEnabled(true);
    if (bicycleController->rb)
      bicycleController->rb->setCenterOfMass(bicycleController->centerOfMassOffset);
  }
  if (inactiveColliders) inactiveColliders->SetActive(false);
  if (instantiatedRagdoll && instantiatedRagdoll->alive()) engine().Destroy(instantiatedRagdoll);
  instantiatedRagdoll = nullptr;
  if (!onBike) StartRoutine(Park());
}

void BicycleStatus::SetWheelColliders(bool enabled) {
  if (!bicycleController) return;
  if (auto* front = SphereOn(bicycleController->fPhysicsWheel)) front->SetEnabled(enabled);
  if (auto* rear = SphereOn(bicycleController->rPhysicsWheel)) rear->SetEnabled(enabled);
}

void BicycleStatus::MountSwitch() {
  // A routine still running from an earlier change goes on as well: routines are never cancelled.
  if (onBike != wasOnBike) StartRoutine(ParkingRoutine(onBike && !dislodged ? 1 : 0));
  wasOnBike = onBike;
}

Routine BicycleStatus::ParkingRoutine(int instruction) {
  if (instruction == 1) return MakeReady();
  if (instruction == 0) return Park();
  return {};
}

Routine BicycleStatus::MakeReady() {
  float t = 0;
  do {
    t += kSwitchRate * engine().time().deltaTime();
    const Vec3 e = object().eulerAngles();
    object().setRotation(Nlerp(object().rotation(), Quat::Euler(e.x, e.y, 0), t));
    co_await NextFrame{};
  } while (t <= 1);
  // Routines are never cancelled, so each one finishes only if its change is still the one in
  // force: a rider who got off meanwhile (say in the first 0.2 s of a scene) leaves it parked.
  if (!StillRiding()) co_return;
  if (bicycleController) bicycleController->SetEnabled(true);
  if (bicycleBody) bicycleBody->constraints = kFreezeNone;
}

bool BicycleStatus::StillRiding() const {
  return onBike && !dislodged;
}

Routine BicycleStatus::Park() {
  float t = 0;
  do {
    t += kSwitchRate * engine().time().deltaTime();
    if (bicycleController) bicycleController->customSteerAxis = -std::fabs(0 - t);
    co_await NextFrame{};
  } while (t <= 1);
  if (onBike) co_return;  // ridden again meanwhile: the mount's routine takes over
  if (bicycleController) bicycleController->SetEnabled(false);
  co_await WaitSeconds{kLeanDelay};
  // Left rolling (the rider got off a bicycle going backwards), the frame would freeze in mid
  // motion, perhaps on a ramp's face with its wheels pressed into it: it brakes to rest first.
  while (BrakeWhileRolling()) {
    co_await NextFrame{};
    if (onBike || dislodged) co_return;  // ridden again meanwhile: the mount takes over
  }
  if (onBike || dislodged) co_return;
  float l = 0;
  do {
    l += kSwitchRate * engine().time().deltaTime();
    const Vec3 e = object().eulerAngles();
    object().setRotation(Quat::Euler(e.x, e.y, kParkedLean * l));
    co_await NextFrame{};
  } while (l <= 1);
  if (onBike || dislodged) co_return;
  const Vec3 e = object().eulerAngles();
  object().setRotation(Quat::Euler(e.x, e.y, kParkedLean));
  if (bicycleBody) bicycleBody->constraints = kFreezeAll;
}

bool BicycleStatus::BrakeWhileRolling() {
  if (!bicycleBody) return false;
  const Vec3 v = bicycleBody->velocity();
  const float speed = v.Length();
  if (speed <= kRestSpeed) return false;
  const float slowing = std::min(speed, kParkBrake * engine().time().deltaTime());
  bicycleBody->AddForce(v * (-slowing / speed), ForceMode::VelocityChange);
  return true;
}

}  // namespace bg
