/*
 * Looks up the pause toggle and the advertising once, then reads their present state on each call;
 * one that the scene lacks counts as not covering.
 */
#include "progression/screen_cover.h"

#include "game_flow/ad_manager.h"
#include "game_flow/pause_toggle.h"

namespace bg {

void ScreenCover::Find(const Scene& scene) {
  pause_ = scene.FindObjectOfType<PauseToggle>(true);
  ads_ = scene.FindObjectOfType<AdManager>(true);
}

bool ScreenCover::up() const {
  const bool paused = pause_ && pause_->isActiveAndEnabled() && pause_->open();
  const bool ad = ads_ && ((ads_->interstitial && ads_->interstitial->isShowing()) ||
                           (ads_->rewardedAd && ads_->rewardedAd->isShowing()));
  return paused || ad;
}

}  // namespace bg
