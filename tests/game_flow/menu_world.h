// A headless engine for the menu side: a real SQLite preference store and the desktop device in a
// temporary data folder, scenes written into a temporary content folder (with the build index
// Menu, Ride), keys fed through the input state, the interface service on an 800 x 600 screen,
// the simulated advertising network on the game clock, and the developer log collected.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/simulated_ads.h"
#include "engine/device/desktop_device.h"
#include "engine/input/input_state.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/scene_io/json_scene_source.h"
#include "engine/ui/ui_system.h"
#include "platform/engine.h"
#include "support/temp_folder.h"

namespace bg::test {

class MenuWorld {
 public:
  MenuWorld();
  ~MenuWorld();

  // Writes scenes/<name>.json into the content folder.
  void WriteScene(const std::string& name, const std::string& json);
  // Loads a scene of the content folder now, or fails the test; false with `error` for Load.
  void Start(const std::string& nameOrIndex);
  bool Load(const std::string& nameOrIndex, std::string& error);
  // One frame; keys given are down in it (and up again in the frame after).
  void Frame(std::initializer_list<Key> keys = {});
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      Frame();
  }
  // Frames until `done` or `limit` frames; the number of frames run.
  template <class F>
  int FramesUntil(F done, int limit = 2000) {
    int n = 0;
    while (!done() && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }
  // A script's click on the named element: down now, up at the next frame's start.
  bool Click(const std::string& name);
  // The named element is on screen and can be hit.
  bool Visible(const std::string& name) const;
  // Live objects of that name in the scene.
  int CountAlive(const std::string& name) const;
  // What a restart of the game sees: the scene goes, the store is closed and opened again, and
  // the class-wide colour table is forgotten.
  void Restart();

  Object& Find(const std::string& name) const;
  SqlitePrefs& prefs() { return *prefs_; }

  TempFolder data, content;
  std::vector<std::string> log;
  DesktopDevice device;
  InputState input;
  Engine engine;
  UiSystem ui{engine};
  SimulatedAds ads{engine, SimulatedAds::Options{AdLoader::Clock::Game}};

 private:
  void OpenPrefs();
  std::unique_ptr<SqlitePrefs> prefs_;
  JsonSceneSource source_;
  std::vector<Key> held_;
};

}  // namespace bg::test
