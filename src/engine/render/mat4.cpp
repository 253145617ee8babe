/*
 * Builds the view and projection matrices for GL and multiplies them. Vectors are columns, so in a
 * * b the right-hand matrix acts first: projection * view takes a world point to clip space.
 */
#include "engine/render/mat4.h"

#include <cmath>

namespace bg {

Vec4 Mat4::operator*(Vec4 v) const {
  Vec4 r;
  r.x = at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w;
  r.y = at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w;
  r.z = at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w;
  r.w = at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w;
  return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k)
        s += a.at(row, k) * b.at(k, col);
      r.at(row, col) = s;
    }
  }
  return r;
}

namespace {
// Rows are the basis vectors, then the translation that moves `origin` to 0.
Mat4 BasisRows(Vec3 origin, Vec3 x, Vec3 y, Vec3 z) {
  Mat4 r;
  const Vec3 rows[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    r.at(i, 0) = rows[i].x;
    r.at(i, 1) = rows[i].y;
    r.at(i, 2) = rows[i].z;
    r.at(i, 3) = -Dot(rows[i], origin);
  }
  return r;
}
}  // namespace

Mat4 ViewMatrix(Vec3 eye, Quat rotation) {
  const Vec3 right = rotation * Vec3::Right(), up = rotation * Vec3::Up();
  const Vec3 forward = rotation * Vec3::Forward();
  return BasisRows(eye, right, up, -forward);
}

// Row 3 puts -z into w, so dividing by w shrinks distant things. With near 1 and far 3, m[10] is
// -2 and m[14] is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
Mat4 PerspectiveMatrix(float fovYDegrees, float aspect, float nearClip, float farClip) {
  const float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
  Mat4 p;
  p.m[0] = f / aspect;
  p.m[5] = f;
  p.m[10] = (farClip + nearClip) / (nearClip - farClip);
  p.m[11] = -1;
  p.m[14] = 2 * farClip * nearClip / (nearClip - farClip);
  // Mat4 starts as the identity, so this 1 has to be cleared for w to be -z alone.
  p.m[15] = 0;
  return p;
}

Mat4 OrthoBoxMatrix(Vec3 centre, Vec3 right, Vec3 up, Vec3 forward, float halfSize,
                    float depthBehind, float depthAhead) {
  // Dividing the axes by `halfSize` scales the translation with them; the zero z row is filled in
  // below.
  Mat4 r = BasisRows(centre, right / halfSize, up / halfSize, Vec3::Zero());
  // Depth: -depthBehind..depthAhead along forward maps to -1..1.
  const float range = depthAhead + depthBehind;
  const Vec3 zRow = forward * (2 / range);
  r.at(2, 0) = zRow.x;
  r.at(2, 1) = zRow.y;
  r.at(2, 2) = zRow.z;
  // With 10 behind and 30 ahead, the range is 40 and the offset -0.5: depth -10 gives -1, depth 30
  // gives 1.
  r.at(2, 3) = -Dot(zRow, centre) + (depthBehind - depthAhead) / range;
  return r;
}

}  // namespace bg
