/*
 * Replays a recorded run on a bicycle object: Take stores the samples, and PoseAt blends the two
 * around the given time. The wheels turn by the distance between one shown pose and the next, so
 * they follow the calls to PoseAt and not the recording itself. Nothing is posed until Take has
 * supplied at least two samples.
 */
#include "progression/ghost_rider.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bg {

void GhostRider::Describe(Fields<GhostRider>& f) {
  using G = GhostRider;
  f("frontWheel", &G::frontWheel)("rearWheel", &G::rearWheel);
  f("wheelRadius", &G::wheelRadius).Above(0);
  f("raceTime", &G::raceTime)("samples", &G::samples);
}

void GhostRider::Take(RideRecording run, float sampleSeconds) {
  run_ = std::move(run);
  sampleSeconds_ = sampleSeconds > 0 ? sampleSeconds : 0.1f;
  samples = static_cast<int>(run_.samples());
  travelled_ = 0;
  // Wheel travel is measured from here, so the first pose does not add the distance from the
  // previous run's last one.
  if (HasRun()) shownPosition_ = run_.bicyclePositionTransform.front();
}

void GhostRider::Clear() {
  run_ = RideRecording();
  samples = 0;
}

float GhostRider::duration() const {
  return HasRun() ? static_cast<float>(samples - 1) * sampleSeconds_ : 0;
}

void GhostRider::PoseAt(float t) {
  if (!HasRun()) return;
  raceTime = t;
  const float at = Clamp(t / sampleSeconds_, 0, static_cast<float>(samples - 1));
  // Stops at samples - 2 so that i + 1 exists: with 5 samples, at = 4 gives i = 3 and f = 1, the
  // last pose.
  const auto i = std::min(static_cast<std::size_t>(at), static_cast<std::size_t>(samples - 2));
  const float f = at - static_cast<float>(i);
  const Vec3 p = Lerp(run_.bicyclePositionTransform[i], run_.bicyclePositionTransform[i + 1], f);
  const Quat q = Nlerp(run_.bicycleRotationTransform[i], run_.bicycleRotationTransform[i + 1], f);
  // Going back to the start (a restart) must not wind the wheels backwards through the run.
  const float moved = Distance(p, shownPosition_);
  travelled_ = t <= 0 ? 0 : travelled_ + moved;
  shownPosition_ = p;
  object().SetPositionAndRotation(p, q.Normalized());
  SpinWheels(travelled_);
}

void GhostRider::SpinWheels(float metres) {
  const float degrees = std::fmod(metres / wheelRadius * kRadToDeg, 360.0f);
  const Quat turn = Quat::AngleAxis(degrees, Vec3::Right());
  if (frontWheel) frontWheel->setLocalRotation(turn);
  if (rearWheel) rearWheel->setLocalRotation(turn);
}

void GhostRider::SetVisible(bool visible) {
  if (object().activeSelf() != visible) object().SetActive(visible);
}

}  // namespace bg
