// Critically damped smoothing declared in platform/math.h.
//
// The exact spring needs exp(-omega dt); the cubic below approximates it closely for the frame
// times games see, and the final clamp stops any overshoot the approximation leaves.
#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace bg {
namespace {

constexpr float kMinSmoothTime = 0.0001f;

struct Spring {
  float omega;  // 2 / smoothTime
  float decay;  // approximation of exp(-omega * dt)
};

Spring MakeSpring(float smoothTime, float dt) {
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  const Spring spring = MakeSpring(smoothTime, dt);
  float change = current - target;
  float goal = target;
  // A speed limit moves the goal closer instead of slowing the spring itself. Touching the goal
  // only when the limit bites keeps the unlimited result free of rounding from current - change.
  const float maxChange = std::abs(maxSpeed) * smoothTime;
  if (std::abs(change) > maxChange) {
    change = std::copysign(maxChange, change);
    goal = current - change;
  }
  const float temp = (velocity + spring.omega * change) * dt;
  velocity = (velocity - spring.omega * temp) * spring.decay;
  float result = goal + (change + temp) * spring.decay;
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  const Spring spring = MakeSpring(smoothTime, dt);
  Vec3 change = current - target;
  Vec3 goal = target;
  const float maxChange = std::abs(maxSpeed) * smoothTime;
  const float changeLength = change.Length();
  if (changeLength > maxChange) {
    change = change * (maxChange / changeLength);
    goal = current - change;
  }
  const Vec3 temp = (velocity + spring.omega * change) * dt;
  velocity = (velocity - spring.omega * temp) * spring.decay;
  Vec3 result = goal + (change + temp) * spring.decay;
  // Passed the target when the step carried it beyond the target along the original approach.
  if (Dot(target - current, result - target) > 0.0f) {
    result = target;
    velocity = Vec3::Zero();
  }
  return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
  // Unwrapping the goal makes the spring always take the short way round.
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, dt,
                    maxSpeed);
}

}  // namespace bg
