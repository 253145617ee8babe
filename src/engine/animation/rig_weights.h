// Weight clamping shared by the rig and its constraints.
#pragma once

#include <cmath>

#include "platform/math.h"

namespace bg {

// [0, 1]; NaN reads as 0.
inline float ClampWeight(float w) {
  return std::isnan(w) ? 0.0f : Clamp01(w);
}

}  // namespace bg
