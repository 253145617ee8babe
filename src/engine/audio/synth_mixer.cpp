#include "engine/audio/synth_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace bg {
namespace {

constexpr float kTwoPi = 2 * kPi;
constexpr float kClickLength = 0.06f;  // seconds
constexpr float kThudLength = 0.5f;
constexpr float kRollFullSpeed = 14;  // m/s at which the roll is at full level and brightness

float Sine(float phase) {
  return std::sin(kTwoPi * phase);
}
float Wrap(float phase) {
  return phase - std::floor(phase);
}

}  // namespace

SynthMixer::SynthMixer(int sampleRate, uint32_t seed)
    : sampleRate_(sampleRate > 0 ? sampleRate : 48000),
      dt_(1.0f / static_cast<float>(sampleRate_)),
      noiseState_(seed ? seed : 1),
      parameterGlide_(Smoothing(0.08f)),
      volumeStep_(dt_ / 0.01f) {}

float SynthMixer::Smoothing(float seconds) const {
  return 1 - std::exp(-dt_ / seconds);
}

void SynthMixer::SetVolume(float volume) {
  volume_ = Clamp01(volume);
}
void SynthMixer::SetRollSpeed(float metresPerSecond) {
  rollTarget_ = Clamp01(std::fabs(metresPerSecond) / kRollFullSpeed);
}
void SynthMixer::SetWind(float amount) {
  windTarget_ = Clamp01(amount);
}
void SynthMixer::PlayClick() {
  Start(VoiceKind::Click, 1);
}
void SynthMixer::PlayThud(float strength) {
  if (strength > 0) Start(VoiceKind::Thud, Clamp01(strength));
}

void SynthMixer::Start(VoiceKind kind, float strength) {
  // A free voice, or else the oldest one: a burst of clicks never grows the voice count.
  Voice* slot = &voices_[0];
  for (Voice& v : voices_) {
    if (v.kind == VoiceKind::Free) {
      slot = &v;
      break;
    }
    if (v.age > slot->age) slot = &v;
  }
  *slot = Voice{kind, 0, strength, 0, 0};
}

int SynthMixer::activeVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return v.kind != VoiceKind::Free; }));
}

float SynthMixer::Noise() {
  // xorshift32: cheap, and the same sound every run.
  noiseState_ ^= noiseState_ << 13;
  noiseState_ ^= noiseState_ >> 17;
  noiseState_ ^= noiseState_ << 5;
  return static_cast<float>(noiseState_) / 2147483648.0f - 1;
}

// A short bright tick: two sine partials under a fast exponential decay.
float SynthMixer::ClickSample(Voice& v) {
  const float envelope = std::min(1.0f, v.age / 0.001f) * std::exp(-v.age / 0.012f);
  v.phase = Wrap(v.phase + 1800 * dt_);
  return 0.5f * envelope * (Sine(v.phase) + 0.4f * Sine(Wrap(v.phase * 0.5f)));
}

// A falling low sine with a burst of dull noise at the start.
float SynthMixer::ThudSample(Voice& v) {
  const float frequency = 40 + 60 * std::exp(-v.age / 0.06f);
  v.phase = Wrap(v.phase + frequency * dt_);
  v.noiseLow += (Noise() - v.noiseLow) * 0.08f;
  const float body = Sine(v.phase) * std::exp(-v.age / 0.12f);
  const float impact = 2.5f * v.noiseLow * std::exp(-v.age / 0.02f);
  return 0.8f * v.strength * (body + impact);
}

float SynthMixer::NextVoiceSample(Voice& v) {
  const float length = v.kind == VoiceKind::Click ? kClickLength : kThudLength;
  if (v.age >= length) {
    v.kind = VoiceKind::Free;
    return 0;
  }
  const float s = v.kind == VoiceKind::Click ? ClickSample(v) : ThudSample(v);
  v.age += dt_;
  return s;
}

// Tyre on tarmac: low-passed noise whose cutoff and level rise with speed, and a faint hum at
// the wheel's turning rate.
float SynthMixer::RollSample() {
  roll_ += (rollTarget_ - roll_) * parameterGlide_;
  if (roll_ < 1e-4f) return 0;
  const float cutoffHz = 150 + 2500 * roll_;
  const float a = 1 - std::exp(-kTwoPi * cutoffHz * dt_);
  rollLow_ += (Noise() - rollLow_) * a;
  rollHigh_ += (rollLow_ - rollHigh_) * 0.02f;  // take the rumble below 150 Hz out
  rollPhase_ = Wrap(rollPhase_ + (20 + 60 * roll_) * dt_);
  const float level = 0.35f * std::sqrt(roll_);
  return level * (1.6f * (rollLow_ - rollHigh_) + 0.15f * Sine(rollPhase_));
}

// Wind: band-passed noise with slow gusts.
float SynthMixer::WindSample() {
  wind_ += (windTarget_ - wind_) * parameterGlide_;
  if (wind_ < 1e-4f) return 0;
  gustPhase_ = Wrap(gustPhase_ + 0.3f * dt_);
  const float gust = 0.75f + 0.25f * Sine(gustPhase_);
  windLow_ += (Noise() - windLow_) * 0.05f;
  windBand_ += (windLow_ - windBand_) * 0.01f;
  return 0.9f * wind_ * gust * (windLow_ - windBand_);
}

void SynthMixer::Render(float* out, int frames) {
  if (!rendered_) gain_ = volume_;
  rendered_ = true;
  for (int i = 0; i < frames; ++i) {
    gain_ = MoveTowards(gain_, volume_, volumeStep_);
    float s = RollSample() + WindSample();
    for (Voice& v : voices_)
      if (v.kind != VoiceKind::Free) s += NextVoiceSample(v);
    out[i] = std::clamp(s * gain_, -1.0f, 1.0f);
  }
}

}  // namespace bg
