// Vectors, quaternions, curves and the small numeric helpers shared by engine and game.
//
// Conventions (used everywhere): left-handed frame, +y up; an object's forward, right and up are
// its local +z, +x and +y. Angles in degrees at this interface. Euler angles read back as pitch
// (x), yaw (y), roll (z), each in [0, 360); building from Euler applies roll, then pitch, then yaw.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace bg {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
  constexpr Vec2& operator+=(Vec2 b) { return *this = *this + b; }
  constexpr Vec2& operator-=(Vec2 b) { return *this = *this - b; }
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Down() { return {0, -1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Back() { return {0, 0, -1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Left() { return {-1, 0, 0}; }

  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
  constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(SqrLength()); }
  // Zero for vectors too short to have a direction.
  Vec3 Normalized() const {
    float len = Length();
    return len > 1e-5f ? *this / len : Vec3{};
  }
};

constexpr float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Distance(Vec3 a, Vec3 b) {
  return (a - b).Length();
}
// Component of v along the unit-or-not direction n.
Vec3 Project(Vec3 v, Vec3 n);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);
// Unsigned angle between two vectors, degrees in [0, 180].
float Angle(Vec3 a, Vec3 b);

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// Linear RGBA colour, components nominally in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend constexpr bool operator==(Color a, Color b) = default;
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quat Identity() { return {0, 0, 0, 1}; }

  // Builds roll (z), then pitch (x), then yaw (y), all in degrees.
  static Quat Euler(Vec3 degrees);
  static Quat Euler(float pitch, float yaw, float roll) { return Euler(Vec3{pitch, yaw, roll}); }
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Shortest rotation that turns `from` onto `to`.
  static Quat FromToRotation(Vec3 from, Vec3 to);
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

  // Pitch (x), yaw (y), roll (z), each in [0, 360).
  Vec3 EulerAngles() const;
  // Heading in [0, 360) of the upright orientation that the shortest rotation bringing this
  // one's up to the world's reaches. Unlike the Euler yaw, the heading of the forward axis, it
  // holds still while the forward passes the vertical. Upside down, where no rotation is
  // shortest, it is the Euler yaw.
  float LevelledHeading() const;
  // The conjugate: the inverse of a unit quaternion.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  friend constexpr bool operator==(Quat a, Quat b) = default;
};

constexpr Quat operator*(Quat a, Quat b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Vec3 operator*(Quat q, Vec3 v);
constexpr float Dot(Quat a, Quat b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// Angle in degrees between two orientations, [0, 180].
float Angle(Quat a, Quat b);
// Normalised linear interpolation along the shorter arc; t limited to [0, 1].
Quat Nlerp(Quat a, Quat b, float t);
// Spherical interpolation along the shorter arc; t limited to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
// Rotates `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

constexpr float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
constexpr float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
// a + (b - a) * t with t limited to [0, 1].
constexpr float LerpClamped(float a, float b, float t) {
  return Lerp(a, b, Clamp01(t));
}
constexpr Vec3 LerpClamped(Vec3 a, Vec3 b, float t) {
  return Lerp(a, b, Clamp01(t));
}
// Per-frame smoothing: lerp(a, b, k * dt) with k * dt limited to [0, 1].
constexpr float SmoothLerp(float a, float b, float k, float dt) {
  return LerpClamped(a, b, k * dt);
}
constexpr Vec3 SmoothLerp(Vec3 a, Vec3 b, float k, float dt) {
  return LerpClamped(a, b, k * dt);
}
float MoveTowards(float current, float target, float maxDelta);
// Interpolates angles in degrees the short way round; t limited to [0, 1].
float LerpAngle(float a, float b, float t);
// Signed difference b - a wrapped to (-180, 180].
float DeltaAngle(float a, float b);
// Rounds halves to the even neighbour (banker's rounding), as stored recordings need.
float RoundHalfEven(float v);
float Sign(float v);  // +1 for v >= 0, -1 otherwise

// Critically damped spring towards `target`, reaching it in about `smoothTime` seconds without
// overshoot. `velocity` is the caller's state. maxSpeed limits the rate of change.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = INFINITY);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = INFINITY);
// The angle variant turns the short way; its result is not wrapped into [0, 360).
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = INFINITY);

// Classic 2D gradient noise, remapped to about [0, 1]; 0.5-ish at integer lattice points.
float PerlinNoise(float x, float y);

// Seeded uniform random numbers (small, fast, deterministic across runs of one build).
class Random {
 public:
  explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  float Value();                       // [0, 1)
  float Range(float lo, float hi);     // [lo, hi)
  int Range(int lo, int hiExclusive);  // [lo, hi)

 private:
  uint64_t state_[2] = {};
};

// One key of a keyframed curve; tangents are slopes (value per unit of time).
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// Cubic Hermite curve through its keys, constant beyond the first and last key.
class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<Keyframe> keys);
  // A straight line through (t0, v0) and (t1, v1).
  static Curve Linear(float t0, float v0, float t1, float v1);
  static Curve Constant(float v) { return Curve({Keyframe{0, v, 0, 0}}); }

  float Evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace bg
