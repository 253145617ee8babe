#include "rider/player_mode.h"

#include <algorithm>

#include "bicycle/bicycle_controller.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "rider/bicycle_status.h"
#include "rider/cyclist_anim_controller.h"

namespace bg {
namespace {

constexpr std::string_view kWalkerTag = "Player";

}  // namespace

void PlayerMode::Describe(Fields<PlayerMode>& f) {
  f("walker", &PlayerMode::walker)("bicycle", &PlayerMode::bicycle)("mode", &PlayerMode::mode);
  f("switches", &PlayerMode::switches);
}

PlayerMode* PlayerMode::Of(const Scene& scene) {
  return scene.FindObjectOfType<PlayerMode>(true);
}

BicycleController* PlayerMode::BicycleIn(const Scene& scene) {
  if (const PlayerMode* mode = Of(scene); mode && mode->controller()) return mode->controller();
  return scene.FindObjectOfType<BicycleController>();
}

// The walker is the rider's walking character, which the rider may already have switched off
// (so a search by tag, which sees active objects only, comes last).
void PlayerMode::OnStart() {
  if (!bicycle) {
    if (auto* found = scene().FindObjectOfType<BicycleController>()) bicycle = &found->object();
  }
  if (const CyclistAnimController* r = rider(); !walker && r) walker = r->externalCharacter;
  if (!walker) walker = scene().FindWithTag(kWalkerTag);
  const BicycleStatus* s = status();
  onBicycle_ = !walker || !s || s->onBike;
  mode = Current();
}

void PlayerMode::SetBicycle(Object* chosen) {
  bicycle = chosen;
}

Object* PlayerMode::bicycleObject() const {
  return bicycle && bicycle->alive() ? bicycle : nullptr;
}

BicycleController* PlayerMode::controller() const {
  Object* b = bicycleObject();
  return b ? b->GetComponent<BicycleController>() : nullptr;
}

BicycleStatus* PlayerMode::status() const {
  Object* b = bicycleObject();
  return b ? b->GetComponent<BicycleStatus>() : nullptr;
}

CyclistAnimController* PlayerMode::rider() const {
  Object* b = bicycleObject();
  return b ? b->GetComponentInChildren<CyclistAnimController>(true) : nullptr;
}

// Thrown lasts until the crash switch has given the bicycle back and the ragdoll is gone, one
// frame after the rider's return clears the flag.
PlayerMode::Mode PlayerMode::Current() const {
  if (!onBicycle_ && walker) return Mode::Walking;
  const BicycleStatus* s = status();
  if (!s) return Mode::Riding;
  const bool ragdoll = s->instantiatedRagdoll && s->instantiatedRagdoll->alive();
  return s->dislodged || ragdoll ? Mode::Thrown : Mode::Riding;
}

bool PlayerMode::Mount() {
  const Mode now = Current();
  if (now == Mode::Thrown || !bicycleObject()) return false;
  if (now == Mode::Riding) {
    Tell(Mode::Riding);
    return true;
  }
  Warn(Mode::Riding);
  onBicycle_ = true;
  dismountPending_ = false;
  ++switches;
  Tell(Mode::Riding);  // the bicycle's set first: the rider's transition runs on an active rig
  if (BicycleStatus* s = status()) s->onBike = true;
  if (CyclistAnimController* r = rider()) r->GetOn();
  mode = Current();
  return true;
}

bool PlayerMode::Dismount() {
  const Mode now = Current();
  if (now == Mode::Thrown) {
    dismountPending_ = true;  // a ragdoll left lying beside the walker would be nobody's
    return false;
  }
  if (now == Mode::Walking) {
    Tell(Mode::Walking);
    return true;
  }
  if (!walker) return false;
  Warn(Mode::Walking);
  onBicycle_ = false;
  dismountPending_ = false;
  ++switches;
  if (CyclistAnimController* r = rider()) r->GetOff();
  if (BicycleStatus* s = status()) s->onBike = false;
  StopBicycle();
  Tell(Mode::Walking);
  mode = Current();
  return true;
}

bool PlayerMode::KeyAllowed() const {
  return lastKeySwitchFrame_ != engine().time().frameCount();
}

bool PlayerMode::MountByKey() {
  if (!KeyAllowed() || !Mount()) return false;
  lastKeySwitchFrame_ = engine().time().frameCount();
  return true;
}

bool PlayerMode::DismountByKey() {
  if (!KeyAllowed() || !Dismount()) return false;
  lastKeySwitchFrame_ = engine().time().frameCount();
  return true;
}

// A bicycle left rolling (the Get off button works at any speed) would roll on when it is ridden
// again: it is parked at rest. One that is merely settling on its tyres keeps its motion.
void PlayerMode::StopBicycle() {
  constexpr float kRestSpeed = 0.3f;  // m/s
  const BicycleController* bike = controller();
  if (!bike || !bike->rb || bike->rb->velocity().Length() <= kRestSpeed) return;
  std::vector<RigidBody*> bodies;
  bike->object().GetComponentsInChildren(bodies, true);
  for (RigidBody* body : bodies) {
    body->setVelocity(Vec3::Zero());
    body->setAngularVelocity(Vec3::Zero());
  }
}

PlayerMode* PlayerMode::Listener::Follow(const Scene& scene) {
  Unfollow();
  followed_ = Of(scene);
  if (followed_) followed_->Join(*this);
  return followed_;
}

// The PlayerMode may have gone first with its scene: then it has dropped its listeners.
void PlayerMode::Listener::Unfollow() {
  if (followed_ && followed_->alive()) followed_->Leave(*this);
  followed_ = nullptr;
}

void PlayerMode::Join(Listener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
    listeners_.push_back(&listener);
}

void PlayerMode::Leave(Listener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void PlayerMode::Warn(Mode next) {
  for (Listener* l : listeners_)
    l->ModeSwitching(next);
}

void PlayerMode::Tell(Mode now) {
  for (Listener* l : listeners_)
    l->ModeSwitched(now);
}

void PlayerMode::OnFrame() {
  if (dismountPending_ && !thrown()) Dismount();
  // On foot the bicycle and its rider are switched off, so the mount key is heard here.
  const Input* input = engine().services().input;
  if (input && walking() && input->GetKeyDown(Key::Return)) MountByKey();
  mode = Current();
}

void PlayerMode::OnAfterFrame() {
  mode = Current();
}

void PlayerMode::OnDestroy() {
  listeners_.clear();
}

}  // namespace bg
