/*
 * Orbits a camera around a target. OnStart settles the target and the starting angles and
 * distance; after each frame OnAfterFrame turns the view from stick and mouse, eases distance and
 * shoulder offset towards their aiming or normal values, and shortens the reach when something
 * blocks the way. Angle changes from input pass through SetAngles, which keeps them in range.
 */
#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/walking.h"
#include "touch_input/virtual_input.h"

namespace bg {
namespace {
// A layer index, not a mask: it is shifted into bit 256 where the cast's mask is built.
constexpr uint32_t kRagdollLayer = 8;
}  // namespace

void OrbitCamera::Describe(Fields<OrbitCamera>& f) {
  using C = OrbitCamera;
  f("target", &C::target)("lookXAxis", &C::lookXAxis)("lookYAxis", &C::lookYAxis);
  f("distance", &C::distance).Above(0)("aimDistance", &C::aimDistance).Above(0);
  f("pivotHeight", &C::pivotHeight)("aimShoulder", &C::aimShoulder);
  f("stickDegreesPerSecond", &C::stickDegreesPerSecond).Min(0);
  f("mouseDegreesPerUnit", &C::mouseDegreesPerUnit).Min(0);
  f("minPitch", &C::minPitch).Range(-89, 89)("maxPitch", &C::maxPitch).Range(-89, 89);
  f("zoomSmoothTime", &C::zoomSmoothTime).Min(0)("clearance", &C::clearance).Min(0);
  f("yaw", &C::yaw_)("pitch", &C::pitch_)("currentDistance", &C::currentDistance_);
}

// Equal limits are allowed and lock the pitch. The order matters because std::clamp, used on the
// pitch below, is undefined when its low bound exceeds its high one.
bool OrbitCamera::Validate(const OrbitCamera& camera, std::string& where, std::string& error) {
  if (camera.minPitch <= camera.maxPitch) return true;
  where = "/maxPitch";
  error = "maxPitch must not be below minPitch";
  return false;
}

// A target that is already set wins, and walker_ may then be null, which just means no aiming
// view. With neither a target nor a walker in the scene, target stays null and OnAfterFrame does
// nothing.
void OrbitCamera::OnStart() {
  if (target) {
    walker_ = target->GetComponent<WalkingCharacter>();
  } else if ((walker_ = scene().FindObjectOfType<WalkingCharacter>(true))) {
    target = &walker_->object();
  }
  if (target) yaw_ = target->eulerAngles().y;
  // Angles above 180 are brought to their negative form before clamping: 350 becomes -10, a slight
  // look up, instead of being cut to maxPitch.
  pitch_ = std::clamp(
      object().eulerAngles().x > 180 ? object().eulerAngles().x - 360 : object().eulerAngles().x,
      minPitch, maxPitch);
  currentDistance_ = distance;
}

// Yaw wraps into 0 to 360 while pitch stops at its limits. The second fmod handles negatives: -30
// gives 330, and 725 gives 5.
void OrbitCamera::SetAngles(float yawDegrees, float pitchDegrees) {
  yaw_ = std::fmod(std::fmod(yawDegrees, 360) + 360, 360);
  pitch_ = std::clamp(pitchDegrees, minPitch, maxPitch);
}

// The stick gives a rate, so it is scaled by dt: half a push at 120 degrees per second turns 1
// degree in 1/60 s. Mouse movement is already an amount per frame, and scaling it too would tie
// its feel to the frame rate.
void OrbitCamera::Turn(float dt) {
  float dx = VirtualInput::GetAxis(lookXAxis) * stickDegreesPerSecond * dt;
  float dy = VirtualInput::GetAxis(lookYAxis) * stickDegreesPerSecond * dt;
  if (const Input* in = engine().services().input) {
    dx += in->GetAxisRaw("Mouse X") * mouseDegreesPerUnit;
    dy += in->GetAxisRaw("Mouse Y") * mouseDegreesPerUnit;
  }
  // Pushing up looks up: the pitch (positive looking down) falls.
  SetAngles(yaw_ + dx, pitch_ - dy);
}

Vec3 OrbitCamera::Pivot() const {
  return target->position() + Vec3::Up() * pivotHeight + heading() * shoulderOffset_;
}

void OrbitCamera::OnAfterFrame() {
  if (!target || !target->alive()) return;
  const float dt = engine().time().deltaTime();
  Turn(dt);
  const WalkingCharacter* walker = walker_ && walker_->alive() ? walker_ : nullptr;
  const bool aiming = walker && walker->aiming();
  // The sideways part is mirrored for the left shoulder: 0.5 becomes -0.5. Not aiming, the offset
  // eases back to zero.
  const Vec3 shoulder = aiming ? Vec3{walker->rightShoulder() ? aimShoulder.x : -aimShoulder.x,
                                      aimShoulder.y, aimShoulder.z}
                               : Vec3{};
  // Smoothed before Pivot turns it by the heading, so the easing does not lag behind when the view
  // turns.
  shoulderOffset_ = SmoothDamp(shoulderOffset_, shoulder, shoulderVelocity_, zoomSmoothTime, dt);
  currentDistance_ = SmoothDamp(currentDistance_, aiming ? aimDistance : distance,
                                distanceVelocity_, zoomSmoothTime, dt);
  const Vec3 pivot = Pivot();
  const Quat rotation = view();
  const Vec3 back = rotation * Vec3::Back();
  // Only this local copy is shortened by a wall. currentDistance_ keeps its eased value, so with 4
  // eased and a hit at 1.5 the camera sits at 1.5, and returns to 4 once the way is free.
  float reach = currentDistance_;
  if (Physics* physics = engine().services().physics) {
    // In front of the first wall between the character and the camera, never inside it.
    const uint32_t mask =
        physics->defaultRaycastLayers() & ~(1u << target->layer()) & ~(1u << kRagdollLayer);
    // The mask leaves out the target's own layer, or the cast, which starts at the target, could
    // stop on its collider.
    RaycastHit hit;
    if (physics->SphereCast(pivot, clearance, back, reach, mask, hit)) reach = hit.distance;
  }
  object().SetPositionAndRotation(pivot + back * reach, rotation);
}

}  // namespace bg
