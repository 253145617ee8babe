/*
 * Builds the headless engine for the wallet tests and takes it down again. The constructor
 * registers the component types, opens the store and hands store, device and scene source to the
 * engine as plain pointers before the first scene begins.
 */
#include "wallet_world.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/engine_internals.h"
#include "game_flow/register_game_flow_types.h"
#include "platform/ui.h"
#include "support/quiet_device.h"

namespace bg::test {
WalletWorld::WalletWorld()
    : device(folder.path(), QuietDevice(log)), source_(BG_SOURCE_DIR "/content") {
  RegisterUiTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  RegisterGameFlowTypes(ComponentRegistry::Get());
  prefs_ = std::make_unique<SqlitePrefs>(folder.path(),
                                         [this](std::string_view l) { log.emplace_back(l); });
  engine.services().prefs = prefs_.get();
  engine.services().device = &device;
  EngineInternals::Of(engine).setSceneSource(&source_);
  EngineInternals::Of(engine).NewEmptyScene();
}

WalletWorld::~WalletWorld() {
  // Members are destroyed in reverse order, so source_ and prefs_ go before the engine that points
  // to them; the engine has to shut down first.
  EngineInternals::Of(engine).Shutdown();
}

DinheiroCarteira& WalletWorld::AddWallet(const std::string& name) {
  return *engine.scene().CreateObject(name)->AddComponent<DinheiroCarteira>();
}

void WalletWorld::Restart() {
  EngineInternals::Of(engine).Shutdown();
  // Closes the old store before the new one opens the same file; a plain assignment would open the
  // new one first.
  prefs_.reset();
  prefs_ = std::make_unique<SqlitePrefs>(folder.path(),
                                         [this](std::string_view l) { log.emplace_back(l); });
  engine.services().prefs = prefs_.get();
  EngineInternals::Of(engine).NewEmptyScene();
}

void WalletWorld::LoadScene(const std::string& json) {
  const std::string path = folder / "scene.json";
  std::ofstream(path) << json;
  std::string error;
  ASSERT_TRUE(EngineInternals::Of(engine).LoadSceneNow(path, error)) << error;
}

}  // namespace bg::test
