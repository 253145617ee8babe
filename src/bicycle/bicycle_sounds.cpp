#include "bicycle/bicycle_sounds.h"

#include "bicycle/bicycle_controller.h"
#include "platform/audio.h"
#include "platform/physics.h"

namespace bg {

void BicycleSounds::Describe(Fields<BicycleSounds>& f) {
  f("windFullSpeed", &BicycleSounds::windFullSpeed).Min(0);
  f("thudFullSpeed", &BicycleSounds::thudFullSpeed).Min(0);
}

void BicycleSounds::OnStart() {
  bike_ = GetComponent<BicycleController>();
}

void BicycleSounds::OnFrame() {
  Audio* audio = engine().services().audio;
  if (!audio || !bike_ || !bike_->rb) return;
  // A bicycle whose controller is off (the rider thrown off, parked) makes no riding sound.
  const bool riding = bike_->isActiveAndEnabled();
  const float speed = riding ? bike_->rb->velocity().Length() : 0.0f;
  audio->SetRollSpeed(bike_->isAirborne ? 0.0f : speed);
  audio->SetWind(bike_->isAirborne && windFullSpeed > 0 ? Clamp01(speed / windFullSpeed) : 0.0f);
  // The landing step sets the window to its full length; later steps only count it down.
  if (riding && bike_->impactSteps > lastImpactSteps_ && thudFullSpeed > 0)
    audio->PlayThud(Clamp01(speed / thudFullSpeed));
  lastImpactSteps_ = bike_->impactSteps;
}

void BicycleSounds::OnDisable() {
  if (Audio* audio = engine().services().audio) {
    audio->SetRollSpeed(0);
    audio->SetWind(0);
  }
}

}  // namespace bg
