#include "cameras/perfect_mouse_look.h"

#include <algorithm>

#include "platform/input.h"

namespace bg {

namespace {
constexpr float kStillSquared = 1e-10f;  // smoothed delta below which the look has stopped

// Fraction of the way to the new delta that one frame takes; 0 for a negative smoothing.
float Follow(float smoothing) {
  const float k = 1.0f / smoothing;
  return k < 0 ? 0.0f : std::min(1.0f, k);
}

float ClampHalfRange(float v, float range) {
  return range < 360 ? Clamp(v, -range / 2, range / 2) : v;
}
}  // namespace

void PerfectMouseLook::Describe(Fields<PerfectMouseLook>& f) {
  using L = PerfectMouseLook;
  f("absoluteLook", &L::absoluteLook)("smoothedDelta", &L::smoothedDelta);
  f("clampInDegrees", &L::clampInDegrees)("sensitivity", &L::sensitivity);
  f("smoothing", &L::smoothing)("targetDirection", &L::targetDirection);
  f("movement", &L::movement)("autoRotate", &L::autoRotate);
}

void PerfectMouseLook::OnCreate() {
  CaptureBase();
}

void PerfectMouseLook::CaptureBase() {
  const Vec3 e = object().localEulerAngles();
  targetDirection = {e.x, e.y};
}

void PerfectMouseLook::OnAfterFrame() {
  const Input& input = engine().input();
  Vec2 d{input.GetAxisRaw("Mouse X"), input.GetAxisRaw("Mouse Y")};
  d = {d.x * sensitivity.x * smoothing.x, d.y * sensitivity.y * smoothing.y};
  smoothedDelta.x += (d.x - smoothedDelta.x) * Follow(smoothing.x);
  smoothedDelta.y += (d.y - smoothedDelta.y) * Follow(smoothing.y);
  absoluteLook += smoothedDelta;
  const float still = smoothedDelta.x * smoothedDelta.x + smoothedDelta.y * smoothedDelta.y;
  if (still < kStillSquared && autoRotate) {
    CaptureBase();
    absoluteLook = {};
    movement = false;
    return;
  }
  movement = true;
  absoluteLook = {ClampHalfRange(absoluteLook.x, clampInDegrees.x),
                  ClampHalfRange(absoluteLook.y, clampInDegrees.y)};
  ApplyLook();
}

void PerfectMouseLook::ApplyLook() {
  Object& self = object();
  const Quat base = Quat::Euler(targetDirection.x, targetDirection.y, 0);
  self.setLocalRotation(Quat::AngleAxis(-absoluteLook.y, base * Vec3::Right()) * base);
  // The heading turns about the world's up, seen from the camera's frame after the pitch.
  const Vec3 up = self.InverseTransformDirection(Vec3::Up());
  self.setLocalRotation(self.localRotation() * Quat::AngleAxis(absoluteLook.x, up));
}

}  // namespace bg
