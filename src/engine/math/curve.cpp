// Keyframed Hermite curve declared in platform/math.h.
#include <algorithm>
#include <cmath>
#include <compare>

#include "platform/math.h"

namespace bg {
namespace {

// Cubic Hermite on one segment; tangents are slopes per unit time, hence scaled by its length.
float Hermite(const Keyframe& a, const Keyframe& b, float t) {
  const float duration = b.time - a.time;
  // An infinite tangent marks a stepped key: hold the left value up to the next key.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (t - a.time) / duration;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * duration * a.outTangent + h01 * b.value +
         h11 * duration * b.inTangent;
}

}  // namespace

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Total order, so that even a NaN time cannot break the sort; equal times keep their order.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) {
    return std::is_lt(std::strong_order(a.time, b.time));
  });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return Curve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // Written so that a NaN time lands on the first key.
  if (!(t > keys_.front().time)) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // First key after t; the key before it starts the segment, and the two times differ.
  const auto right =
      std::upper_bound(keys_.begin(), keys_.end(), t,
                       [](float time, const Keyframe& key) { return time < key.time; });
  return Hermite(*(right - 1), *right, t);
}

}  // namespace bg
