// How the seated rider absorbs fork travel and impacts.
#pragma once

#include "platform/fields.h"

namespace bg {

struct BodyDampingProperties {
  bool useBodyDamping = false;
  float chestDampAmount = 0;  // filtered fork drop (m) -> chest target height and depth
  float chestDampTime = 0;    // filter rate of the fork drop, 1/s
  float hipDampAmount = 0;    // hip damping term; inert while the hip filter has no height
  float hipDampTime = 0;
  float chestCurveIn = 0;     // degrees of chest pitch per metre of filtered fork drop
  float impactIntensity = 0;  // scale of the impact offset on all three targets
  float impactDamping = 0;    // s, smoothing time of the impact offset

  static void Describe(Fields<BodyDampingProperties>& f) {
    using D = BodyDampingProperties;
    f("useBodyDamping", &D::useBodyDamping)("chestDampAmount", &D::chestDampAmount);
    f("chestDampTime", &D::chestDampTime).Min(0)("hipDampAmount", &D::hipDampAmount);
    f("hipDampTime", &D::hipDampTime).Min(0)("chestCurveIn", &D::chestCurveIn);
    f("impactIntensity", &D::impactIntensity)("impactDamping", &D::impactDamping).Min(0);
  }
};

}  // namespace bg
