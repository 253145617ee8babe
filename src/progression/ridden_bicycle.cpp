/*
 * Answers which bicycle the player is on. Gather chooses the source once, Find asks it again on
 * each call, and Adopt looks up the partner components only when the answer changes, so the
 * accessors belong to the bicycle of the last Find.
 */
#include "progression/ridden_bicycle.h"

#include "bicycle/bicycle_controller.h"
#include "game_flow/bicycle_reset.h"
#include "rider/bicycle_status.h"
#include "rider/player_mode.h"

namespace bg {

void RiddenBicycle::Gather(const Scene& scene) {
  mode_ = PlayerMode::Of(scene);
  bicycles_.clear();
  if (!mode_) scene.FindObjectsOfType(bicycles_, true);
  Adopt(nullptr);
}

Object* RiddenBicycle::Find() {
  if (!mode_ || !mode_->alive()) {
    Adopt(FindWithoutMode());
    return current_;
  }
  Object* bicycle = mode_->walking() ? nullptr : mode_->bicycleObject();
  Adopt(bicycle && bicycle->activeInHierarchy() ? bicycle : nullptr);
  return current_;
}

Object* RiddenBicycle::FindWithoutMode() {
  // The bicycle already chosen stays while it is active, even if one earlier in the list becomes
  // active too.
  if (current_ && current_->alive() && current_->activeInHierarchy()) return current_;
  for (BicycleController* c : bicycles_) {
    if (!c->alive()) continue;
    Object& o = c->object();
    if (o.activeInHierarchy()) return &o;
  }
  return nullptr;
}

void RiddenBicycle::Adopt(Object* bicycle) {
  if (bicycle == current_) return;
  current_ = bicycle;
  controller_ = bicycle ? bicycle->GetComponent<BicycleController>() : nullptr;
  status_ = bicycle ? bicycle->GetComponent<BicycleStatus>() : nullptr;
  reset_ = bicycle ? bicycle->GetComponent<BicycleReset>() : nullptr;
}

bool RiddenBicycle::Riding() const {
  if (!current_) return false;
  if (mode_ && mode_->alive()) return mode_->riding();
  // Without a PlayerMode the bicycle's own status decides; one that has no BicycleStatus counts as
  // ridden.
  return !status_ || (status_->onBike && !status_->dislodged);
}

}  // namespace bg
