/*
 * Chooses after each frame between three texts by the ad manager's state; loading comes before
 * ready, and ready before idle.
 */
#include "game_flow/rewarded_ad_label.h"

#include "game_flow/ad_manager.h"
#include "game_flow/stored_values.h"
#include "platform/ui.h"

namespace bg {

void RewardedAdLabel::Describe(Fields<RewardedAdLabel>& f) {
  f.Required("ads", &RewardedAdLabel::ads)("loadingText", &RewardedAdLabel::loadingText);
  f("readyText", &RewardedAdLabel::readyText);
}

void RewardedAdLabel::OnCreate() {
  text_ = GetComponent<Text>();
  if (!text_) {
    LogFrom(*this, "RewardedAdLabel", "no Text on this object; nothing is shown");
    return;
  }
  // Saved before OnAfterFrame can overwrite it, since this text has to come back later.
  idleText_ = text_->text;
}

// Assigned only on a change of state, so that a steady frame builds no text.
void RewardedAdLabel::OnAfterFrame() {
  if (!text_ || !ads || !ads->alive()) return;
  // An empty readyText makes this false even with an ad loaded, so the choice below falls through
  // to idleText_.
  const bool ready = ads->rewardedAd && ads->rewardedAd->IsLoaded() && !readyText.empty();
  const std::string& wanted = ads->RewardedLoading() ? loadingText : ready ? readyText : idleText_;
  if (text_->text != wanted) text_->text = wanted;
}

}  // namespace bg
