/*
 * Runs a banner, an interstitial and a rewarded advertisement, and pays the player when the
 * rewarded one reports a reward. OnStart loads the first two but only creates the third, which is
 * loaded on demand through WatchAd or LoadRewarded. Results come back as events whose handlers
 * capture `this`, so the advertisements must not outlive the component. Without an advertising
 * service OnStart ends early and `rewardedAd` stays null, which turns the rewarded calls into
 * no-ops.
 */
#include "game_flow/ad_manager.h"

#include <algorithm>
#include <climits>

#include "game_flow/dinheiro_carteira.h"
#include "game_flow/pref_keys.h"
#include "game_flow/select_moto.h"
#include "game_flow/stored_values.h"
#include "platform/device.h"
#include "platform/prefs.h"

namespace bg {
namespace {

constexpr std::string_view kType = "AdManager";

}  // namespace

void AdManager::Describe(Fields<AdManager>& f) {
  f("bannerUnitId", &AdManager::bannerUnitId)("interstitialUnitId", &AdManager::interstitialUnitId);
  f("rewardedUnitId", &AdManager::rewardedUnitId);
  f("SelectMotoSt", &AdManager::SelectMotoSt)("PAINELCOMPRA", &AdManager::PAINELCOMPRA);
}

// Stops at the first empty identifier and reports its field as a path such as "/bannerUnitId"; on
// success `where` and `error` are left untouched.
bool AdManager::Validate(const AdManager& ads, std::string& where, std::string& error) {
  const std::pair<const char*, const std::string*> units[] = {
      {"bannerUnitId", &ads.bannerUnitId},
      {"interstitialUnitId", &ads.interstitialUnitId},
      {"rewardedUnitId", &ads.rewardedUnitId}};
  for (const auto& [name, value] : units) {
    if (value->empty()) {
      where = std::string("/") + name;
      error = "an advertisement unit identifier is required";
      return false;
    }
  }
  return true;
}

void AdManager::OnStart() {
  SelectMotoSt = scene().FindObjectOfType<SelectMoto>();
  Ads* ads = Service();
  if (!ads) {
    LogFrom(*this, kType, "this build has no advertising service; no advertisement will show");
    return;
  }
  LoadTopBanner();
  LoadInterstitial();
  // Created once and kept for later loads, so its handlers are subscribed a single time and are in
  // place before the first load.
  rewardedAd = ads->CreateRewarded(rewardedUnitId);
  rewardedAd->Subscribe(AdEventKind::EarnedReward, [this](const AdEvent& e) { OnRewardEarned(e); });
  rewardedAd->Subscribe(AdEventKind::FailedToLoad,
                        [this](const AdEvent&) { rewardedRequested_ = false; });
}

// Destroying the advertisements cancels their loads and drops their undelivered events, so no
// handler runs for a component that is gone.
void AdManager::OnDestroy() {
  rewardedAd.reset();
  interstitial.reset();
  bannerView.reset();
  olderBanners_.clear();
}

void AdManager::LoadTopBanner() {
  Ads* ads = Service();
  if (!ads) return;
  // The banner being replaced is kept in the list, not destroyed here; OnDestroy releases it.
  if (bannerView) olderBanners_.push_back(std::move(bannerView));
  bannerView = ads->CreateBanner(bannerUnitId, AdSize::Banner, AdPosition::Top);
  bannerView->Subscribe(AdEventKind::Loaded, [this](const AdEvent& e) { HandleOnAdLoaded(e); });
  bannerView->Subscribe(AdEventKind::FailedToLoad,
                        [this](const AdEvent& e) { HandleOnAdFailedToLoad(e); });
  bannerView->Subscribe(AdEventKind::Opened, [this](const AdEvent& e) { HandleOnAdOpened(e); });
  bannerView->Subscribe(AdEventKind::Closed, [this](const AdEvent& e) { HandleOnAdClosed(e); });
  bannerView->Load(AdRequest::Default());
}

void AdManager::LoadInterstitial() {
  // Needs a service: OnStart calls this only after checking that there is one.
  interstitial = Service()->CreateInterstitial(interstitialUnitId);
  interstitial->Load(AdRequest::Default());
}

void AdManager::ShowBanner() {
  LoadTopBanner();
}

void AdManager::HideBanner() {
  bannerView.reset();
}

void AdManager::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void AdManager::WatchAd() {
  if (!rewardedAd) return;
  LoadRewarded();
  // Nothing waits for the load to finish: if the advertisement is not ready by now, this call only
  // starts the load and a later call has to show it.
  if (rewardedAd->IsLoaded()) rewardedAd->Show();
}

void AdManager::LoadRewarded() {
  if (!rewardedAd) return;
  rewardedAd->Load(AdRequest::Default());
  // Stays set while the load is pending; the FailedToLoad handler clears it, so RewardedLoading
  // does not report a failed load as still running.
  rewardedRequested_ = !rewardedAd->IsLoaded();
}

// True only between a request and its outcome: once the advertisement is loaded or showing, this
// is false even if the request flag is still set.
bool AdManager::RewardedLoading() const {
  return rewardedRequested_ && rewardedAd && !rewardedAd->IsLoaded() && !rewardedAd->isShowing();
}

void AdManager::HandleOnAdLoaded(const AdEvent&) {
  Log("HandleAdLoaded event received");
}

void AdManager::HandleOnAdFailedToLoad(const AdEvent& event) {
  Log("HandleFailedToReceiveAd event received with message: " + event.message);
}

void AdManager::HandleOnAdOpened(const AdEvent&) {
  Log("HandleAdOpened event received");
}

void AdManager::HandleOnAdClosed(const AdEvent&) {
  Log("HandleAdClosed event received");
}

void AdManager::OnRewardEarned(const AdEvent&) {
  if (DinheiroCarteira* wallet = DinheiroCarteira::dinheiro()) {
    wallet->Dinheiro(kRewardMoney);
  } else {
    PayIntoTheStore();
  }
  // The panel and the selection screen are optional, and may have been destroyed while the
  // advertisement played, hence both checks.
  if (PAINELCOMPRA && PAINELCOMPRA->alive()) PAINELCOMPRA->SetActive(false);
  if (SelectMotoSt && SelectMotoSt->alive()) SelectMotoSt->UnlockedMoto();
}

// A scene without a wallet (the ride) still owes the player the reward: it goes straight into
// the stored balance, which the next wallet to start reads, logged as the wallet would.
void AdManager::PayIntoTheStore() {
  Prefs* prefs = engine().services().prefs;
  if (!prefs) return;
  // Summed in 64 bits and then capped, so a balance near INT_MAX stops at 2147483647 instead of
  // overflowing to a negative one.
  const long long sum = static_cast<long long>(prefs->GetInt(pref_keys::kMoney)) + kRewardMoney;
  prefs->SetInt(pref_keys::kMoney, static_cast<int>(std::min<long long>(sum, INT_MAX)));
  Log("comprou" + std::to_string(kRewardMoney));
}

void AdManager::Log(std::string_view line) const {
  if (Device* device = engine().services().device) device->Log(line);
}

Ads* AdManager::Service() const {
  return engine().services().ads;
}

}  // namespace bg
