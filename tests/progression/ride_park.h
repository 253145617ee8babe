// The ride scene of the content folder, played in-process headless with real Bullet, the real
// store and the real mixer, whose one-shots are also noted by name so that a test can ask which
// sounds a moment made.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/type_registry.h"
#include "engine/audio/audio_system.h"
#include "game_flow/dinheiro_carteira.h"
#include "game_flow/pause_toggle.h"
#include "progression/riding_hints.h"
#include "progression/trick_hud.h"
#include "progression/trick_tracker.h"
#include "ride_world.h"
#include "rider/bicycle_status.h"
#include "rider/player_mode.h"

namespace bg::test {

// The real mixer, noting the names of the one-shots it is asked to play.
class NotedAudio final : public Audio {
 public:
  explicit NotedAudio(Engine& engine) : mixer_(engine) {}
  SoundId Find(std::string_view name) const override { return mixer_.Find(name); }
  void PlayOneShot(SoundId sound, float volume, float pitch) override {
    for (const char* name : {"trick", "comboLost", "thud", "click"})
      if (mixer_.Find(name).index == sound.index) played.push_back(name);
    mixer_.PlayOneShot(sound, volume, pitch);
  }
  LoopHandle StartLoop(SoundId s, float v, float p) override { return mixer_.StartLoop(s, v, p); }
  void SetLoop(LoopHandle l, float v, float p) override { mixer_.SetLoop(l, v, p); }
  void StopLoop(LoopHandle l) override { mixer_.StopLoop(l); }
  void PlayClick() override { mixer_.PlayClick(); }

  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& p : played)
      n += p == name;
    return n;
  }
  std::vector<std::string> played;

 private:
  AudioSystem mixer_;
};

struct RidePark {
  RidePark() {
    RegisterAllTypes();
    namespace fs = std::filesystem;
    const fs::path source = BG_SOURCE_DIR "/content";
    for (const char* folder : {"templates", "progression", "recordings"})
      fs::copy(source / folder, world.content / folder, fs::copy_options::recursive);
    fs::copy_file(source / "scenes/Ride.json", world.content / "scenes/Ride.json");
    world.engine.services().audio = &audio;
  }
  // The mixer goes before the world, whose scene still plays sounds as it closes.
  ~RidePark() { world.engine.services().audio = nullptr; }

  // Into the ride, past the loading panel, and onto the bicycle.
  void StartRiding() {
    world.Start("Ride");
    Coast(1.2);
    ASSERT_TRUE(mode()->Mount());
    world.Frames(30);  // the bicycle stood up and released
  }
  // Pedals for `seconds`; with `hopAfter` >= 0 a short hop that many seconds in.
  void Pedal(double seconds, double hopAfter = -1) {
    const double end = world.engine.time().time() + seconds;
    const double hop = world.engine.time().time() + hopAfter;
    while (world.engine.time().time() < end) {
      const double t = world.engine.time().time();
      if (hopAfter >= 0 && t >= hop && t < hop + 0.1) {
        world.Frame({Key::Up, Key::Space});
      } else {
        world.Frame({Key::Up});
      }
    }
  }
  void Coast(double seconds) { world.RunUntil(world.engine.time().time() + seconds); }

  PlayerMode* mode() const { return PlayerMode::Of(world.engine.scene()); }
  TrickTracker& tracker() const { return *mode()->bicycleObject()->GetComponent<TrickTracker>(); }
  TrickHud& hud() const { return *world.engine.scene().FindObjectOfType<TrickHud>(true); }
  RidingHints& hints() const { return *world.engine.scene().FindObjectOfType<RidingHints>(true); }
  PauseToggle& pause() const { return *world.engine.scene().FindObjectOfType<PauseToggle>(true); }
  const std::string& Label(const std::string& name) const {
    return world.Find(name).GetComponent<Text>()->text;
  }
  float Alpha(const std::string& name) const {
    return world.Find(name).GetComponent<Text>()->color.a;
  }

  RideWorld world;
  NotedAudio audio{world.engine};
};

}  // namespace bg::test
