/*
 * Plays a looping sound from the content folder through a real audio system and samples the loop's
 * volume at three moments: half a second in, well after the fade, and after the engine has shut
 * down. The audio system is handed to the engine as a service before the scene object that plays
 * the music is created.
 */
#include "feel/menu_music.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/engine_internals.h"

namespace bg::test {
namespace {

// The content's music file plays as a loop that fades in to its volume and stops with the scene.
TEST(MenuMusic, FadesInWhileItsSceneLastsAndStopsWithIt) {
  Engine engine;
  AudioSystem audio(engine);
  ASSERT_GT(audio.LoadSoundFolder(BG_SOURCE_DIR "/content/sounds"), 0);
  ASSERT_TRUE(audio.Find("menu_music").valid());
  engine.services().audio = &audio;
  auto* music = EngineInternals::Of(engine)
                    .NewEmptyScene("Menu")
                    .CreateObject("Music")
                    ->AddComponent<MenuMusic>();
  auto playing = [&](float& volume) {
    float pitch = 0;
    return audio.LoopSettings(audio.Find("menu_music"), volume, pitch);
  };
  float volume = 0;
  // Thirty ticks of 1/60 s make 0.5 s, inside the fade. The 180 ticks further down add 3 s, so the
  // fade has to be over within 3.5 s.
  for (int i = 0; i < 30; ++i)
    engine.Tick(1.0f / 60);
  ASSERT_TRUE(playing(volume));
  EXPECT_GT(volume, 0);
  EXPECT_LT(volume, music->volume) << "still fading in after half a second";
  for (int i = 0; i < 180; ++i)
    engine.Tick(1.0f / 60);
  ASSERT_TRUE(playing(volume));
  EXPECT_FLOAT_EQ(volume, music->volume);
  EngineInternals::Of(engine).Shutdown();
  EXPECT_FALSE(playing(volume));
  // `audio` is declared after `engine` and so is destroyed before it; clearing the pointer keeps
  // the engine from holding a dangling one.
  engine.services().audio = nullptr;
}

}  // namespace
}  // namespace bg::test
