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

// A one-pole low-pass at `hz`: the coefficient for the sound's rate.
float LowPass(Timeline tl, float hz) {
  return 1 - std::exp(-kTwoPi * hz * tl.dt());
}

// A sine that dies away, stepped by turning a phasor each sample: no sine or exponential per
// sample (the sounds are rendered at every start, and those calls were most of the time).
class Ring {
 public:
  Ring(Timeline tl, float hz, float decaySeconds)
      : stepC_(std::cos(kTwoPi * hz * tl.dt())),
        stepS_(std::sin(kTwoPi * hz * tl.dt())),
        fade_(std::exp(-tl.dt() / decaySeconds)) {}
  void Strike(float level) {
    c_ = 0;
    s_ = level;  // starts at its peak a quarter turn in, which a short attack hides
  }
  float Next() {
    const float c = c_ * stepC_ - s_ * stepS_;
    s_ = (s_ * stepC_ + c_ * stepS_) * fade_;
    c_ = c * fade_;
    return s_;
  }

 private:
  float stepC_, stepS_, fade_;
  float c_ = 0, s_ = 0;
};

// Tyre on dirt and gravel: duller noise than tarmac and, through it, the crunch of small stones
// (sparse short clicks of random strength).
std::vector<float> RollDirt(Timeline tl) {
  Noise noise, grains;
  float low = 0, rumble = 0, crunch = 0;
  const float a = LowPass(tl, 650), b = LowPass(tl, 120), decay = std::exp(-tl.dt() / 0.0015f);
  return Loop(tl, 2.0f, [&](float) {
    low += (noise.Next() - low) * a;
    rumble += (low - rumble) * b;
    const float g = grains.Next();
    crunch = crunch * decay + (std::fabs(g) > 0.985f ? g : 0.0f);
    return 0.4f * (1.5f * (low - rumble) + 0.9f * crunch * (0.5f + 0.5f * std::fabs(noise.Next())));
  });
}

// Tyre in grass: a soft swish of brushed blades, the noise swelling and ebbing a few times a
// second.
std::vector<float> RollGrass(Timeline tl) {
  Noise noise;
  float low = 0, band = 0;
  const float a = LowPass(tl, 2400), b = LowPass(tl, 400);
  Ring three(tl, 3, 1e9f), seven(tl, 7, 1e9f);
  three.Strike(1);
  seven.Strike(1);
  return Loop(tl, 2.0f, [&](float) {
    low += (noise.Next() - low) * a;
    band += (low - band) * b;
    const float swell = 0.55f + 0.3f * three.Next() + 0.15f * seven.Next();
    return 0.3f * swell * (low - band);
  });
}

// Tyre on a wooden ramp: a hollow rumble, and a knock at each plank joint (twelve a second at
// the speed the loop is pitched for).
std::vector<float> RollWood(Timeline tl) {
  Noise noise;
  float low = 0;
  const float a = LowPass(tl, 320);
  const std::size_t every = tl.Samples(1.0f / 12);
  Ring knock(tl, 180, 0.01f);
  std::size_t i = 0;
  return Loop(tl, 2.0f, [&](float) {
    if (i++ % every == 0) knock.Strike(1);
    low += (noise.Next() - low) * a;
    return 0.45f * (2.2f * low + 0.5f * knock.Next());
  });
}

// A freewheel's pawls clicking over the ratchet: forty ticks a second at pitch 1, each a bright
// metallic tick of a few milliseconds, their strength wandering a little.
std::vector<float> Freewheel(Timeline tl) {
  Noise noise;
  const std::size_t every = tl.Samples(1.0f / 40);
  Ring high(tl, 3100, 0.0012f), higher(tl, 5300, 0.0012f);
  std::size_t i = 0;
  return Loop(tl, 1.0f, [&](float) {
    if (i++ % every == 0) {
      const float strength = 0.75f + 0.25f * noise.Next();
      high.Strike(strength);
      higher.Strike(0.5f * strength);
    }
    return 0.45f * (high.Next() + higher.Next());
  });
}

// A bicycle and its rider hitting the ground: a heavy thump, the frame's clanks as it bounces
// and a scrape that dies away.
std::vector<float> Crash(Timeline tl) {
  std::vector<float> s(tl.Samples(1.3f));
  Noise noise;
  float scrape = 0, scrapeLevel = 0.5f, body = 1.2f;
  const float a = LowPass(tl, 1800);
  const float scrapeFade = std::exp(-tl.dt() / 0.35f), bodyFade = std::exp(-tl.dt() / 0.14f);
  constexpr float kClanks[] = {0.0f, 0.09f, 0.21f, 0.4f};
  constexpr float kParts[][2] = {{870, 0.05f}, {1430, 0.035f}, {2710, 0.02f}};
  std::vector<Ring> rings;
  for (std::size_t k = 0; k < std::size(kClanks); ++k)
    for (const auto& part : kParts)
      rings.emplace_back(tl, part[0] * (1 + 0.03f * static_cast<float>(k)), part[1]);
  float phase = 0, sweep = 1;
  const float sweepFade = std::exp(-tl.dt() / 0.05f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    for (std::size_t k = 0; k < std::size(kClanks); ++k) {
      if (i != tl.Samples(kClanks[k])) continue;
      for (std::size_t p = 0; p < std::size(kParts); ++p)
        rings[k * std::size(kParts) + p].Strike(0.5f / static_cast<float>(k + 1));
    }
    // The thump falls from about 110 Hz to 38 Hz.
    phase += (38 + 70 * sweep) * tl.dt();
    sweep *= sweepFade;
    float v = body * std::sin(kTwoPi * phase);
    body *= bodyFade;
    for (Ring& r : rings)
      v += r.Next();
    scrape += (noise.Next() - scrape) * a;
    v += scrapeLevel * scrape;
    scrapeLevel *= scrapeFade;
    s[i] = 0.55f * v;
  }
  return s;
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
  bank.Add("rollDirt", RollDirt(tl));
  bank.Add("rollGrass", RollGrass(tl));
  bank.Add("rollWood", RollWood(tl));
  bank.Add("freewheel", Freewheel(tl));
  bank.Add("crash", Crash(tl));
}

}  // namespace bg
