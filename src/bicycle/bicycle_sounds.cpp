#include "bicycle/bicycle_sounds.h"

#include <cmath>

#include "bicycle/bicycle_controller.h"
#include "bicycle/ground_surface.h"
#include "platform/physics.h"

namespace bg {
namespace {

constexpr float kRollFullSpeed = 14;  // m/s at which the roll is at full level and brightness
// Playback rates of the roll loops from standstill to full speed: the tyre noise's spectrum
// moves from about 150 Hz to 2.6 kHz.
constexpr float kRollSlowPitch = 0.15f, kRollFastPitch = 2.65f;
constexpr float kGroundFade = 6;         // 1/s: how fast the roll crossfades to new ground
constexpr float kFreewheelTicks = 40;    // ticks per second in the freewheel loop at pitch 1
constexpr float kCoastingInput = 0.08f;  // pedal input below which the rider coasts
constexpr const char* kRollSounds[] = {"roll", "rollDirt", "rollGrass", "rollWood"};
constexpr float kCrashSpeed = 1.5f;  // m/s still moving when the controller goes off
constexpr float kStillAir = 2;       // m/s below which there is no wind to hear

}  // namespace

void BicycleSounds::Describe(Fields<BicycleSounds>& f) {
  f("windFullSpeed", &BicycleSounds::windFullSpeed).Min(0);
  f("thudFullSpeed", &BicycleSounds::thudFullSpeed).Min(0);
  f("freewheelTicksPerTurn", &BicycleSounds::freewheelTicksPerTurn).Min(0);
}

BicycleSounds::Ground BicycleSounds::GroundFor(SurfaceDetail surface) {
  switch (surface) {
    case SurfaceDetail::Dirt:
      return kDirt;
    case SurfaceDetail::Grass:
      return kGrass;
    case SurfaceDetail::Wood:
      return kWood;
    default:
      return kTarmac;
  }
}

void BicycleSounds::OnStart() {
  bike_ = GetComponent<BicycleController>();
  ground_ = GetComponent<GroundSurface>();
  if (Audio* audio = engine().services().audio) {
    for (int g = 0; g < kGrounds; ++g)
      roll_[g] = audio->Find(kRollSounds[g]);
    wind_ = audio->Find("wind");
    thud_ = audio->Find("thud");
    freewheel_ = audio->Find("freewheel");
    crash_ = audio->Find("crash");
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
  Roll(*audio, speed, engine().time().deltaTime());
  const float wind =
      windFullSpeed > kStillAir ? Clamp01((speed - kStillAir) / (windFullSpeed - kStillAir)) : 0.0f;
  const float gusts = wind * std::sqrt(wind) * (bike_->isAirborne ? 1.0f : 0.45f);
  Hold(*audio, windLoop_, wind_, gusts, 0.85f + 0.4f * wind);
  Freewheel(*audio, riding);
  Impacts(*audio, riding);
}

void BicycleSounds::Roll(Audio& audio, float speed, float dt) {
  const float roll = bike_->isAirborne ? 0.0f : Clamp01(speed / kRollFullSpeed);
  const bool touching = !ground_ || ground_->rear.touching || ground_->front.touching;
  if (ground_ && touching) {
    const GroundSurface::Wheel& w = ground_->rear.touching ? ground_->rear : ground_->front;
    const Ground now = GroundFor(w.surface);
    for (int g = 0; g < kGrounds; ++g) {
      const float goal = g == now ? 1.0f : 0.0f;
      rollWeight_[g] += (goal - rollWeight_[g]) * Clamp01(kGroundFade * dt);
    }
  }
  const float pitch = kRollSlowPitch + (kRollFastPitch - kRollSlowPitch) * roll;
  for (int g = 0; g < kGrounds; ++g)
    Hold(audio, rollLoop_[g], roll_[g], std::sqrt(roll) * rollWeight_[g], pitch);
}

// Coasting, the rear hub's pawls tick at a rate set by how fast the wheel turns; pedalling
// engages them and they fall silent.
void BicycleSounds::Freewheel(Audio& audio, bool riding) {
  float volume = 0, pitch = 1;
  if (riding && bike_->rWheelRb && std::fabs(bike_->rawCustomAccelerationAxis) < kCoastingInput) {
    const float turns = bike_->rWheelRb->angularVelocity().Length() / (2 * kPi);
    const float ticks = turns * freewheelTicksPerTurn;
    volume = 0.3f * Clamp01((ticks - 4) / 30);
    pitch = std::max(ticks / kFreewheelTicks, 0.1f);
  }
  Hold(audio, freewheelLoop_, freewheel_, volume, pitch);
}

// A landing thuds by how fast the bicycle was falling, deeper the harder. The controller going
// off while the bicycle still moves is the rider being thrown (parking waits for a standstill):
// that crashes.
void BicycleSounds::Impacts(Audio& audio, bool riding) {
  const float moving = bike_->rb->velocity().Length();
  if (wasRiding_ && !riding && moving > kCrashSpeed) {
    const float hit = Clamp01(moving / 10);
    audio.PlayOneShot(crash_, 0.55f + 0.45f * hit, 1.05f - 0.15f * hit);
  }
  wasRiding_ = riding;
  if (landing_.Landed(*bike_) && riding && thudFullSpeed > 0) {
    const float hard = Clamp01(landing_.fallSpeed() / thudFullSpeed);
    if (hard > 0.05f) audio.PlayOneShot(thud_, 0.25f + 0.75f * hard, 1.1f - 0.35f * hard);
  }
}

void BicycleSounds::OnDisable() {
  if (Audio* audio = engine().services().audio) {
    for (LoopHandle& loop : rollLoop_)
      audio->StopLoop(loop);
    audio->StopLoop(windLoop_);
    audio->StopLoop(freewheelLoop_);
  }
  for (LoopHandle& loop : rollLoop_)
    loop = {};
  windLoop_ = freewheelLoop_ = {};
}

}  // namespace bg
