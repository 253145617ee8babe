// Comparisons shared by the math tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "platform/math.h"

namespace bg {

// Lives in bg so that argument-dependent lookup finds it when a failure message streams a vector.
inline std::ostream& operator<<(std::ostream& out, Vec3 v) {
  return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& out, Quat q) {
  return out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

// Returns a result instead of a bool so that EXPECT_TRUE prints both vectors. A distance equal to
// the tolerance passes; a NaN distance compares false and therefore fails.
inline testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
  if (Distance(actual, expected) <= tolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << actual << " is not within " << tolerance << " of " << expected;
}

// Same rotation (q and -q alike), within `degrees`.
inline testing::AssertionResult SameRotation(Quat actual, Quat expected, float degrees = 1e-3f) {
  const float angle = Angle(actual, expected);
  if (angle <= degrees) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual << " is " << angle << " degrees from " << expected;
}

// The dot product of q with itself is the squared length, hence the root. Here too a NaN falls
// through to the failure.
inline testing::AssertionResult IsUnit(Quat q) {
  const float length = std::sqrt(Dot(q, q));
  if (std::abs(length - 1.0f) < 1e-5f) return testing::AssertionSuccess();
  return testing::AssertionFailure() << q << " has length " << length;
}

}  // namespace bg
