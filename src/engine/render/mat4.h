// Column-major 4x4 matrices for the GL side. Game code never sees them: it works with positions
// and quaternions in the left-handed world.
#pragma once

#include "platform/math.h"

namespace bg {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

  float& at(int row, int column) { return m[column * 4 + row]; }
  float at(int row, int column) const { return m[column * 4 + row]; }
  Vec4 operator*(Vec4 v) const;
  friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

// A world-to-eye matrix for a viewer at `eye` with the given rotation. The viewer's forward (+z
// in our left-handed world) becomes GL's -z, so the z row is negated.
Mat4 ViewMatrix(Vec3 eye, Quat rotation);
// GL perspective projection; fovY in degrees.
Mat4 PerspectiveMatrix(float fovYDegrees, float aspect, float nearClip, float farClip);
// Orthographic projection of the box centred on `centre` with axes right/up/forward (a
// right-handed-agnostic basis: depth grows along `forward`), half extent `halfSize` across and
// depth range [-depthBehind, depthAhead] along forward, into GL clip space.
Mat4 OrthoBoxMatrix(Vec3 centre, Vec3 right, Vec3 up, Vec3 forward, float halfSize,
                    float depthBehind, float depthAhead);

}  // namespace bg
