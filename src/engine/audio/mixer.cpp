#include "engine/audio/mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/math.h"

namespace bg {

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : 48000),
      rampStep_(1.0f / (0.01f * static_cast<float>(sampleRate_))) {}

float Mixer::ClampVolume(float v) {
  return v > 0 ? std::min(v, 1.0f) : 0.0f;  // NaN reads as silence
}

float Mixer::ClampPitch(float p) {
  if (std::isnan(p)) return 1;
  return std::clamp(p, kMinPitch, kMaxPitch);
}

void Mixer::SetMasterVolume(float volume) {
  volume_ = ClampVolume(volume);
}

void Mixer::PlayOneShot(SoundSamples sound, float volume, float pitch) {
  if (!sound.data || sound.length <= 0) return;
  // A free voice, or else the oldest one: a burst of clicks never grows the voice count.
  Voice* slot = &oneShots_[0];
  for (Voice& v : oneShots_) {
    if (!v.sound.data) {
      slot = &v;
      break;
    }
    if (v.startedAt < slot->startedAt) slot = &v;
  }
  const float gain = ClampVolume(volume);
  // One-shots start at full gain: their own attack is in the samples.
  *slot = Voice{sound, 0, ClampPitch(pitch), gain, gain, false, false, ++started_};
}

void Mixer::StartLoop(int slot, SoundSamples sound, float volume, float pitch) {
  assert(slot >= 0 && slot < kLoopSlots);
  if (slot < 0 || slot >= kLoopSlots) return;
  Voice& v = loops_[static_cast<std::size_t>(slot)];
  if (!sound.data || sound.length <= 0) {
    v = Voice{};
    return;
  }
  v = Voice{sound, 0, ClampPitch(pitch), 0, ClampVolume(volume), true, false, ++started_};
}

void Mixer::SetLoop(int slot, float volume, float pitch) {
  if (slot < 0 || slot >= kLoopSlots) return;
  Voice& v = loops_[static_cast<std::size_t>(slot)];
  if (!v.sound.data || v.stopping) return;
  v.targetGain = ClampVolume(volume);
  v.pitch = ClampPitch(pitch);
}

void Mixer::StopLoop(int slot) {
  if (slot < 0 || slot >= kLoopSlots) return;
  Voice& v = loops_[static_cast<std::size_t>(slot)];
  v.stopping = true;
  v.targetGain = 0;
}

int Mixer::activeVoices() const {
  auto playing = [](const Voice& v) { return v.sound.data != nullptr; };
  return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(), playing) +
                          std::count_if(loops_.begin(), loops_.end(), playing));
}

// Moves on by one output sample; false once the voice has ended (and is freed).
bool Mixer::Advance(Voice& v) const {
  if (v.stopping && v.gain <= 0) {
    v = Voice{};
    return false;
  }
  v.position += v.pitch;
  const auto length = static_cast<double>(v.sound.length);
  if (v.position < length) return true;
  if (!v.loop) {
    v = Voice{};
    return false;
  }
  v.position = std::fmod(v.position, length);
  return true;
}

void Mixer::AddVoice(Voice& v, float* out, int frames) const {
  // A silent loop only keeps its place, so that it comes back where it would have been.
  if (v.loop && !v.stopping && v.gain <= 0 && v.targetGain <= 0) {
    v.position = std::fmod(v.position + static_cast<double>(v.pitch) * frames,
                           static_cast<double>(v.sound.length));
    return;
  }
  for (int i = 0; i < frames; ++i) {
    v.gain = MoveTowards(v.gain, v.targetGain, rampStep_);
    // Linear interpolation between neighbours; a one-shot ends in silence, a loop wraps.
    const auto at = static_cast<int>(v.position);
    const int next = at + 1 < v.sound.length ? at + 1 : (v.loop ? 0 : -1);
    const float a = v.sound.data[at];
    const float b = next >= 0 ? v.sound.data[next] : 0.0f;
    const auto fraction = static_cast<float>(v.position - at);
    out[i] += v.gain * (a + (b - a) * fraction);
    if (!Advance(v)) return;
  }
}

void Mixer::Render(float* out, int frames) {
  std::fill(out, out + std::max(frames, 0), 0.0f);
  for (Voice& v : oneShots_)
    if (v.sound.data) AddVoice(v, out, frames);
  for (Voice& v : loops_)
    if (v.sound.data) AddVoice(v, out, frames);
  if (!rendered_) gain_ = volume_;
  rendered_ = true;
  for (int i = 0; i < frames; ++i) {
    gain_ = MoveTowards(gain_, volume_, rampStep_);
    out[i] = std::clamp(out[i] * gain_, -1.0f, 1.0f);
  }
}

}  // namespace bg
