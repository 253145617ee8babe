// Sums the playing voices into mono samples at the master volume: one-shots from a fixed pool
// (the oldest is replaced when all are busy) and loops in numbered slots. Deterministic for a
// given call sequence and allocation-free: it runs on the audio thread. Not thread-safe; the
// audio system feeds it from the thread that renders.
#pragma once

#include <array>
#include <cstdint>

namespace bg {

// Mono samples at the mixer's rate, owned elsewhere and alive while any voice may play them.
struct SoundSamples {
  const float* data = nullptr;
  int length = 0;
};

class Mixer {
 public:
  static constexpr int kOneShotVoices = 16;
  static constexpr int kLoopSlots = 16;
  static constexpr float kMinPitch = 1.0f / 16, kMaxPitch = 16;

  explicit Mixer(int sampleRate = 48000);

  int sampleRate() const { return sampleRate_; }
  // 0..1; changes ramp over 10 ms so they never click.
  void SetMasterVolume(float volume);
  void PlayOneShot(SoundSamples sound, float volume, float pitch);
  // Replaces whatever `slot` (0 .. kLoopSlots-1) held; fades in.
  void StartLoop(int slot, SoundSamples sound, float volume, float pitch);
  void SetLoop(int slot, float volume, float pitch);
  // Fades out, then frees the slot.
  void StopLoop(int slot);

  // Adds every voice into `out` (mono, clamped to [-1, 1]); `out` is overwritten.
  void Render(float* out, int frames);
  int activeVoices() const;

 private:
  struct Voice {
    SoundSamples sound;
    double position = 0;  // in samples of the sound
    float pitch = 1;
    float gain = 0, targetGain = 0;
    bool loop = false;
    bool stopping = false;  // frees itself once faded out
    uint64_t startedAt = 0;
  };
  static float ClampVolume(float v);
  static float ClampPitch(float p);
  void AddVoice(Voice& v, float* out, int frames) const;
  bool Advance(Voice& v) const;

  int sampleRate_;
  float rampStep_;  // per sample: a full gain change takes 10 ms, linear so it ends exactly
  std::array<Voice, kOneShotVoices> oneShots_{};
  std::array<Voice, kLoopSlots> loops_{};
  uint64_t started_ = 0;
  float volume_ = 1, gain_ = 1;
  bool rendered_ = false;  // before the first sample the master gain jumps to the volume
};

}  // namespace bg
