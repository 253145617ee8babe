#include "engine/audio/synth_sounds.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/math.h"

namespace bg {
namespace {

constexpr float kTwoPi = 2 * kPi;

// xorshift32: cheap, and the same noise every run.
class Noise {
 public:
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1;
  }

 private:
  uint32_t state_ = 0x1234567u;
};

struct Timeline {
  int rate;
  float dt() const { return 1.0f / static_cast<float>(rate); }
  std::size_t Samples(float seconds) const {
    return static_cast<std::size_t>(seconds * static_cast<float>(rate));
  }
};

// A short bright tick: two sine partials under a fast exponential decay.
std::vector<float> Click(Timeline tl) {
  std::vector<float> s(tl.Samples(0.06f));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) * tl.dt();
    const float envelope = std::min(1.0f, t / 0.001f) * std::exp(-t / 0.012f);
    s[i] = 0.5f * envelope * (std::sin(kTwoPi * 1800 * t) + 0.4f * std::sin(kTwoPi * 900 * t));
  }
  return s;
}

// A falling low sine with a burst of dull noise at the start.
std::vector<float> Thud(Timeline tl) {
  std::vector<float> s(tl.Samples(0.5f));
  Noise noise;
  float phase = 0, low = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) * tl.dt();
    phase += (40 + 60 * std::exp(-t / 0.06f)) * tl.dt();
    low += (noise.Next() - low) * 0.08f;
    const float body = std::sin(kTwoPi * phase) * std::exp(-t / 0.12f);
    const float impact = 2.5f * low * std::exp(-t / 0.02f);
    s[i] = 0.8f * (body + impact);
  }
  return s;
}

// A landed trick: two quick rising bell-like notes (a fifth apart), bright but short.
std::vector<float> Trick(Timeline tl) {
  std::vector<float> s(tl.Samples(0.28f));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) * tl.dt();
    float v = 0;
    for (const auto& [start, freq] : {std::pair{0.0f, 988.0f}, std::pair{0.08f, 1480.0f}}) {
      const float u = t - start;
      if (u < 0) continue;
      const float envelope = std::min(1.0f, u / 0.004f) * std::exp(-u / 0.07f);
      v += envelope * (std::sin(kTwoPi * freq * u) + 0.3f * std::sin(kTwoPi * 2 * freq * u));
    }
    s[i] = 0.4f * v;
  }
  return s;
}

// A lost combo: a low tone sliding down, with a soft buzz (odd harmonics) that dies away.
std::vector<float> ComboLost(Timeline tl) {
  std::vector<float> s(tl.Samples(0.45f));
  float phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) * tl.dt();
    phase += (330 - 190 * Clamp01(t / 0.4f)) * tl.dt();
    const float envelope = std::min(1.0f, t / 0.01f) * std::exp(-t / 0.18f);
    const float tone = std::sin(kTwoPi * phase) + 0.3f * std::sin(3 * kTwoPi * phase) +
                       0.12f * std::sin(5 * kTwoPi * phase);
    s[i] = 0.45f * envelope * tone;
  }
  return s;
}

// Renders `seconds` plus a tail, then folds the tail over the start with an equal-power
// crossfade, so that the end runs on into the beginning without a seam.
template <typename Generator>
std::vector<float> Loop(Timeline tl, float seconds, Generator next) {
  const std::size_t length = tl.Samples(seconds), fade = tl.Samples(0.05f);
  std::vector<float> raw(length + fade);
  for (std::size_t i = 0; i < raw.size(); ++i)
    raw[i] = next(static_cast<float>(i) * tl.dt());
  std::vector<float> s(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(length));
  for (std::size_t i = 0; i < fade; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(fade);
    s[i] = raw[i] * std::sqrt(x) + raw[length + i] * std::sqrt(1 - x);
  }
  return s;
}

// Tyre on tarmac: noise low-passed at 1 kHz with the rumble below 150 Hz taken out, and a faint
// hum at the wheel's turning rate. Played faster, both rise: pitch is how a game makes it
// brighter with speed.
std::vector<float> Roll(Timeline tl) {
  Noise noise;
  float low = 0, rumble = 0;
  const float a = 1 - std::exp(-kTwoPi * 1000 * tl.dt());
  const float b = 1 - std::exp(-kTwoPi * 150 * tl.dt());
  return Loop(tl, 2.0f, [&](float t) {
    low += (noise.Next() - low) * a;
    rumble += (low - rumble) * b;
    return 0.35f * (1.6f * (low - rumble) + 0.15f * std::sin(kTwoPi * 40 * t));
  });
}

// Wind: band-passed noise with a slow gust (one whole gust per loop).
std::vector<float> Wind(Timeline tl) {
  Noise noise;
  float low = 0, band = 0;
  return Loop(tl, 4.0f, [&](float t) {
    low += (noise.Next() - low) * 0.05f;
    band += (low - band) * 0.01f;
    const float gust = 0.75f + 0.25f * std::sin(kTwoPi * 0.25f * t);
    return 0.9f * gust * (low - band);
  });
}

}  // namespace

void AddSynthSounds(SoundBank& bank) {
  const Timeline tl{bank.sampleRate()};
  bank.Add("click", Click(tl));
  bank.Add("thud", Thud(tl));
  bank.Add("roll", Roll(tl));
  bank.Add("wind", Wind(tl));
  bank.Add("trick", Trick(tl));
  bank.Add("comboLost", ComboLost(tl));
}

}  // namespace bg
