/*
 * Wires a whole engine to test-owned services and drives it by hand. The constructor registers the
 * component and asset types and connects the store, device, input and interface; a test then
 * writes scenes, loads one and ticks frames. The engine holds plain pointers to these members, so
 * shutdown and reopening follow a fixed order.
 */
#include "menu_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ads/simulated_ad_network.h"
#include "engine/core/engine_internals.h"
#include "game_flow/color_persistence.h"
#include "game_flow/register_game_flow_types.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/quiet_device.h"

namespace bg::test {

MenuWorld::MenuWorld() : device(data.path(), QuietDevice(log)), source_(content.path()) {
  RegisterUiTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  RegisterGameFlowTypes(ComponentRegistry::Get());
  RegisterAdTypes(AssetRegistry::Get());
  RegisterRenderTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  ColorPersistence::ForgetSavedColors();  // class-wide: each test is a fresh run of the game
  held_.reserve(8);  // frames holding more keys than the last must not allocate in counted runs
  std::filesystem::create_directories(content / "scenes");
  std::ofstream(content / "scenes/build_index.json") << R"(["Menu", "Ride"])";
  OpenPrefs();
  engine.services().device = &device;
  engine.services().input = &input;
  engine.services().ui = &ui;
  EngineInternals::Of(engine).AddHook(&ui);
  ui.SetScreenSize(800, 600);
  EngineInternals::Of(engine).setSceneSource(&source_);
}

MenuWorld::~MenuWorld() {
  // Members declared after the engine, such as the store and the interface, are destroyed before
  // it, so the scene must end while they still exist.
  EngineInternals::Of(engine).Shutdown();
}

void MenuWorld::OpenPrefs() {
  // Closes the old store first; assignment alone would open the second one on the same folder
  // while the first was still open.
  prefs_.reset();
  prefs_ = std::make_unique<SqlitePrefs>(data.path(),
                                         [this](std::string_view l) { log.emplace_back(l); });
  engine.services().prefs = prefs_.get();
}

void MenuWorld::WriteScene(const std::string& name, const std::string& json) {
  std::ofstream(content / ("scenes/" + name + ".json")) << json;
}

bool MenuWorld::Load(const std::string& nameOrIndex, std::string& error) {
  return EngineInternals::Of(engine).LoadSceneNow(nameOrIndex, error);
}

void MenuWorld::Start(const std::string& nameOrIndex) {
  std::string error;
  // A failed assertion leaves only this function; the calling test runs on.
  ASSERT_TRUE(Load(nameOrIndex, error)) << error;
}

void MenuWorld::Frame(std::initializer_list<Key> keys) {
  input.BeginFrame();
  ui.BeginFrame();
  // Old keys are released before new ones are set, so a key given in two successive frames is down
  // at both ticks.
  for (Key k : held_)
    input.SetKey(k, false);
  held_.assign(keys.begin(), keys.end());
  for (Key k : held_)
    input.SetKey(k, true);
  engine.Tick(1.0f / 60);
}

void MenuWorld::Restart() {
  // The scene ends before its store is replaced. No scene is loaded afterwards; the caller starts
  // one.
  EngineInternals::Of(engine).Shutdown();
  ColorPersistence::ForgetSavedColors();
  OpenPrefs();
}

bool MenuWorld::Click(const std::string& name) {
  std::string error;
  return ui.Click(name, error);
}

bool MenuWorld::Visible(const std::string& name) const {
  Vec2 at;
  return ui.ElementCenter(name, at);
}

int MenuWorld::CountAlive(const std::string& name) const {
  int n = 0;
  engine.scene().ForEachObject([&](Object& o) { n += o.alive() && o.name() == name; });
  return n;
}

Object& MenuWorld::Find(const std::string& name) const {
  // With true the search also finds inactive objects, which tests switch back on.
  Object* o = engine.scene().FindByName(name, true);
  if (!o) throw std::runtime_error("no object \"" + name + "\" in the scene");
  return *o;
}

}  // namespace bg::test
