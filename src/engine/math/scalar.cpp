// Scalar and angle helpers declared in platform/math.h.
#include <cmath>

#include "platform/math.h"

namespace bg {

float MoveTowards(float current, float target, float maxDelta) {
  const float gap = target - current;
  if (std::abs(gap) <= maxDelta) return target;
  return current + std::copysign(maxDelta, gap);
}

// Result lies in (-180, 180]: from 350 to 10, fmod gives -340, and adding 360 gives 20. An exact
// half turn comes out as +180.
float DeltaAngle(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Not wrapped: from 350 to 10 at t = 1 gives 370.
float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float RoundHalfEven(float v) {
  const float below = std::floor(v);
  const float fraction = v - below;
  if (fraction < 0.5f) return below;
  if (fraction > 0.5f) return below + 1.0f;
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

float Sign(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace bg
