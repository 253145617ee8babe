// A headless engine for the bike menu and the ride-scene loader: a real SQLite preference store
// and the desktop device in a temporary data folder, scenes written into a temporary content
// folder (with the build index Menu, Ride), keys fed through the input state, and the developer
// log collected.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/device/desktop_device.h"
#include "engine/input/input_state.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/scene_io/json_scene_source.h"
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
  // What a restart of the game sees: the scene goes and the store is closed and opened again.
  void Restart();

  Object& Find(const std::string& name) const;
  SqlitePrefs& prefs() { return *prefs_; }

  TempFolder data, content;
  std::vector<std::string> log;
  DesktopDevice device;
  InputState input;
  Engine engine;

 private:
  void OpenPrefs();
  std::unique_ptr<SqlitePrefs> prefs_;
  JsonSceneSource source_;
  std::vector<Key> held_;
};

}  // namespace bg::test
