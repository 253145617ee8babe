#include "cameras/tps_cam_switch.h"

#include "cameras/bicycle_camera.h"
#include "rider/bicycle_status.h"
#include "rider/player_mode.h"

namespace bg {

namespace {
constexpr const char* kRagdollHips = "mixamorig:Hips";
}  // namespace

void TPSCamSwitch::Describe(Fields<TPSCamSwitch>& f) {
  using S = TPSCamSwitch;
  f("cyclist", &S::cyclist)("externalCharacter", &S::externalCharacter);
  f("followCamera", &S::followCamera)("bicycleStatus", &S::bicycleStatus);
}

void TPSCamSwitch::OnCreate() {
  followCamera = scene().FindObjectOfType<BicycleCamera>();
  playerMode_ = PlayerMode::Of(scene());
  bicycleStatus = playerMode_ ? playerMode_->status() : scene().FindObjectOfType<BicycleStatus>();
}

Object* TPSCamSwitch::Walker() const {
  if (externalCharacter) return externalCharacter;
  return playerMode_ ? playerMode_->walkerObject() : nullptr;
}

// Found once per ragdoll: a crash follows the same bone for its whole length.
Object* TPSCamSwitch::HipsOf(Object& ragdoll) {
  if (&ragdoll != hipsOwner) {
    hipsOwner = &ragdoll;
    hips = ragdoll.Find(kRagdollHips);
  }
  return hips;
}

// Without a cyclist of its own the switch follows the bicycle it found, which lets a ride scene
// with several bicycles create the switch once the chosen one is the only active bicycle.
Object* TPSCamSwitch::CyclistRoot() const {
  if (cyclist) return cyclist->root();
  return bicycleStatus ? &bicycleStatus->object() : nullptr;
}

void TPSCamSwitch::OnAfterFrame() {
  if (!followCamera) return;
  if (playerMode_) bicycleStatus = playerMode_->status();
  Object* walker = Walker();
  if (walker) followCamera->target = walker->activeInHierarchy() ? walker : CyclistRoot();
  Object* ragdoll = bicycleStatus ? bicycleStatus->instantiatedRagdoll : nullptr;
  if (bicycleStatus && bicycleStatus->dislodged && ragdoll && ragdoll->alive()) {
    if (Object* bone = HipsOf(*ragdoll)) followCamera->target = bone;
  } else if (!walker) {
    followCamera->target = CyclistRoot();
  }
}

}  // namespace bg
