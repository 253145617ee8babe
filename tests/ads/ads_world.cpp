/*
 * Builds the headless world the advertising tests run in and records what the ads deliver. The
 * constructor registers the types, connects the services and then opens an empty scene; a frame
 * starts the interface's frame before it ticks the engine. The event log stores each event with
 * its frame and thread.
 */
#include "ads_world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/ads/simulated_ad_network.h"
#include "engine/core/engine_internals.h"
#include "platform/ui.h"
#include "support/quiet_device.h"

namespace bg::test {
void AdEventLog::Attach(Ad& ad, const Engine& engine) {
  for (AdEventKind kind : {AdEventKind::Loaded, AdEventKind::FailedToLoad, AdEventKind::Opened,
                           AdEventKind::Closed, AdEventKind::EarnedReward}) {
    // The handler keeps the addresses of this log and the engine, so both must outlive the
    // subscription; the thread that calls Attach counts as the main one.
    ad.Subscribe(kind, [this, &engine, main = std::this_thread::get_id()](const AdEvent& e) {
      entries.push_back({e, engine.time().frameCount(), std::this_thread::get_id() == main});
    });
  }
}

std::vector<AdEventKind> AdEventLog::kinds() const {
  std::vector<AdEventKind> out;
  for (const Entry& e : entries)
    out.push_back(e.event.kind);
  return out;
}

AdsWorld::AdsWorld(AdLoader::Clock clock)
    : device(folder.path(), QuietDevice(log)), ads(engine, SimulatedAds::Options{clock}) {
  RegisterUiTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  RegisterAdTypes(AssetRegistry::Get());
  engine.services().input = &input;
  engine.services().device = &device;
  engine.services().ui = &ui;
  EngineInternals::Of(engine).AddHook(&ui);
  ui.SetScreenSize(800, 600);
  engine.time().setFixedDeltaTime(kFrame / 2);
  EngineInternals::Of(engine).setSceneSource(&source_);
  EngineInternals::Of(engine).NewEmptyScene();
}

AdsWorld::~AdsWorld() {
  // Runs before any member is destroyed, so the engine shuts down while the services it points to
  // still exist.
  EngineInternals::Of(engine).Shutdown();
}

SimulatedAdNetwork& AdsWorld::network() {
  // The scene owns the asset, so the cached pointer holds for that scene only; after a switch a
  // new asset is added.
  if (!network_ || networkScene_ != &engine.scene()) {
    auto asset = std::make_unique<SimulatedAdNetwork>();
    asset->setName("Network");
    network_ = asset.get();
    networkScene_ = &engine.scene();
    engine.scene().AddAsset(std::move(asset));
  }
  return *network_;
}

void AdsWorld::Frame() {
  ui.BeginFrame();
  engine.Tick(kFrame);
}

void AdsWorld::Frames(int n) {
  for (int i = 0; i < n; ++i)
    Frame();
}

bool AdsWorld::Click(const std::string& name) {
  std::string error;
  return ui.Click(name, error);
}

bool AdsWorld::Visible(const std::string& name) const {
  Vec2 at;
  return ui.ElementCenter(name, at);
}

}  // namespace bg::test

namespace bg::test {

void AdsWorld::LoadScene(const std::string& json) {
  const std::string path = folder / "scene.json";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(path) << json;
  std::string error;
  // A failed assertion leaves just this function; the calling test carries on.
  ASSERT_TRUE(EngineInternals::Of(engine).LoadSceneNow(path, error)) << error;
}

}  // namespace bg::test
