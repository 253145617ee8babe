// An interstitial or rewarded advertisement object: SimulatedAd plus showing.
#pragma once

#include "engine/ads/simulated_ad.h"

namespace bg {

template <class Interface>
class SimulatedFullScreenAd final : public SimulatedAd<Interface> {
 public:
  using SimulatedAd<Interface>::SimulatedAd;
  void Show() override {
    if (this->slot().owner) this->slot().owner->Show(this->slot());
  }
  bool isShowing() const override { return this->slot().showing; }
};

}  // namespace bg
