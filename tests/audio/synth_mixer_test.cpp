/*
 * Renders the mixer's output into plain float buffers and judges it by simple statistics:
 * loudness, sign changes and exact silence. Each test starts sounds on a fresh SynthMixer, pulls
 * samples through the Render helper and measures them, so no state carries over between cases.
 * Fades, glides and voice lifetimes are observed by rendering further, which makes the order of
 * calls and the length of each render part of what is tested.
 */
#include "engine/audio/synth_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace bg {
namespace {

constexpr int kRate = 48000;

std::vector<float> Render(SynthMixer& m, float seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
  m.Render(out.data(), static_cast<int>(out.size()));
  return out;
}

// Squares are summed in double so that a long buffer does not lose its small terms. An empty
// buffer gives 0.
float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s)
    sum += double(v) * v;
  return s.empty() ? 0 : static_cast<float>(std::sqrt(sum / double(s.size())));
}

// Sign changes per second: a rough measure of how bright a sound is.
float Crossings(const std::vector<float>& s) {
  int n = 0;
  // Zero counts as non-negative, so a silent buffer has no crossings; a steady 100 Hz tone gives
  // about 200. The buffer must not be empty, because the count is divided by its size.
  for (std::size_t i = 1; i < s.size(); ++i)
    n += (s[i - 1] < 0) != (s[i] < 0);
  return static_cast<float>(n) * kRate / static_cast<float>(s.size());
}

bool AllZero(const std::vector<float>& s) {
  for (float v : s)
    if (v != 0) return false;
  return true;
}

struct Sound {
  const char* name;
  std::function<void(SynthMixer&)> start;
};
const Sound kSounds[] = {
    {"click", [](SynthMixer& m) { m.PlayClick(); }},
    {"roll", [](SynthMixer& m) { m.SetRollSpeed(8); }},
    {"wind", [](SynthMixer& m) { m.SetWind(1); }},
    {"thud", [](SynthMixer& m) { m.PlayThud(1); }},
};

TEST(SynthMixer, EverySoundIsAudibleAtFullVolumeAndSilentAtZero) {
  for (const Sound& sound : kSounds) {
    SCOPED_TRACE(sound.name);
    SynthMixer loud(kRate);
    sound.start(loud);
    const auto samples = Render(loud, 0.05f);
    EXPECT_GT(Rms(samples), 0.01f);
    for (float v : samples)
      ASSERT_LE(std::fabs(v), 1.0f);

    SynthMixer muted(kRate);
    // With the volume at zero before the sound starts, even the very first sample has to be
    // exactly 0.
    muted.SetVolume(0);
    sound.start(muted);
    EXPECT_TRUE(AllZero(Render(muted, 0.05f)));
  }
}

TEST(SynthMixer, TurningTheVolumeDownMidSoundSilencesItWithinMilliseconds) {
  SynthMixer m(kRate);
  m.SetRollSpeed(10);
  Render(m, 0.2f);
  m.SetVolume(0);
  const auto fade = Render(m, 0.1f);
  EXPECT_GT(std::fabs(fade.front()), 0.0f);  // glides, no step
  // Only the last 480 samples, 10 ms, must be exactly zero, which leaves the glide the 90 ms
  // before them.
  EXPECT_TRUE(AllZero(std::vector<float>(fade.end() - kRate / 100, fade.end())));
}

TEST(SynthMixer, OneShotsEndAndFreeTheirVoice) {
  SynthMixer m(kRate);
  m.PlayClick();
  m.PlayThud(0.5f);
  EXPECT_EQ(m.activeVoices(), 2);
  // With the click and the thud above, these would make 22 voices.
  for (int i = 0; i < 20; ++i)
    m.PlayClick();  // a burst never grows past the voice pool
  EXPECT_LE(m.activeVoices(), 8);
  Render(m, 0.6f);
  EXPECT_EQ(m.activeVoices(), 0);
  EXPECT_TRUE(AllZero(Render(m, 0.05f)));
}

TEST(SynthMixer, RollGetsLouderAndBrighterWithSpeed) {
  float lastRms = 0, lastCrossings = 0;
  for (float speed : {2.0f, 6.0f, 14.0f}) {
    SCOPED_TRACE(speed);
    SynthMixer m(kRate);
    m.SetRollSpeed(speed);
    Render(m, 0.5f);  // past the parameter glide
    const auto steady = Render(m, 0.5f);
    EXPECT_GT(Rms(steady), lastRms);
    EXPECT_GT(Crossings(steady), lastCrossings);
    lastRms = Rms(steady);
    lastCrossings = Crossings(steady);
  }
}

TEST(SynthMixer, HarderThudsAreLouderAndZeroStrengthIsNone) {
  auto thud = [](float strength) {
    SynthMixer m(kRate);
    m.PlayThud(strength);
    return Rms(Render(m, 0.3f));
  };
  EXPECT_EQ(thud(0), 0.0f);
  EXPECT_GT(thud(1), 1.5f * thud(0.4f));
}

TEST(SynthMixer, SameCallsGiveTheSameSamples) {
  auto run = [] {
    SynthMixer m(kRate, 42);
    m.SetRollSpeed(5);
    m.SetWind(0.5f);
    m.PlayThud(0.7f);
    return Render(m, 0.1f);
  };
  // The vectors are compared exactly, without a tolerance: one differing sample fails the test.
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace bg
