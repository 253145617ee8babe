#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/device/desktop_device.h"

namespace bg {
namespace {

// The sound dropdown sets the device's volume; the audio follows it from the next frame end,
// headless, without an output device.
TEST(AudioSystem, FollowsTheDeviceVolumeEachFrame) {
  const auto folder = std::filesystem::temp_directory_path() / "bg_audio_system_test";
  std::filesystem::create_directories(folder);
  DesktopDevice::Options options;
  options.headless = true;
  options.logToStderr = false;
  DesktopDevice device(folder.string(), options);
  Engine engine;
  engine.services().device = &device;
  EngineInternals::Of(engine).NewEmptyScene();
  AudioSystem audio(engine);
  EngineInternals::Of(engine).AddHook(&audio);
  ASSERT_FALSE(audio.deviceOpen());

  std::vector<float> samples(2400);
  auto clickLevel = [&] {
    audio.PlayClick();
    audio.Render(samples.data(), static_cast<int>(samples.size()));
    float peak = 0;
    for (float s : samples)
      peak = std::max(peak, std::fabs(s));
    return peak;
  };
  device.SetAudioVolume(0);
  engine.Tick(1 / 60.f);
  audio.Render(samples.data(), 480);  // the 10 ms ramp down
  EXPECT_EQ(clickLevel(), 0.0f);

  device.SetAudioVolume(1);
  engine.Tick(1 / 60.f);
  EXPECT_GT(clickLevel(), 0.2f);
  EngineInternals::Of(engine).RemoveHook(&audio);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace bg
