// The advertising service of this build: a simulated network that never leaves the machine.
// Requests are decided on the main thread (fill and failure draw on the engine's seeded random
// numbers), prepared on a worker thread, and their results and every other event are delivered
// at the frame's delivery point (see platform/ads.h). Settings come from the current scene's
// SimulatedAdNetwork asset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ad_loader.h"
#include "engine/ads/ad_slot.h"
#include "engine/ads/simulated_ad_network.h"
#include "platform/ads.h"
#include "platform/engine.h"

namespace bg {

class AdsFrameHook;

class SimulatedAds final : public Ads {
 public:
  struct Options {
    AdLoader::Clock clock = AdLoader::Clock::Game;
  };

  // Installs itself as `engine`'s ads service, with its frame hook, and leaves both when
  // destroyed. Create it before the first scene and destroy it after the last.
  SimulatedAds(Engine& engine, Options options);
  ~SimulatedAds() override;
  SimulatedAds(const SimulatedAds&) = delete;
  SimulatedAds& operator=(const SimulatedAds&) = delete;

  std::unique_ptr<BannerView> CreateBanner(std::string unitId, AdSize size,
                                           AdPosition position) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(std::string unitId) override;
  std::unique_ptr<RewardedAd> CreateRewarded(std::string unitId) override;

  // The frame's delivery point: countdowns, finished loads, then the handlers of every event
  // queued before now. Events that handlers cause wait for the next frame.
  void DeliverEvents();
  void SceneUnloading(Scene& scene);
  // Checks the settings of a scene as it arrives, so that bad ones are named at once.
  void SceneBuilt(const Scene& scene);

  // For the advertisement objects.
  void Load(AdSlot& slot);
  void Show(AdSlot& slot);
  void Release(AdSlot& slot);

 private:
  struct Pending {
    uint64_t slot = 0;
    AdEvent event;
    std::string headline;  // Loaded
  };

  std::shared_ptr<AdSlot> NewSlot(AdKind kind, std::string unitId);
  std::shared_ptr<AdSlot> Find(uint64_t id) const;
  const SimulatedAdNetwork& Network();
  const SimulatedAdNetwork& NetworkOf(const Scene& scene);
  AdErrorCode DecideOutcome(const SimulatedAdNetwork& network, const std::string& unitId);
  bool Chance(float probability);
  void Queue(uint64_t slot, AdEvent event, std::string headline = {});
  void CloseByKey();
  void AdvanceCountdowns(float dt);
  void AdvanceCountdown(AdSlot& slot, float dt);
  void CollectLoads();
  void ShowBannerStrips();
  void Dispatch(const Pending& pending);
  void ApplyLoad(AdSlot& slot, const Pending& pending);
  void OpenBanner(uint64_t id);
  void ClosePage(uint64_t id);
  void Log(const std::string& line) const;

  Engine& engine_;
  AdLoader loader_;
  std::unique_ptr<AdsFrameHook> hook_;
  std::vector<std::shared_ptr<AdSlot>> slots_;
  std::vector<Pending> queued_;
  std::vector<Pending> delivering_;
  std::vector<AdLoader::Result> results_;
  uint64_t nextId_ = 1;
  uint64_t nextSerial_ = 1;
  const SimulatedAdNetwork defaults_;
  SimulatedAdNetwork network_;  // the current scene's settings, brought into range
  const SimulatedAdNetwork* reported_ = nullptr;
  std::string reportedProblems_;
  const Scene* checkedScene_ = nullptr;
  bool escapeClaimed_ = false;
};

}  // namespace bg
