// A headless engine with the interface service and the simulated advertising network on the
// game clock. Frames are 1/8 s with two physics steps each, so latencies add up exactly.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "engine/ads/simulated_ads.h"
#include "engine/device/desktop_device.h"
#include "engine/input/input_state.h"
#include "engine/scene_io/json_scene_source.h"
#include "engine/ui/ui_system.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "support/temp_folder.h"

namespace bg::test {

inline constexpr float kFrame = 0.125f;

// Every event an advertisement delivered, with the frame and thread it arrived on.
struct AdEventLog {
  struct Entry {
    AdEvent event;
    int64_t frame = 0;
    bool onMainThread = false;
  };
  std::vector<Entry> entries;

  void Attach(Ad& ad, const Engine& engine);
  std::vector<AdEventKind> kinds() const;
  std::size_t size() const { return entries.size(); }
};

class AdsWorld {
 public:
  explicit AdsWorld(AdLoader::Clock clock = AdLoader::Clock::Game);
  ~AdsWorld();

  // The current scene's network settings (added on first use).
  SimulatedAdNetwork& network();
  void Frame();
  void Frames(int n);
  // Runs frames until `done` or `limit` frames; the number of frames run.
  template <class F>
  int FramesUntil(F done, int limit = 400) {
    int n = 0;
    while (!done() && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }
  // A script's click on the named element: down now, up at the next frame's start.
  bool Click(const std::string& name);
  bool Visible(const std::string& name) const;
  // Loads a scene file written into the temporary folder.
  void LoadScene(const std::string& json);

  TempFolder folder;
  std::vector<std::string> log;
  DesktopDevice device;
  Engine engine;
  InputState input;
  UiSystem ui{engine};
  SimulatedAds ads;
  const std::thread::id mainThread = std::this_thread::get_id();

 private:
  JsonSceneSource source_{BG_SOURCE_DIR "/content"};
  SimulatedAdNetwork* network_ = nullptr;
  const Scene* networkScene_ = nullptr;
};

}  // namespace bg::test
