/*
 * Turns the bicycle's speed, height and impacts into small changes of the camera's view.
 * OnAfterFrame runs the whole chain: it refreshes the switches if the settings counter moved,
 * eases the field of view, fades the shake, looks for new impacts, then writes tilt and offset.
 * Impacts only raise `trauma`, from which the visible shake is worked out later in the same call.
 * The field of view is written as the value found at start plus a gain, and OnDisable puts that
 * value back.
 */
#include "feel/camera_feel.h"

#include <cmath>

#include "bicycle/bicycle_controller.h"
#include "cameras/bicycle_camera.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "rider/bicycle_status.h"
#include "rider/player_mode.h"
#include "settings/stored_settings.h"

namespace bg {
namespace {

float SmoothStep01(float t) {
  t = Clamp01(t);
  // The curve is flat at both ends, so the widening starts and stops without a jerk: 0.25 gives
  // 0.156, 0.5 gives 0.5.
  return t * t * (3 - 2 * t);
}

// A few sines at unrelated rates: a shake that wanders without repeating, the same every run.
float Wobble(double t, float a, float b, float c) {
  const auto s = [t](float rate, float phase) {
    return static_cast<float>(std::sin(t * rate + phase));
  };
  // The weights add up to 1, so the result stays within -1..1 and the caller's scale is the true
  // limit of the shake.
  return 0.55f * s(a, 0.3f) + 0.3f * s(b, 1.7f) + 0.15f * s(c, 4.1f);
}

}  // namespace

void CameraFeel::Describe(Fields<CameraFeel>& f) {
  using C = CameraFeel;
  f("shake", &C::shake)("speedFov", &C::speedFov)("lag", &C::lag);
  f("widestFovGain", &C::widestFovGain).Range(0, 40)("fovFromSpeed", &C::fovFromSpeed).Min(0);
  f("fullFovSpeed", &C::fullFovSpeed).Min(0)("fovTime", &C::fovTime).Min(0);
  f("lagTime", &C::lagTime).Min(0)("lagLimit", &C::lagLimit).Min(0);
  f("shakeFromLanding", &C::shakeFromLanding)
      .Min(0)("fullShakeLanding", &C::fullShakeLanding)
      .Min(0);
  f("shakeDecay", &C::shakeDecay).Min(0)("shakeOffset", &C::shakeOffset).Min(0);
  f("shakeDegrees", &C::shakeDegrees).Min(0);
  f("fovGain", &C::fovGain)("lagHeight", &C::lagHeight)("trauma", &C::trauma);
}

void CameraFeel::OnStart() {
  camera_ = GetComponent<Camera>();
  follow_ = GetComponent<BicycleCamera>();
  mode_ = PlayerMode::Of(scene());
  if (camera_) baseFov_ = camera_->fieldOfView;
  ReadSettings();
}

void CameraFeel::ReadSettings() {
  // Noted before the store is checked, so without a store the switches stay as they are and are
  // not read again until the counter moves.
  settingsSeen_ = CameraFeelChanges();
  const Prefs* prefs = engine().services().prefs;
  if (!prefs) return;
  Device* device = engine().services().device;
  const CameraFeelFlags flags = ReadStoredCameraFeel(*prefs, [device](std::string_view line) {
    if (device) device->Log(line);
  });
  shake = flags.shake;
  speedFov = flags.speedFov;
  lag = flags.lag;
}

void CameraFeel::Jolt(float strength) {
  // The stronger shake wins and they do not add up: a jolt of 0.4 during a shake of 0.7 leaves
  // 0.7.
  trauma = Clamp01(std::max(trauma, strength));
}

void CameraFeel::OnAfterFrame() {
  if (!camera_) return;
  if (settingsSeen_ != CameraFeelChanges()) ReadSettings();
  const float dt = engine().time().deltaTime();
  BicycleController* bike = mode_ ? mode_->controller() : PlayerMode::BicycleIn(scene());
  const bool riding = bike && bike->rb && (!mode_ || mode_->riding());
  // Off the bicycle the speed counts as 0, so the view narrows back gradually instead of snapping.
  FollowSpeed(riding ? bike->rb->velocity().Length() : 0.0f, dt);
  // Fades before WatchImpacts, so a jolt from this frame is shown at its full strength.
  trauma = std::max(0.0f, trauma - shakeDecay * dt);
  WatchImpacts(bike);

  float lagPitch = 0;
  if (follow_ && follow_->target && follow_->target->alive()) {
    const Vec3 at = RenderTransformOf(*follow_->target).position;
    lagHeight = FollowHeight(*follow_->target, dt);
    // The floor of 0.5 m limits the tilt when the camera is very close: a lag of 0.6 m then gives
    // about 50 degrees.
    const float reach = std::max(Distance(object().position(), at), 0.5f);
    // Looking at a point `lagHeight` below the target: it rises on screen as the rider hops.
    lagPitch = std::atan2(lagHeight, reach) * kRadToDeg;
  }
  // Squared, so weak shakes die away quickly: a trauma of 0.5 shows a quarter of the full shake.
  // The lag's pitch is added separately and works with shaking off.
  const float amount = shake ? trauma * trauma : 0.0f;
  const double t = engine().time().time();
  camera_->viewOffset = Vec3{Wobble(t, 31.7f, 47.3f, 71.9f), Wobble(t, 27.1f, 53.9f, 83.3f), 0} *
                        (shakeOffset * amount);
  camera_->viewTilt = {lagPitch + shakeDegrees * amount * Wobble(t, 23.3f, 41.9f, 67.1f),
                       shakeDegrees * amount * Wobble(t, 19.7f, 37.1f, 61.3f),
                       0.7f * shakeDegrees * amount * Wobble(t, 29.9f, 43.7f, 59.3f)};
}

void CameraFeel::FollowSpeed(float speed, float dt) {
  const float span = std::max(fullFovSpeed - fovFromSpeed, 0.01f);
  const float wanted =
      speedFov ? widestFovGain * SmoothStep01((speed - fovFromSpeed) / span) : 0.0f;
  // Closes a share of the gap each frame: 0.02 s with a fovTime of 0.5 closes 4%. The clamp stops
  // a long frame from overshooting, and a fovTime of 0 jumps straight there.
  fovGain += (wanted - fovGain) * Clamp01(fovTime > 0 ? dt / fovTime : 1.0f);
  camera_->fieldOfView = baseFov_ + fovGain;
}

// How far the look trails `target` in height; a new target (the thrown rider's hips, the rider
// back on the bicycle) is taken where it is, without a lag to catch up.
float CameraFeel::FollowHeight(const Object& target, float dt) {
  const float y = RenderTransformOf(target).position.y;
  if (&target != lastTarget_ || !lag) {
    lastTarget_ = &target;
    lookHeight_ = y;
    lookVelocity_ = 0;
    return 0;
  }
  lookHeight_ = SmoothDamp(lookHeight_, y, lookVelocity_, lagTime, dt);
  // After a sudden drop from 5 m to 3 m, a limit of 0.6 holds the look at 3.6 m or lower, so the
  // lag returned is no less than -0.6.
  lookHeight_ = Clamp(lookHeight_, y - lagLimit, y + lagLimit);
  return y - lookHeight_;
}

// A landing jolts by how fast the bicycle was falling; being thrown off jolts hardest.
void CameraFeel::WatchImpacts(BicycleController* bike) {
  const BicycleStatus* status = bike ? bike->GetComponent<BicycleStatus>() : nullptr;
  const bool thrown = mode_ ? mode_->thrown() : status && status->dislodged;
  // Only the frame on which the throw begins jolts; otherwise the shake would be held at full
  // strength until the rider is back.
  if (thrown && !wasThrown_) Jolt(1);
  wasThrown_ = thrown;
  if (!bike || !bike->rb || thrown) {
    landing_.Forget();
    return;
  }
  if (landing_.Landed(*bike)) {
    const float span = std::max(fullShakeLanding - shakeFromLanding, 0.01f);
    const float strength = Clamp01((landing_.fallSpeed() - shakeFromLanding) / span);
    // With the default limits, landing at 6 m/s is half strength and jolts by 0.6. The hardest
    // landing gives 0.85, below the 1 of a crash.
    if (strength > 0) Jolt(0.35f + 0.5f * strength);
  }
}

void CameraFeel::OnDisable() {
  if (!camera_) return;
  camera_->fieldOfView = baseFov_;
  camera_->viewOffset = {};
  camera_->viewTilt = {};
  fovGain = 0;
  trauma = 0;
  // Makes FollowHeight start afresh at the target's height when the component runs again.
  lastTarget_ = nullptr;
}

}  // namespace bg
