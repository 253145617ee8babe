/*
 * Names the settings' fields for the asset system and brings out-of-range numbers into range on a
 * copy, so the asset keeps the values it was loaded with.
 */
#include "engine/ads/simulated_ad_network.h"

#include <cmath>

namespace bg {
namespace {

// Moves `value` to the nearer limit and appends a clause saying so: a fillRate of 1.5 becomes 1.
// NaN needs its own case, since it compares false with everything and would otherwise end up at
// `hi`, an hour for the latency.
void Limit(float& value, float lo, float hi, const char* name, std::string& problems) {
  if (value >= lo && value <= hi) return;  // also false for NaN
  const float fixed = std::isnan(value) ? lo : (value < lo ? lo : hi);
  if (!problems.empty()) problems += "; ";
  problems += std::string(name) + " " + std::to_string(value) + " is outside [" +
              std::to_string(lo) + ", " + std::to_string(hi) + "], using " + std::to_string(fixed);
  value = fixed;
}

}  // namespace

void SimulatedAdNetwork::Describe(Fields<SimulatedAdNetwork>& f) {
  f("latency", &SimulatedAdNetwork::latency)("failureRate", &SimulatedAdNetwork::failureRate);
  f("fillRate", &SimulatedAdNetwork::fillRate)("failureMessage",
                                               &SimulatedAdNetwork::failureMessage);
  f("rewardSeconds", &SimulatedAdNetwork::rewardSeconds)("rewardType",
                                                         &SimulatedAdNetwork::rewardType);
  f("rewardAmount", &SimulatedAdNetwork::rewardAmount);
}

SimulatedAdNetwork SimulatedAdNetwork::Sanitized(std::string& problems) const {
  constexpr float kLongest = 3600;  // an hour: anything longer is a typo, not a slow network
  SimulatedAdNetwork s = *this;
  // Limit only appends, so text left from an earlier call would pass for a new problem.
  problems.clear();
  Limit(s.latency, 0, kLongest, "latency", problems);
  Limit(s.failureRate, 0, 1, "failureRate", problems);
  Limit(s.fillRate, 0, 1, "fillRate", problems);
  Limit(s.rewardSeconds, 0, kLongest, "rewardSeconds", problems);
  return s;
}

void RegisterAdTypes(AssetRegistry& assets) {
  assets.Add<SimulatedAdNetwork>("SimulatedAdNetwork");
}

}  // namespace bg
