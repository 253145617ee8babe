#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bicycle/bicycle_sounds.h"
#include "bike_world.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine_internals.h"

namespace bg::test {
namespace {

float RenderedRms(AudioSystem& audio, float seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * 48000));
  audio.Render(out.data(), static_cast<int>(out.size()));
  double sum = 0;
  for (float s : out)
    sum += double(s) * s;
  return static_cast<float>(std::sqrt(sum / double(out.size())));
}

struct Loop {
  bool playing = false;
  float volume = 0, pitch = 0;
};

TEST(BicycleSounds, RollFollowsGroundSpeedAndWindBlowsOnlyInTheAir) {
  BikeWorld w;
  AudioSystem audio(w.engine);
  w.engine.services().audio = &audio;
  auto loop = [&](const char* name) {
    Loop l;
    l.playing = audio.LoopSettings(audio.Find(name), l.volume, l.pitch);
    return l;
  };
  w.LoadLab();
  w.Run(0.5f);
  EXPECT_LT(loop("roll").volume, 0.1f) << "parked";
  EXPECT_EQ(loop("wind").volume, 0.0f);

  w.Hold(Key::Up);
  w.Run(1.0f);
  const Loop slow = loop("roll");
  w.Run(2.0f);
  const Loop fast = loop("roll");
  ASSERT_TRUE(fast.playing);
  EXPECT_GT(w.speed(), 3.0f);
  EXPECT_GT(fast.volume, slow.volume);
  EXPECT_GT(fast.pitch, slow.pitch) << "brighter with speed";
  EXPECT_GT(RenderedRms(audio, 0.1f), 0.01f) << "and heard";

  // A charged hop: in the air the roll stops and the wind starts.
  w.Hold(Key::Space);
  w.Run(0.4f);
  w.Release(Key::Space);
  float maxWind = 0;
  bool rollStoppedInAir = false;
  for (int i = 0; i < 40; ++i) {
    w.Frame();
    if (w.bike().isAirborne) {
      maxWind = std::max(maxWind, loop("wind").volume);
      rollStoppedInAir |= loop("roll").volume == 0.0f;
    }
  }
  EXPECT_GT(maxWind, 0.1f);
  EXPECT_TRUE(rollStoppedInAir);

  // The scene goes: its loops stop and fade out.
  EngineInternals::Of(w.engine).Shutdown();
  EXPECT_FALSE(loop("roll").playing);
  EXPECT_FALSE(loop("wind").playing);
  RenderedRms(audio, 0.6f);  // past a last landing's thud
  EXPECT_EQ(audio.mixer().activeVoices(), 0);
  w.engine.services().audio = nullptr;
}

}  // namespace
}  // namespace bg::test
