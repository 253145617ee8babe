// The game's advertising: a banner at the top of the screen, one interstitial per start (shown
// by the menus) and a rewarded advertisement whose reward adds money, hides the purchase panel
// and unlocks the bicycle on display in the bike menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class SelectMoto;

class AdManager : public Component {
 public:
  // Unit identifiers issued by the advertising network; scene data must give all three.
  std::string bannerUnitId;
  std::string interstitialUnitId;
  std::string rewardedUnitId;
  SelectMoto* SelectMotoSt = nullptr;  // the scene's bike menu, found at start; may be none
  Object* PAINELCOMPRA = nullptr;      // purchase panel hidden by a reward; optional

  // The advertisement objects are null before start and in a build without an advertising
  // service. The most recently created banner; older ones stay on screen until the scene goes.
  std::unique_ptr<BannerView> bannerView;
  // Loaded at start and never again: one interstitial per start.
  std::unique_ptr<InterstitialAd> interstitial;
  // Loaded only by WatchAd.
  std::unique_ptr<RewardedAd> rewardedAd;

  // Creates and loads another banner; the one shown before is not destroyed.
  void ShowBanner();
  // Destroys the newest banner only.
  void HideBanner();
  void ShowInterstitial();
  // Asks for a rewarded advertisement and shows one if one is ready (from this or an earlier
  // load). The first call of a scene therefore usually only starts the load.
  void WatchAd();
  // Asks for a rewarded advertisement without showing it, so that a later WatchAd can.
  void LoadRewarded();
  // A rewarded advertisement was asked for and has neither loaded nor failed yet.
  bool RewardedLoading() const;

  void HandleOnAdLoaded(const AdEvent& event);
  void HandleOnAdFailedToLoad(const AdEvent& event);
  void HandleOnAdOpened(const AdEvent& event);
  void HandleOnAdClosed(const AdEvent& event);
  // The reward's type and amount are ignored: a reward is always 100 money and an unlock.
  void OnRewardEarned(const AdEvent& event);

  void OnStart() override;
  void OnDestroy() override;

  static constexpr int kRewardMoney = 100;

  static void Describe(Fields<AdManager>& f);
  static bool Validate(const AdManager& ads, std::string& where, std::string& error);

 private:
  void LoadTopBanner();
  void LoadInterstitial();
  void PayIntoTheStore();
  void Log(std::string_view line) const;
  Ads* Service() const;

  std::vector<std::unique_ptr<BannerView>> olderBanners_;
  bool rewardedRequested_ = false;  // since the last load ended, one way or the other
};

}  // namespace bg
