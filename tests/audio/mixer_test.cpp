/*
 * Checks the mixer sample by sample, with no audio device: each test starts voices, renders a
 * block and compares chosen outputs with values worked out by hand. Constant sounds make gains and
 * sums visible, while ramps show which position of the sound is being read. Loop and master
 * volumes glide, so tests render past the glide before expecting an exact level.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace bg {
namespace {

constexpr int kRate = 48000;
constexpr int kRampSamples = kRate / 100;  // gains glide over 10 ms

std::vector<float> Render(Mixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames));
  m.Render(out.data(), frames);
  return out;
}

// A view into the vector without a copy: the vector must stay alive and unchanged while the mixer
// can still play it.
SoundSamples View(const std::vector<float>& s) {
  return {s.data(), static_cast<int>(s.size())};
}

// Sample i has the value i / length, so an output sample tells the position it was read from.
std::vector<float> Ramp(int length) {
  std::vector<float> s(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i)
    s[static_cast<std::size_t>(i)] = static_cast<float>(i) / static_cast<float>(length);
  return s;
}

// Three voices at 0.5 add up to 1.5 and come out as 1, and two at 0.4 with volume 0.5 give 0.4.
// Sample 100 lies within the 10 ms glide time, so one-shots have to start at their full volume.
TEST(Mixer, SumsVoicesAndClampsTheMix) {
  struct Case {
    int voices;
    float level, volume, expected;
  } cases[] = {
      {1, 0.3f, 1, 0.3f},   {2, 0.3f, 1, 0.6f},    {3, 0.5f, 1, 1.0f},
      {3, -0.5f, 1, -1.0f}, {2, 0.4f, 0.5f, 0.4f}, {4, 0.8f, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.voices << " x " << c.level << " at " << c.volume);
    const std::vector<float> dc(1000, c.level);
    Mixer m(kRate);
    for (int i = 0; i < c.voices; ++i)
      m.PlayOneShot(View(dc), c.volume, 1);
    const auto out = Render(m, 500);
    EXPECT_FLOAT_EQ(out[100], c.expected);
  }
}

// A ramp played at pitch p reads the sound p samples per output sample, and so ends after
// length / p samples.
TEST(Mixer, PitchIsThePlaybackRate) {
  const auto ramp = Ramp(4800);
  for (float pitch : {0.5f, 1.0f, 2.0f, 3.0f}) {
    SCOPED_TRACE(pitch);
    Mixer m(kRate);
    m.PlayOneShot(View(ramp), 1, pitch);
    const auto out = Render(m, 12000);
    // At pitch 3, output 1000 reads position 3000, which is 0.625, and the sound ends after 1600
    // samples. At pitch 0.5 it lasts 9600, still inside the 12000 rendered.
    EXPECT_NEAR(out[1000], ramp[0] + 1000 * pitch / 4800, 1e-4f);
    const int heard = static_cast<int>(4800 / pitch);
    EXPECT_GT(out[static_cast<std::size_t>(heard - 2)], 0.9f);
    EXPECT_EQ(out[static_cast<std::size_t>(heard + 1)], 0.0f) << "ended";
    EXPECT_EQ(m.activeVoices(), 0);
  }
}

TEST(Mixer, LoopsWrapUntilStoppedThenFadeAndFreeTheirSlot) {
  const auto ramp = Ramp(1000);
  Mixer m(kRate);
  m.StartLoop(3, View(ramp), 1, 1);
  auto out = Render(m, 3500);
  // Position 2500 in a loop of 1000 samples is 500 on the third pass, well after the fade-in.
  EXPECT_NEAR(out[2500], ramp[500], 1e-4f) << "third time round";
  EXPECT_LT(out[100], ramp[100]) << "fades in";

  m.StopLoop(3);
  m.SetLoop(3, 1, 1);  // a stopped loop does not come back
  out = Render(m, 2 * kRampSamples);
  EXPECT_GT(out[0], 0.0f) << "fades, no step";
  EXPECT_EQ(out[static_cast<std::size_t>(kRampSamples + 1)], 0.0f);
  EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, LoopVolumeAndPitchChangeWhilePlaying) {
  const std::vector<float> dc(100, 0.5f);
  Mixer m(kRate);
  m.StartLoop(0, View(dc), 1, 1);
  // Lets the fade-in finish, so that the next block starts from the full 0.5 and glides to 0.5 *
  // 0.2 = 0.1.
  Render(m, kRampSamples * 2);
  m.SetLoop(0, 0.2f, 2);
  auto out = Render(m, kRampSamples * 2);
  EXPECT_GT(out[0], 0.1f) << "glides from the old volume";
  EXPECT_FLOAT_EQ(out.back(), 0.1f);
  m.SetLoop(0, 0, 1);
  Render(m, kRampSamples * 2);
  EXPECT_EQ(m.activeVoices(), 1) << "a silent loop plays on";
}

TEST(Mixer, AFullPoolReplacesTheOldestOneShot) {
  const std::vector<float> dc(48000, 0.01f);
  Mixer m(kRate);
  for (int i = 0; i < Mixer::kOneShotVoices + 5; ++i)
    m.PlayOneShot(View(dc), 1, 1);
  EXPECT_EQ(m.activeVoices(), Mixer::kOneShotVoices);
  EXPECT_NEAR(Render(m, 10)[5], 0.01f * Mixer::kOneShotVoices, 1e-6f);
}

TEST(Mixer, MasterVolumeScalesEverythingAndGlides) {
  const std::vector<float> dc(48000, 0.5f);
  Mixer m(kRate);
  m.SetMasterVolume(0.5f);
  m.StartLoop(0, View(dc), 1, 1);
  m.PlayOneShot(View(dc), 1, 1);
  // The loop and the one-shot add up to 1.0, which the master volume halves.
  EXPECT_FLOAT_EQ(Render(m, 2 * kRampSamples).back(), 0.5f);
  m.SetMasterVolume(0);
  const auto out = Render(m, 2 * kRampSamples);
  EXPECT_GT(out[0], 0.4f);
  EXPECT_EQ(out.back(), 0.0f);
}

TEST(Mixer, OutOfRangeVolumeAndPitchAreClamped) {
  const auto ramp = Ramp(480);
  Mixer m(kRate);
  // The NAN and negative volumes must both be silent: output 240 may hold only the middle voice,
  // 240 / 480 = 0.5. That voice ends at 480, which shows its NAN pitch became 1.
  m.PlayOneShot(View(ramp), NAN, 1);
  m.PlayOneShot(View(ramp), 5, NAN);  // volume 1, pitch 1
  m.PlayOneShot(View(ramp), -1, 1);
  const auto out = Render(m, 1000);
  EXPECT_NEAR(out[240], ramp[240], 1e-5f);
  EXPECT_EQ(out[481], 0.0f);
}

}  // namespace
}  // namespace bg
