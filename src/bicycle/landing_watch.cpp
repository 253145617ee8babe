/*
 * Detects touchdown by comparing the airborne flag between calls, keeping the fall speed from
 * before the ground stops it.
 */
#include "bicycle/landing_watch.h"

#include <algorithm>

#include "bicycle/bicycle_controller.h"
#include "platform/physics.h"

namespace bg {

bool LandingWatch::Landed(const BicycleController& bike) {
  const bool landed = wasAirborne_ && !bike.isAirborne;
  if (bike.isAirborne) fallSpeed_ = std::max(0.0f, -bike.rb->velocity().y);
  wasAirborne_ = bike.isAirborne;
  return landed;
}

}  // namespace bg
