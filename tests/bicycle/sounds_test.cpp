#include <gtest/gtest.h>

#include "bicycle/bicycle_sounds.h"
#include "bike_world.h"
#include "engine/core/engine_internals.h"
#include "platform/audio.h"

namespace bg::test {
namespace {

// Keeps the last value of each sound the bicycle asked for.
class AudioProbe : public Audio {
 public:
  float roll = -1, wind = -1;
  int thuds = 0;
  void PlayClick() override {}
  void SetRollSpeed(float v) override { roll = v; }
  void SetWind(float a) override { wind = a; }
  void PlayThud(float) override { ++thuds; }
};

TEST(BicycleSounds, RollFollowsGroundSpeedAndWindBlowsOnlyInTheAir) {
  BikeWorld w;
  AudioProbe audio;
  w.engine.services().audio = &audio;
  w.LoadLab();
  w.Run(0.5f);
  EXPECT_LT(audio.roll, 0.05f) << "parked";
  EXPECT_EQ(audio.wind, 0.0f);

  w.Hold(Key::Up);
  w.Run(3.0f);
  EXPECT_NEAR(audio.roll, w.speed(), 0.5f);
  EXPECT_GT(audio.roll, 3.0f);

  // A charged hop: in the air the roll stops and the wind starts.
  w.Hold(Key::Space);
  w.Run(0.4f);
  w.Release(Key::Space);
  float maxWind = 0;
  bool rollStoppedInAir = false;
  for (int i = 0; i < 40; ++i) {
    w.Frame();
    if (w.bike().isAirborne) {
      maxWind = std::max(maxWind, audio.wind);
      rollStoppedInAir |= audio.roll == 0.0f;
    }
  }
  EXPECT_GT(maxWind, 0.1f);
  EXPECT_TRUE(rollStoppedInAir);
  EngineInternals::Of(w.engine).Shutdown();
  w.engine.services().audio = nullptr;
}

}  // namespace
}  // namespace bg::test
