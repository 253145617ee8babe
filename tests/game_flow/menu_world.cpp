#include "menu_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine_internals.h"
#include "game_flow/register_game_flow_types.h"
#include "platform/ui.h"
#include "support/quiet_device.h"

namespace bg::test {

MenuWorld::MenuWorld() : device(data.path(), QuietDevice(log)), source_(content.path()) {
  RegisterUiTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  RegisterGameFlowTypes(ComponentRegistry::Get());
  std::filesystem::create_directories(content / "scenes");
  std::ofstream(content / "scenes/build_index.json") << R"(["Menu", "Ride"])";
  OpenPrefs();
  engine.services().device = &device;
  engine.services().input = &input;
  EngineInternals::Of(engine).setSceneSource(&source_);
}

MenuWorld::~MenuWorld() {
  EngineInternals::Of(engine).Shutdown();
}

void MenuWorld::OpenPrefs() {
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
  ASSERT_TRUE(Load(nameOrIndex, error)) << error;
}

void MenuWorld::Frame(std::initializer_list<Key> keys) {
  input.BeginFrame();
  for (Key k : held_)
    input.SetKey(k, false);
  held_.assign(keys.begin(), keys.end());
  for (Key k : held_)
    input.SetKey(k, true);
  engine.Tick(1.0f / 60);
}

void MenuWorld::Restart() {
  EngineInternals::Of(engine).Shutdown();
  OpenPrefs();
}

Object& MenuWorld::Find(const std::string& name) const {
  Object* o = engine.scene().FindByName(name, true);
  if (!o) throw std::runtime_error("no object \"" + name + "\" in the scene");
  return *o;
}

}  // namespace bg::test
