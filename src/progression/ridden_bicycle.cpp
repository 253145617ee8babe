#include "progression/ridden_bicycle.h"

#include "bicycle/bicycle_controller.h"
#include "game_flow/bicycle_reset.h"
#include "game_flow/enter.h"
#include "rider/bicycle_status.h"

namespace bg {

void RiddenBicycle::Gather(const Scene& scene) {
  bicycles_.clear();
  scene.FindObjectsOfType(bicycles_, true);
  bicycles_.reserve(bicycles_.size() + 1);
  current_ = nullptr;
}

Object* RiddenBicycle::Find() {
  if (current_ && current_->alive() && current_->activeInHierarchy()) return current_;
  current_ = nullptr;
  controller_ = nullptr;
  status_ = nullptr;
  reset_ = nullptr;
  for (BicycleController* c : bicycles_) {
    if (!c->alive()) continue;
    Object& o = c->object();
    if (!o.activeInHierarchy() || o.tag() != Enter::kBikeTag) continue;
    current_ = &o;
    controller_ = c;
    status_ = o.GetComponent<BicycleStatus>();
    reset_ = o.GetComponent<BicycleReset>();
    break;
  }
  return current_;
}

bool RiddenBicycle::Riding() const {
  if (!current_) return false;
  return !status_ || (status_->onBike && !status_->dislodged);
}

}  // namespace bg
