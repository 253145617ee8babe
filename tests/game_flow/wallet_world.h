// A headless engine with a real SQLite preference store and the desktop device in a temporary
// folder; the developer log is collected for the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/device/desktop_device.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/scene_io/json_scene_source.h"
#include "game_flow/dinheiro_carteira.h"
#include "platform/engine.h"
#include "support/temp_folder.h"

namespace bg::test {

class WalletWorld {
 public:
  WalletWorld();
  ~WalletWorld();

  // A wallet on a new active object of the current scene (started by the next frame).
  DinheiroCarteira& AddWallet(const std::string& name = "Wallet");
  void Frame() { engine.Tick(1.0f / 60); }
  // What a restart of the game sees: the scene goes, the store is closed and opened again from
  // its file, and an empty scene begins.
  void Restart();
  // Loads a scene file written into the temporary folder.
  void LoadScene(const std::string& json);

  SqlitePrefs& prefs() { return *prefs_; }

  TempFolder folder;
  std::vector<std::string> log;
  DesktopDevice device;
  Engine engine;

 private:
  std::unique_ptr<SqlitePrefs> prefs_;
  JsonSceneSource source_;
};

}  // namespace bg::test
