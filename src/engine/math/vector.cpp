// Vector helpers declared in platform/math.h.
#include <cmath>

#include "platform/math.h"

namespace bg {

Vec3 Project(Vec3 v, Vec3 n) {
  const float lengthSq = n.SqrLength();
  if (lengthSq < 1e-12f) return Vec3::Zero();
  return n * (Dot(v, n) / lengthSq);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  return v - Project(v, normal);
}

float Angle(Vec3 a, Vec3 b) {
  // atan2 of |cross| and dot stays accurate for nearly parallel vectors, where acos does not.
  const float sine = Cross(a, b).Length();
  const float cosine = Dot(a, b);
  if (sine == 0.0f && cosine == 0.0f) return 0.0f;
  return std::atan2(sine, cosine) * kRadToDeg;
}

}  // namespace bg
