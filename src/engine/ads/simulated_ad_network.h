// Settings of the simulated advertising network, as a scene asset:
//   {"type": "SimulatedAdNetwork", "name": "Ads", "latency": 0.5, "fillRate": 0.8}
// The first one in the current scene applies; without one the network fills every request
// after a short latency.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class SimulatedAdNetwork : public Asset {
 public:
  float latency = 0.25f;  // seconds from a load request to its result, >= 0
  float failureRate = 0;  // chance in [0, 1] that a request fails with failureMessage
  float fillRate = 1;     // chance in [0, 1] that a request that reached the network is filled
  std::string failureMessage = "Network error";
  float rewardSeconds = 5;  // countdown of a rewarded advertisement, >= 0
  std::string rewardType = "coins";
  int rewardAmount = 10;

  // Out-of-range values brought into range; each correction is described in `problems`
  // (one clause per field, "" when all were fine).
  SimulatedAdNetwork Sanitized(std::string& problems) const;

  static void Describe(Fields<SimulatedAdNetwork>& f);
};

void RegisterAdTypes(AssetRegistry& assets);

}  // namespace bg
