// The game's sounds, made from oscillators and filtered noise: one-shot voices (click, thud) and
// two continuous beds (tyre roll, wind), mixed to mono at a master volume. Deterministic for a
// given seed and call sequence, and allocation-free while rendering (it runs on the audio
// thread). Not thread-safe: the audio system locks the device around calls.
#pragma once

#include <array>
#include <cstdint>

namespace bg {

class SynthMixer {
 public:
  explicit SynthMixer(int sampleRate = 48000, uint32_t seed = 0x1234567u);

  int sampleRate() const { return sampleRate_; }
  // 0..1; changes ramp over 10 ms so they never click.
  void SetVolume(float volume);
  void SetRollSpeed(float metresPerSecond);
  void SetWind(float amount);
  void PlayClick();
  void PlayThud(float strength);

  // Mono samples in [-1, 1].
  void Render(float* out, int frames);
  int activeVoices() const;

 private:
  enum class VoiceKind { Free, Click, Thud };
  struct Voice {
    VoiceKind kind = VoiceKind::Free;
    float age = 0;       // seconds since start
    float strength = 1;  // 0..1
    float phase = 0;     // oscillator phase, cycles
    float noiseLow = 0;  // one-pole low-pass state
  };
  // One-pole smoothing coefficient for a time constant in seconds.
  float Smoothing(float seconds) const;
  float Noise();
  float NextVoiceSample(Voice& v);
  float ClickSample(Voice& v);
  float ThudSample(Voice& v);
  float RollSample();
  float WindSample();
  void Start(VoiceKind kind, float strength);

  int sampleRate_;
  float dt_;
  uint32_t noiseState_;
  std::array<Voice, 8> voices_{};
  float volume_ = 1, gain_ = 1;
  bool rendered_ = false;  // before the first sample the gain jumps to the volume
  float rollTarget_ = 0, roll_ = 0, rollPhase_ = 0, rollLow_ = 0, rollHigh_ = 0;
  float windTarget_ = 0, wind_ = 0, windLow_ = 0, windBand_ = 0, gustPhase_ = 0;
  float parameterGlide_;
  float volumeStep_;  // per sample: a full volume change takes 10 ms, linear so it ends exactly
};

}  // namespace bg
