#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/device/desktop_device.h"
#include "support/temp_folder.h"

namespace bg {
namespace {

// A headless engine with the real device service and the audio system on its hooks, without an
// output device: the mixer runs when the test renders it.
class AudioWorld {
 public:
  AudioWorld() {
    DesktopDevice::Options options;
    options.headless = true;
    options.logToStderr = false;
    device = std::make_unique<DesktopDevice>(folder.path(), options);
    engine.services().device = device.get();
    EngineInternals::Of(engine).NewEmptyScene();
    audio = std::make_unique<AudioSystem>(engine);
    EngineInternals::Of(engine).AddHook(audio.get());
  }
  ~AudioWorld() { EngineInternals::Of(engine).RemoveHook(audio.get()); }

  std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    audio->Render(out.data(), frames);
    return out;
  }

  test::TempFolder folder;
  std::unique_ptr<DesktopDevice> device;
  Engine engine;
  std::unique_ptr<AudioSystem> audio;
};

float Peak(const std::vector<float>& s) {
  float peak = 0;
  for (float v : s)
    peak = std::max(peak, std::fabs(v));
  return peak;
}

TEST(AudioSystem, TheSynthesisedSoundsAreThereAndUnknownNamesAreNot) {
  AudioWorld w;
  for (const char* name : {"click", "thud", "roll", "wind", "trick", "comboLost"}) {
    SCOPED_TRACE(name);
    const SoundId id = w.audio->Find(name);
    ASSERT_TRUE(id.valid());
    w.audio->PlayOneShot(id, 1, 1);
    const auto out = w.Render(2400);
    EXPECT_GT(Peak(out), 0.05f);
    EXPECT_LE(Peak(out), 1.0f);
  }
  const SoundId none = w.audio->Find("horn");
  EXPECT_FALSE(none.valid());
  w.audio->PlayOneShot(none, 1, 1);
  EXPECT_FALSE(w.audio->StartLoop(none, 1, 1).valid());
}

// The sound dropdown sets the device's volume; the audio follows it from the next frame end,
// scaling every sound by the same factor.
TEST(AudioSystem, TheDeviceVolumeScalesEverythingFromTheNextFrame) {
  AudioWorld full, half;
  half.device->SetAudioVolume(0.5f);
  half.engine.Tick(1 / 60.f);
  for (AudioWorld* w : {&full, &half}) {
    w->audio->StartLoop(w->audio->Find("roll"), 0.5f, 1.3f);
    w->audio->PlayClick();
  }
  const auto loud = full.Render(4800), quiet = half.Render(4800);
  ASSERT_GT(Peak(loud), 0.2f);
  ASSERT_LT(Peak(loud), 1.0f) << "nothing clamped, or the ratio would not hold";
  for (std::size_t i = 480; i < loud.size(); i += 97)
    ASSERT_NEAR(quiet[i], 0.5f * loud[i], 1e-6f) << i;

  half.device->SetAudioVolume(0);
  half.Render(480);  // no change before the frame ends
  EXPECT_GT(Peak(half.Render(480)), 0.0f);
  half.engine.Tick(1 / 60.f);
  half.Render(480);  // the 10 ms glide down
  EXPECT_EQ(Peak(half.Render(2400)), 0.0f);
}

TEST(AudioSystem, LoopHandlesDieWhenStoppedAndNeverReachTheSlotsNextLoop) {
  AudioWorld w;
  const SoundId roll = w.audio->Find("roll");
  const LoopHandle first = w.audio->StartLoop(roll, 1, 1);
  ASSERT_TRUE(first.valid());
  w.audio->StopLoop(first);
  float volume = 0, pitch = 0;
  EXPECT_FALSE(w.audio->LoopSettings(roll, volume, pitch));

  std::vector<LoopHandle> loops;
  for (int i = 0; i < Mixer::kLoopSlots; ++i)
    loops.push_back(w.audio->StartLoop(roll, 0.5f, 1));
  for (const LoopHandle& h : loops)
    ASSERT_TRUE(h.valid());
  EXPECT_FALSE(w.audio->StartLoop(roll, 1, 1).valid()) << "every slot taken";
  EXPECT_EQ(std::count_if(loops.begin(), loops.end(),
                          [&](LoopHandle h) { return h.value == first.value; }),
            0);

  w.audio->SetLoop(first, 0.9f, 2);  // dead: changes nothing
  w.audio->StopLoop(first);
  ASSERT_TRUE(w.audio->LoopSettings(roll, volume, pitch));
  EXPECT_EQ(volume, 0.5f);
  for (const LoopHandle& h : loops)
    w.audio->StopLoop(h);
  w.Render(960);
  EXPECT_EQ(w.audio->mixer().activeVoices(), 0);
}

TEST(AudioSystem, SameCallsGiveTheSameSamples) {
  auto run = [] {
    AudioWorld w;
    const LoopHandle wind = w.audio->StartLoop(w.audio->Find("wind"), 0.7f, 1);
    w.audio->PlayClick();
    auto a = w.Render(1000);
    w.audio->SetLoop(wind, 0.2f, 1.5f);
    auto b = w.Render(1000);
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  EXPECT_EQ(run(), run());
}

// The loops are cut from longer renders with the tail folded over the start: going round the
// end is no bigger a step than the sound takes anywhere else.
TEST(AudioSystem, SynthesisedLoopsHaveNoSeam) {
  AudioWorld w;
  for (const char* name : {"roll", "wind"}) {
    SCOPED_TRACE(name);
    const SoundSamples s = w.audio->sounds().Get(w.audio->Find(name));
    ASSERT_GT(s.length, 1000);
    float largestStep = 0;
    for (int i = 1; i < s.length; ++i)
      largestStep = std::max(largestStep, std::fabs(s.data[i] - s.data[i - 1]));
    EXPECT_LE(std::fabs(s.data[0] - s.data[s.length - 1]), largestStep);
  }
}

// Waits (up to a generous limit) until SDL's disk driver has written `bytes` of output.
bool WaitForOutput(const std::string& file, std::uintmax_t bytes) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < limit) {
    if (std::filesystem::file_size(file, ec) >= bytes && !ec) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The window build's path: commands cross to SDL's audio thread through the queue. SDL's disk
// driver stands in for a sound card and writes what the callback rendered to a file.
TEST(AudioSystem, TheDeviceThreadPlaysWhatTheGameAsksAndStopsWhenTold) {
  test::TempFolder folder;
  const std::string raw = folder / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  Engine engine;
  auto audio = std::make_unique<AudioSystem>(engine);
  std::string error;
  ASSERT_TRUE(audio->OpenDevice(error)) << error;
  constexpr std::uintmax_t kSecond = 48000 * 2 * sizeof(float);  // stereo float
  const LoopHandle roll = audio->StartLoop(audio->Find("roll"), 1, 1);
  ASSERT_TRUE(WaitForOutput(raw, kSecond / 4));
  audio->StopLoop(roll);
  const std::uintmax_t stoppedAt = std::filesystem::file_size(raw);
  ASSERT_TRUE(WaitForOutput(raw, stoppedAt + kSecond / 4));
  audio.reset();  // closes the device

  std::ifstream in(raw, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  const std::size_t stop = stoppedAt / sizeof(float);
  double playing = 0;
  for (std::size_t i = 0; i + 1 < stop; i += 2) {
    ASSERT_EQ(out[i], out[i + 1]) << "both channels carry the mono mix";
    playing += double(out[i]) * out[i];
  }
  EXPECT_GT(std::sqrt(playing / double(stop / 2)), 0.01);
  const std::size_t tenthOfASecond = 48000 / 10 * 2;
  ASSERT_GT(out.size(), stop + 2 * tenthOfASecond);
  EXPECT_TRUE(std::all_of(out.end() - static_cast<std::ptrdiff_t>(tenthOfASecond), out.end(),
                          [](float v) { return v == 0; }))
      << "silent once the stop has crossed over";
}

}  // namespace
}  // namespace bg
