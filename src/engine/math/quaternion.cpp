// Quaternion operations declared in platform/math.h.
//
// Rotation of v is q v q^-1 with the Hamilton product. Read in this left-handed, y-up frame that
// gives, for a positive angle: about +y (yaw) forward turns towards +x (right); about +x (pitch)
// forward turns towards -y (nose down); about +z (roll) right turns towards +y.
#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace bg {
namespace {

// Cosine of pitch below which yaw and roll are treated as one axis (gimbal lock). Below it a
// float quaternion's rounding decides how the turn splits between them, so all of it goes to yaw;
// the rebuilt rotation is off by at most this many radians.
constexpr double kGimbalCosine = 1e-6;

Quat FromDoubles(double x, double y, double z, double w) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
          static_cast<float>(w)};
}

float WrapDegrees360(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  const float result = static_cast<float>(wrapped);
  // A value just below 360 can round up to 360 in float.
  return result >= 360.0f ? 0.0f : result;
}

// Any unit vector perpendicular to the unit vector v.
Vec3 AnyPerpendicular(Vec3 v) {
  const Vec3 helper = std::abs(v.x) < 0.9f ? Vec3::Right() : Vec3::Up();
  return Cross(v, helper).Normalized();
}

// Quaternion of the rotation matrix whose columns are the images of x, y and z.
Quat FromBasis(Vec3 right, Vec3 up, Vec3 forward) {
  const double m00 = right.x, m10 = right.y, m20 = right.z;
  const double m01 = up.x, m11 = up.y, m21 = up.z;
  const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
  const double trace = m00 + m11 + m22;
  // Divide by the largest of the four diagonal terms for a stable result.
  if (trace > 0.0) {
    const double s = 2.0 * std::sqrt(trace + 1.0);
    return FromDoubles((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s).Normalized();
  }
  if (m00 > m11 && m00 > m22) {
    const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
    return FromDoubles(0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s).Normalized();
  }
  if (m11 > m22) {
    const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
    return FromDoubles((m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s).Normalized();
  }
  const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
  return FromDoubles((m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s).Normalized();
}

Quat Negated(Quat q) {
  return {-q.x, -q.y, -q.z, -q.w};
}

}  // namespace

Quat Quat::Euler(Vec3 degrees) {
  // Closed form of yaw(y) * pitch(x) * roll(z), in double so that large angles stay exact.
  const double hx = 0.5 * degrees.x * (kPi / 180.0);
  const double hy = 0.5 * degrees.y * (kPi / 180.0);
  const double hz = 0.5 * degrees.z * (kPi / 180.0);
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  return FromDoubles(cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                     cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz);
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  const Vec3 unit = axis.Normalized();
  if (unit == Vec3::Zero()) return Identity();
  const double half = 0.5 * degrees * (kPi / 180.0);
  const float s = static_cast<float>(std::sin(half));
  return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = from.Normalized();
  const Vec3 b = to.Normalized();
  if (a == Vec3::Zero() || b == Vec3::Zero()) return Identity();
  const float cosine = Dot(a, b);
  // Opposite vectors: the half-way formula degenerates; any perpendicular axis gives 180 degrees.
  if (cosine < -0.999999f) {
    const Vec3 axis = AnyPerpendicular(a);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vec3 c = Cross(a, b);
  return Quat{c.x, c.y, c.z, 1.0f + cosine}.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.Normalized();
  if (f == Vec3::Zero()) return Identity();
  const Vec3 right = Cross(up, f).Normalized();
  // Up parallel to forward (or zero) leaves the roll free: take the shortest turn of forward.
  if (right == Vec3::Zero()) return FromToRotation(Vec3::Forward(), f);
  return FromBasis(right, Cross(f, right), f);
}

Vec3 Quat::EulerAngles() const {
  // Normalised in double: the matrix entries below assume a unit quaternion.
  const double norm = std::sqrt(double{x} * x + double{y} * y + double{z} * z + double{w} * w);
  if (!(norm > 1e-12)) return Vec3::Zero();
  const double qx = x / norm, qy = y / norm, qz = z / norm, qw = w / norm;
  // Entries of the rotation matrix of yaw * pitch * roll; m12 = -sin(pitch).
  const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz), m01 = 2.0 * (qx * qy - qw * qz);
  const double m02 = 2.0 * (qx * qz + qw * qy), m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  const double m10 = 2.0 * (qx * qy + qw * qz), m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx);
  const double cosPitch = std::hypot(m10, m11);
  const double pitch = std::atan2(-m12, cosPitch);
  double yaw = 0.0, roll = 0.0;
  if (cosPitch > kGimbalCosine) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Looking straight down (up): only yaw - roll (yaw + roll) is defined; put it all in yaw.
    yaw = m12 < 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
  }
  constexpr double toDegrees = 180.0 / kPi;
  return {WrapDegrees360(pitch * toDegrees), WrapDegrees360(yaw * toDegrees),
          WrapDegrees360(roll * toDegrees)};
}

float Quat::LevelledHeading() const {
  // The twist about the vertical: this rotation is a turn about a horizontal axis applied after
  // the yaw rotation (0, y, 0, w) / |(y, w)|, and that horizontal turn is the levelling one.
  if (std::hypot(double{y}, double{w}) < 1e-6) return EulerAngles().y;
  return WrapDegrees360(2.0 * std::atan2(double{y}, double{w}) * (180.0 / kPi));
}

Quat Quat::Normalized() const {
  const float length = std::sqrt(Dot(*this, *this));
  if (!(length > 1e-12f)) return Identity();
  return {x / length, y / length, z / length, w / length};
}

Vec3 operator*(Quat q, Vec3 v) {
  // q v q^-1 expanded: v + w t + u x t with u the vector part and t = 2 u x v.
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t = 2.0f * Cross(u, v);
  return v + q.w * t + Cross(u, t);
}

float Angle(Quat a, Quat b) {
  const Quat d = a.Normalized().Inverse() * b.Normalized();
  const float sine = Vec3{d.x, d.y, d.z}.Length();
  // |w| picks the shorter of the two arcs that q and -q describe.
  return 2.0f * std::atan2(sine, std::abs(d.w)) * kRadToDeg;
}

Quat Nlerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  if (Dot(a, b) < 0.0f) b = Negated(b);
  const float s = 1.0f - t;
  return Quat{a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t}
      .Normalized();
}

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  a = a.Normalized();
  b = b.Normalized();
  float cosine = Dot(a, b);
  if (cosine < 0.0f) {
    b = Negated(b);
    cosine = -cosine;
  }
  // Nearly equal rotations: the sine below vanishes and nlerp is as exact.
  if (cosine > 0.9995f) return Nlerp(a, b, t);
  const float theta = std::acos(cosine);
  const float sine = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / sine;
  const float wb = std::sin(t * theta) / sine;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= maxDegrees) return to.Normalized();
  if (maxDegrees <= 0.0f) return from.Normalized();
  return Slerp(from, to, maxDegrees / angle);
}

}  // namespace bg
