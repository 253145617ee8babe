// The state of one advertisement object, shared between the object the game holds and the
// service, so that an object destroyed inside one of its own handlers stays readable until the
// handler returns.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "engine/ads/ad_overlay.h"
#include "platform/ads.h"

namespace bg {

class SimulatedAds;

enum class AdKind { Banner, Interstitial, Rewarded };

struct AdSlot {
  uint64_t id = 0;
  AdKind kind = AdKind::Banner;
  std::string unitId;
  AdPosition position = AdPosition::Top;
  // A deque keeps handlers in place while a handler subscribes another.
  std::deque<std::pair<AdEventKind, AdHandler>> handlers;
  bool loading = false;
  bool loaded = false;   // ready: loaded and not shown since
  bool showing = false;  // full-screen page up (interstitial, rewarded)
  bool released = false;
  std::string headline;
  AdOverlay strip;  // a loaded banner
  AdOverlay page;   // a shown advertisement, or the page an opened banner leads to
  float countdown = 0;
  bool rewardPending = false;  // countdown running, reward not given yet
  AdReward reward;
  SimulatedAds* owner = nullptr;  // null once the service is gone
};

}  // namespace bg
