#include "rider/cyclist_anim_controller.h"

#include <cmath>

#include "bicycle/bicycle_controller.h"
#include "platform/input.h"
#include "rider/bicycle_status.h"
#include "rider/player_mode.h"

namespace bg {

namespace {
constexpr float kCrashLength = 2;     // s until the rider is back on the bicycle
constexpr float kSwapDelay = 0.2f;    // s between the rig's fade-out and the model swap
constexpr float kWalkerTurn = 80;     // degrees from the bicycle's heading
constexpr float kWalkerLeft = 0.5f;   // m beside the bicycle
constexpr float kWalkerAhead = 0.1f;  // m ahead of it
constexpr std::string_view kIdle = "Idle";
constexpr std::string_view kIdleToStart = "IdleToStart";
constexpr std::string_view kReverse = "Reverse";
}  // namespace

void CyclistAnimController::Describe(Fields<CyclistAnimController>& f) {
  using C = CyclistAnimController;
  f("hipIK", &C::hipIK)("chestIK", &C::chestIK)("leftFootIK", &C::leftFootIK);
  f("leftFootIdleIK", &C::leftFootIdleIK)("headIK", &C::headIK)("cyclist", &C::cyclist);
  f("externalCharacter", &C::externalCharacter)("speed", &C::speed)("isAirborne", &C::isAirborne);
  f("bicycleController", &C::bicycleController)("bicycleStatus", &C::bicycleStatus);
  f("currentClipName", &C::currentClipName)("previousClipName", &C::previousClipName);
  f("mountCooldown", &C::mountCooldown)("externalCharacterLocalX", &C::externalCharacterLocalX);
  f("restoringCrash", &C::restoringCrash);
}

float CyclistAnimController::BlendCurve(int direction, float elapsed) {
  return LerpClamped(-0.05f, 1.05f, std::fabs(static_cast<float>(direction) - elapsed));
}

CyclistAnimController::FootBlend CyclistAnimController::ClipChange(std::string_view current,
                                                                   std::string_view previous) {
  if (current == kIdleToStart && previous == kIdle) return FootBlend::PedalFootIn;
  if (current == kIdle && previous == kIdleToStart) return FootBlend::PedalFootOut;
  if (current == kIdle && previous == kReverse) return FootBlend::GroundFootIn;
  if (current == kReverse && previous == kIdle) return FootBlend::GroundFootOut;
  return FootBlend::None;
}

void CyclistAnimController::OnStart() {
  FindPartners();
  const bool onBike = !bicycleStatus || bicycleStatus->onBike;
  if (cyclist) cyclist->SetActive(onBike);
  if (externalCharacter) externalCharacter->SetActive(!onBike);
  SetWeight(leftFootConstraint, 0);
  SetWeight(ConstraintOn(chestIK), 0);
  SetWeight(ConstraintOn(hipIK), 0);
  SetWeight(ConstraintOn(headIK), 0);
}

// The rider's own bicycle first: a scene with several bicycles (one chosen, the others switched
// off after the start) would otherwise give every rider the first bicycle's status, and a crash
// of any other bicycle would never end.
void CyclistAnimController::FindPartners() {
  Object* root = object().root();
  bicycleController = root ? root->GetComponent<BicycleController>() : nullptr;
  bicycleStatus = root ? root->GetComponent<BicycleStatus>() : nullptr;
  if (!bicycleController) bicycleController = scene().FindObjectOfType<BicycleController>();
  if (!bicycleStatus) bicycleStatus = scene().FindObjectOfType<BicycleStatus>();
  if (hipIK && hipIK->parent()) riderRig = hipIK->parent()->GetComponent<Rig>();
  stateMachine = GetComponent<Animator>();
  playerMode_ = PlayerMode::Of(scene());
  leftFootConstraint = ConstraintOn(leftFootIK);
  leftFootIdleConstraint = ConstraintOn(leftFootIdleIK);
}

void CyclistAnimController::OnFrame() {
  if (!bicycleController) return;
  HandleMountKey();
  mountCooldown = Clamp(mountCooldown - engine().time().deltaTime(), 0, kMountCooldown);
  speed = ForwardSpeed();
  isAirborne = bicycleController->isAirborne;
  if (stateMachine) {
    stateMachine->SetFloat("Speed", speed);
    stateMachine->SetBool("isAirborne", isAirborne);
  }
  if (CrashOrGated()) return;
  WatchClip();
}

void CyclistAnimController::HandleMountKey() {
  if (!cyclist || !externalCharacter) return;
  // A thrown rider is a ragdoll: parking the bicycle under it would turn the wreck upright with
  // its wheels' colliders coming back, wedging the wheels in the ground.
  if (bicycleStatus && !bicycleStatus->dislodged && engine().input().GetKeyDown(Key::Return) &&
      ForwardSpeed() <= kMountSpeedLimit && mountCooldown == 0) {
    if (playerMode_) {
      // The scene's switch also turns its object sets and cameras over.
      if (bicycleStatus->onBike)
        playerMode_->DismountByKey();
      else
        playerMode_->MountByKey();
    } else {
      mountCooldown = kMountCooldown;
      PlaceWalker();
      const bool wasOnBike = bicycleStatus->onBike;
      bicycleStatus->onBike = !wasOnBike;
      SwitchMount(wasOnBike);
    }
  }
  // Sampled after the press: the side to mount from is the one the walker stood on last frame.
  externalCharacterLocalX = externalCharacter->localPosition().x;
}

void CyclistAnimController::SwitchMount(bool wasOnBike) {
  if (wasOnBike) {
    if (stateMachine) stateMachine->Play("OffBike");
    StartRoutine(MountTransition(1));
  } else {
    if (stateMachine) stateMachine->Play(externalCharacterLocalX < 0 ? "OnBike" : "OnBikeFlipped");
    StartRoutine(MountTransition(0));
  }
}

// True when this frame's clip checks are skipped: in a crash, in the air or off the bicycle.
bool CyclistAnimController::CrashOrGated() {
  if (!bicycleStatus) return isAirborne;
  if (bicycleStatus->dislodged) {
    if (cyclist) cyclist->SetActive(false);
    if (!restoringCrash) StartRoutine(RestoreAfterCrash());
    return true;
  }
  return isAirborne || !bicycleStatus->onBike;
}

void CyclistAnimController::WatchClip() {
  if (!stateMachine) return;
  const std::string_view clip = stateMachine->currentClipName();
  if (clip.empty()) return;  // no clip to judge: the last one seen stays the reference
  currentClipName.assign(clip);
  switch (ClipChange(currentClipName, previousClipName)) {
    case FootBlend::PedalFootIn:
      StartRoutine(BlendPedalFoot(0));
      break;
    case FootBlend::PedalFootOut:
      StartRoutine(BlendPedalFoot(1));
      break;
    case FootBlend::GroundFootIn:
      StartRoutine(BlendGroundFoot(0));
      break;
    case FootBlend::GroundFootOut:
      StartRoutine(BlendGroundFoot(1));
      break;
    case FootBlend::None:
      break;
  }
  previousClipName = currentClipName;
}

float CyclistAnimController::ForwardSpeed() const {
  const RigidBody* rb = bicycleController->rb;
  return rb ? Dot(rb->velocity(), bicycleController->object().forward()) : 0;
}

Object* CyclistAnimController::CyclistRoot() const {
  return cyclist ? cyclist->root() : &object();
}

void CyclistAnimController::PlaceWalker() {
  if (!externalCharacter) return;
  const Vec3 beside = CyclistRoot()->position() - kWalkerLeft * object().right() +
                      kWalkerAhead * object().forward();
  externalCharacter->setPosition(beside);
}

void CyclistAnimController::TurnWalker() {
  const Vec3 own = externalCharacter->eulerAngles();
  externalCharacter->setEulerAngles({own.x, CyclistRoot()->eulerAngles().y + kWalkerTurn, own.z});
}

void CyclistAnimController::GetOn() {
  mountCooldown = kMountCooldown;
  SwitchMount(false);
}

void CyclistAnimController::GetOff() {
  mountCooldown = kMountCooldown;
  if (stateMachine) stateMachine->Play("OffBike");
  if (riderRig) riderRig->SetWeight(0);
  if (cyclist) cyclist->SetActive(false);
  if (!externalCharacter) return;
  externalCharacter->SetActive(true);
  PlaceWalker();
  TurnWalker();
}

RigConstraint* CyclistAnimController::ConstraintOn(Object* o) {
  return o ? o->GetComponent<RigConstraint>() : nullptr;
}

void CyclistAnimController::SetWeight(RigConstraint* c, float w) {
  if (c) c->SetWeight(w);
}

Routine CyclistAnimController::RestoreAfterCrash() {
  restoringCrash = true;
  co_await WaitSeconds{kCrashLength};
  restoringCrash = false;
  // A crash of the parked bicycle must not seat the riding model beside the walker.
  if (cyclist && (!bicycleStatus || bicycleStatus->onBike)) cyclist->SetActive(true);
  if (bicycleStatus) bicycleStatus->dislodged = false;
}

// Advances by the physics step, not the frame time: the blend lasts a fixed number of frames.
Routine CyclistAnimController::BlendPedalFoot(int direction) {
  float elapsed = 0;
  while (elapsed <= 1) {
    elapsed += engine().time().fixedDeltaTime();
    SetWeight(leftFootConstraint, BlendCurve(direction, elapsed));
    if (leftFootConstraint) SetWeight(leftFootIdleConstraint, 1 - leftFootConstraint->weight());
    co_await NextFrame{};
  }
}

Routine CyclistAnimController::BlendGroundFoot(int direction) {
  float elapsed = 0;
  while (elapsed <= 1) {
    elapsed += engine().time().fixedDeltaTime();
    SetWeight(leftFootIdleConstraint, BlendCurve(direction, elapsed));
    co_await NextFrame{};
  }
}

Routine CyclistAnimController::MountTransition(int dismounting) {
  StartRoutine(BlendPedalFoot(1));
  if (dismounting == 0) {
    if (cyclist) cyclist->SetActive(true);
    if (externalCharacter) externalCharacter->SetActive(false);
  }
  float elapsed = 0;
  while (elapsed <= 1) {
    elapsed += engine().time().deltaTime();
    if (riderRig) riderRig->SetWeight(BlendCurve(dismounting, elapsed));
    co_await NextFrame{};
  }
  if (dismounting == 0) co_return;
  co_await WaitSeconds{kSwapDelay};
  if (cyclist) cyclist->SetActive(false);
  if (!externalCharacter) co_return;
  externalCharacter->SetActive(true);
  PlaceWalker();
  TurnWalker();
}

}  // namespace bg
