// An advertisement object handed to the game (BannerView, or the base of the full-screen
// kinds): a thin handle on its slot in the service.
#pragma once

#include <memory>
#include <utility>

#include "engine/ads/ad_slot.h"
#include "engine/ads/simulated_ads.h"

namespace bg {

template <class Interface>
class SimulatedAd : public Interface {
 public:
  explicit SimulatedAd(std::shared_ptr<AdSlot> slot) : slot_(std::move(slot)) {}
  ~SimulatedAd() override {
    if (slot_->owner) slot_->owner->Release(*slot_);
  }
  SimulatedAd(const SimulatedAd&) = delete;
  SimulatedAd& operator=(const SimulatedAd&) = delete;

  const std::string& unitId() const override { return slot_->unitId; }
  void Subscribe(AdEventKind kind, AdHandler handler) override {
    slot_->handlers.emplace_back(kind, std::move(handler));
  }
  void Load(const AdRequest&) override {
    if (slot_->owner) slot_->owner->Load(*slot_);
  }
  bool IsLoaded() const override { return slot_->loaded; }

 protected:
  AdSlot& slot() const { return *slot_; }

 private:
  std::shared_ptr<AdSlot> slot_;
};

}  // namespace bg
