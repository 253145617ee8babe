/*
 * Drives a bicycle with simulated keys and checks which sounds the audio system is playing as a
 * result. Each test hangs its own AudioSystem on the engine's services, loads a scene, runs it for
 * a while and then reads loop volumes and pitches, one-shot counts or rendered samples. The audio
 * system is declared after the world and so is destroyed before it, which is why each test clears
 * the service pointer at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bicycle/bicycle_sounds.h"
#include "bike_world.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine_internals.h"

namespace bg::test {
namespace {

// Renders the given time at 48000 samples a second and returns the root mean square, so 0.1 s
// gives 4800 samples. The time must cover at least one sample, or the mean divides by zero.
// Rendering also moves the voices forward, which the shutdown check below depends on.
float RenderedRms(AudioSystem& audio, float seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * 48000));
  audio.Render(out.data(), static_cast<int>(out.size()));
  double sum = 0;
  for (float s : out)
    sum += double(s) * s;
  return static_cast<float>(std::sqrt(sum / double(out.size())));
}

// A snapshot of one loop, so that readings from two moments can be compared.
struct Loop {
  bool playing = false;
  float volume = 0, pitch = 0;
};

TEST(BicycleSounds, RollFollowsGroundSpeedAndWindGrowsWithSpeedMostInTheAir) {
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

  // Up stays held from here on, through the hop as well. The roll is read after 1 s and again
  // after 3 s, and the later reading must be both louder and higher.
  w.Hold(Key::Up);
  w.Run(1.0f);
  const Loop slow = loop("roll");
  w.Run(2.0f);
  const Loop fast = loop("roll");
  ASSERT_TRUE(fast.playing);
  EXPECT_GT(w.speed(), 3.0f);
  EXPECT_GT(fast.volume, slow.volume);
  EXPECT_GT(fast.pitch, slow.pitch) << "brighter with speed";
  // Loop settings only say what was asked for; the rendered samples show that sound really comes
  // out.
  EXPECT_GT(RenderedRms(audio, 0.1f), 0.01f) << "and heard";
  const float groundWind = loop("wind").volume;
  EXPECT_GT(groundWind, 0.0f) << "riding makes a breeze";

  // A charged hop: in the air the roll stops and the wind starts.
  w.Hold(Key::Space);
  w.Run(0.4f);
  w.Release(Key::Space);
  float maxWind = 0;
  bool rollStoppedInAir = false;
  // The moments of take-off and landing are not known in advance, so 40 frames are scanned. The
  // loudest airborne wind is kept, and a single airborne frame with the roll at exactly zero is
  // enough.
  for (int i = 0; i < 40; ++i) {
    w.Frame();
    if (w.bike().isAirborne) {
      maxWind = std::max(maxWind, loop("wind").volume);
      rollStoppedInAir |= loop("roll").volume == 0.0f;
    }
  }
  EXPECT_GT(maxWind, 0.1f);
  EXPECT_GT(maxWind, 1.5f * groundWind) << "louder in the air";
  EXPECT_TRUE(rollStoppedInAir);

  // The scene goes: its loops stop and fade out.
  EngineInternals::Of(w.engine).Shutdown();
  EXPECT_FALSE(loop("roll").playing);
  EXPECT_FALSE(loop("wind").playing);
  RenderedRms(audio, 0.6f);  // past a last landing's thud
  EXPECT_EQ(audio.mixer().activeVoices(), 0);
  w.engine.services().audio = nullptr;
}

// Flat ground of one surface (drawn by the collider's own box) with the all-round bicycle on it.
void LoadGround(BikeWorld& w, const char* surface) {
  // The box is 1 high and centred at -0.5, which puts its top at y = 0. The surface name is pasted
  // into the material that the ground's renderer uses.
  w.LoadSceneText(std::string(R"({"assets": [{"type": "Material", "name": "Ground",
      "color": [0.5, 0.5, 0.5, 1], "surface": ")") +
                  surface + R"("}], "objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "size": [400, 1, 400]},
        {"type": "MeshRenderer", "mesh": "Box", "size": [400, 1, 400], "material": "Ground"}]},
      {"template": "bicycle_allround", "name": "Bike", "position": [0, 0.33, 0]}]})");
}

// The tyres sound like the ground under them; coasting, the freewheel ticks faster the faster
// the wheel turns, and pedalling silences it.
TEST(BicycleSounds, TheRollSoundsLikeTheGroundAndTheFreewheelTicksWhileCoasting) {
  struct Case {
    const char* surface;
    const char* heard;
  };
  for (const Case c : {Case{"Asphalt", "roll"}, Case{"Dirt", "rollDirt"},
                       Case{"Grass", "rollGrass"}, Case{"Wood", "rollWood"}}) {
    SCOPED_TRACE(c.surface);
    BikeWorld w;
    AudioSystem audio(w.engine);
    w.engine.services().audio = &audio;
    // A loop that is not playing counts as volume 0, so silent and stopped read alike.
    auto volume = [&](const char* name) {
      float v = 0, p = 0;
      return audio.LoopSettings(audio.Find(name), v, p) ? v : 0.0f;
    };
    auto pitch = [&](const char* name) {
      float v = 0, p = 0;
      audio.LoopSettings(audio.Find(name), v, p);
      return p;
    };
    LoadGround(w, c.surface);
    w.Hold(Key::Up);
    w.Run(2.5f);
    // Only the loop that belongs to this surface may be heard. The gap between 0.05 and 0.3 leaves
    // room for a faint remainder in the other three.
    for (const char* name : {"roll", "rollDirt", "rollGrass", "rollWood"}) {
      if (std::string(name) == c.heard) {
        EXPECT_GT(volume(name), 0.3f) << name;
      } else {
        EXPECT_LT(volume(name), 0.05f) << name;
      }
    }
    EXPECT_EQ(volume("freewheel"), 0.0f) << "pedalling";
    w.Release(Key::Up);
    w.Run(0.4f);
    const float fastTicks = pitch("freewheel");
    EXPECT_GT(volume("freewheel"), 0.05f) << "coasting";
    // Brake, let go and coast again, so that the second pitch is read in the same state as the
    // first but at a lower speed.
    w.Hold(Key::Down);
    w.Run(0.6f);
    w.Release(Key::Down);
    w.Run(0.3f);
    // Braking may have left the wheel too slow to tick, and then there is no pitch to compare.
    if (volume("freewheel") > 0) {
      EXPECT_LT(pitch("freewheel"), fastTicks) << "slower";
    }
    w.engine.services().audio = nullptr;
  }
}

// Thrown off over the lab's kicker: a crash is heard as the rider goes.
TEST(BicycleSounds, BeingThrownOffCrashes) {
  BikeWorld w;
  AudioSystem audio(w.engine);
  w.engine.services().audio = &audio;
  w.LoadLab();
  w.Run(0.3f);
  w.Hold(Key::Up);
  bool crashed = false;
  int playedBefore = 0;
  // Allows at most 720 frames, 12 s at 60 a second, so a ride without a crash fails instead of
  // running on.
  for (int frame = 0; frame < 60 * 12 && !crashed; ++frame) {
    // The crash shows as the controller going from enabled to disabled within one frame. The sound
    // count is taken before that frame, so a crash sound played in it or in the next one is
    // counted either way.
    const bool riding = w.bike().isActiveAndEnabled();
    playedBefore = audio.oneShots().count;
    w.Frame();
    crashed = riding && !w.bike().isActiveAndEnabled();
  }
  ASSERT_TRUE(crashed) << "the kicker's landing threw the rider";
  w.Frame();  // the sounds hear of it in the frame after, whichever ran first
  EXPECT_GT(audio.oneShots().count, playedBefore);
  EXPECT_EQ(audio.oneShots().sound.index, audio.Find("crash").index);
  w.engine.services().audio = nullptr;
}

}  // namespace
}  // namespace bg::test
