#include "bicycle/bicycle_sounds.h"

#include <cmath>

#include "bicycle/bicycle_controller.h"
#include "platform/physics.h"

namespace bg {
namespace {

constexpr float kRollFullSpeed = 14;  // m/s at which the roll is at full level and brightness
// Playback rates of the roll loop from standstill to full speed: the tyre noise's spectrum
// moves from about 150 Hz to 2.6 kHz.
constexpr float kRollSlowPitch = 0.15f, kRollFastPitch = 2.65f;

}  // namespace

void BicycleSounds::Describe(Fields<BicycleSounds>& f) {
  f("windFullSpeed", &BicycleSounds::windFullSpeed).Min(0);
  f("thudFullSpeed", &BicycleSounds::thudFullSpeed).Min(0);
}

void BicycleSounds::OnStart() {
  bike_ = GetComponent<BicycleController>();
  if (Audio* audio = engine().services().audio) {
    roll_ = audio->Find("roll");
    wind_ = audio->Find("wind");
    thud_ = audio->Find("thud");
  }
}

// Starts the loop when it is first heard; it then plays on (silent at volume 0) until disabled.
void BicycleSounds::Hold(Audio& audio, LoopHandle& loop, SoundId sound, float volume, float pitch) {
  if (loop.valid()) {
    audio.SetLoop(loop, volume, pitch);
  } else if (volume > 0) {
    loop = audio.StartLoop(sound, volume, pitch);
  }
}

void BicycleSounds::OnFrame() {
  Audio* audio = engine().services().audio;
  if (!audio || !bike_ || !bike_->rb) return;
  // A bicycle whose controller is off (the rider thrown off, parked) makes no riding sound.
  const bool riding = bike_->isActiveAndEnabled();
  const float speed = riding ? bike_->rb->velocity().Length() : 0.0f;
  const float roll = bike_->isAirborne ? 0.0f : Clamp01(speed / kRollFullSpeed);
  Hold(*audio, rollLoop_, roll_, std::sqrt(roll),
       kRollSlowPitch + (kRollFastPitch - kRollSlowPitch) * roll);
  const bool windy = bike_->isAirborne && windFullSpeed > 0;
  Hold(*audio, windLoop_, wind_, windy ? Clamp01(speed / windFullSpeed) : 0.0f, 1);
  // The landing step sets the window to its full length; later steps only count it down.
  if (riding && bike_->impactSteps > lastImpactSteps_ && thudFullSpeed > 0)
    audio->PlayOneShot(thud_, Clamp01(speed / thudFullSpeed), 1);
  lastImpactSteps_ = bike_->impactSteps;
}

void BicycleSounds::OnDisable() {
  if (Audio* audio = engine().services().audio) {
    audio->StopLoop(rollLoop_);
    audio->StopLoop(windLoop_);
  }
  rollLoop_ = windLoop_ = {};
}

}  // namespace bg
