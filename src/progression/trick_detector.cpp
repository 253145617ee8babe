#include "progression/trick_detector.h"

#include <algorithm>
#include <cmath>

namespace bg {
namespace {

float AlongGround(Vec3 from, Vec3 to) {
  return std::hypot(to.x - from.x, to.z - from.z);
}

// Degrees between the frame's heading and its direction of travel over the ground, folded into
// [0, 90]: a bicycle that lands backwards after a half turn lands in line. 0 when it hardly moves.
float HeadingOffset(Quat rotation, Vec3 velocity) {
  const Vec3 forward = rotation * Vec3::Forward();
  const Vec2 heading{forward.x, forward.z}, travel{velocity.x, velocity.z};
  if (heading.Length() < 0.1f || travel.Length() < 1) return 0;
  const float cosine =
      (heading.x * travel.x + heading.y * travel.y) / (heading.Length() * travel.Length());
  const float degrees = std::acos(Clamp(cosine, -1, 1)) * kRadToDeg;
  return std::min(degrees, 180 - degrees);
}

}  // namespace

// The turn is split along three square axes: the vertical (spins), the frame's lateral axis laid
// flat (flips) and the level heading square to both (rolls), so that a spin taken rolled over is
// still a spin. A frame rolled on its side has no flat lateral axis; then it is the one square to
// its flat heading. The axis keeps its sense from step to step: rolled upside down, the frame's
// right points left, and a roll would count backwards from there.
Vec3 TrickDetector::Lateral(Quat rotation) {
  Vec3 right = rotation * Vec3::Right(), forward = rotation * Vec3::Forward();
  right.y = forward.y = 0;
  Vec3 lateral = lateral_;
  if (right.Length() > 0.3f) {
    lateral = right.Normalized();
  } else if (forward.Length() > 0.3f) {
    lateral = Cross(Vec3::Up(), forward.Normalized());
  }
  return lateral_ = Dot(lateral, lateral_) < 0 ? lateral * -1.0f : lateral;
}

TrickDetector::Outcome TrickDetector::Step(const MotionSample& s) {
  if (s.thrown) return phase_ == Phase::Thrown ? Outcome::None : Throw(s.time);
  if (!s.riding) {
    Reset();
    phase_ = Phase::Idle;
    return Outcome::None;
  }
  if (phase_ == Phase::Idle || phase_ == Phase::Thrown) {
    Reset();
    phase_ = Phase::Ground;
  }
  Vec3 turn;
  Quat before;
  if (!Turn(s, turn, before)) {
    Reset();
    return Outcome::None;
  }
  const bool wasInAir = phase_ == Phase::Air;
  const Outcome outcome = Ride(s);
  // The steps of leaving the ground and of touching it down turn in the air too.
  if (wasInAir || phase_ == Phase::Air) AddTurn(turn, before);
  return outcome;
}

TrickDetector::Outcome TrickDetector::Ride(const MotionSample& s) {
  switch (phase_) {
    case Phase::Wheelie:
      return Wheelie(s);
    case Phase::Air:
      return Air(s);
    case Phase::Settling:
      return Settle(s);
    default:
      return Ground(s);
  }
}

void TrickDetector::Reset() {
  if (phase_ != Phase::Idle && phase_ != Phase::Thrown) phase_ = Phase::Ground;
  current_ = {};
  haveLast_ = false;
  wheelieLongEnough_ = false;
}

TrickDetector::Outcome TrickDetector::Throw(double time) {
  const bool underWay = phase_ == Phase::Air || phase_ == Phase::Settling || wheelie();
  // Thrown in the air (against something): the flight lasted until then.
  if (phase_ == Phase::Air) current_.airTime = std::max(1e-3f, static_cast<float>(time - start_));
  if (wheelie()) current_.wheelieTime = static_cast<float>(time - start_);
  result_ = underWay ? current_ : TrickMeasure{};
  landing_ = Landing::Bail;
  phase_ = Phase::Thrown;
  haveLast_ = false;
  return Outcome::Bailed;
}

// The frame's turn since the last step, as a rotation vector in degrees, and its attitude then.
// False when the frame jumped rather than moved (a reset put it elsewhere).
bool TrickDetector::Turn(const MotionSample& s, Vec3& turn, Quat& before) {
  before = haveLast_ ? lastRotation_ : s.rotation;
  const bool jumped = haveLast_ && !(Distance(s.position, lastPosition_) <= kMaxStepMove);
  Quat d = s.rotation * before.Inverse();
  lastRotation_ = s.rotation;
  lastPosition_ = s.position;
  haveLast_ = true;
  // Only a move tells a teleport: the drive step itself sets the frame's roll in one go on
  // touching down, which is a real (if sudden) turn.
  if (jumped) return false;
  if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
  const float sinHalf = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const float degrees = 2 * std::atan2(sinHalf, d.w) * kRadToDeg;
  turn = sinHalf < 1e-7f ? Vec3{} : Vec3{d.x, d.y, d.z} * (degrees / sinHalf);
  return true;
}

void TrickDetector::AddTurn(Vec3 turn, Quat before) {
  const Vec3 lateral = Lateral(before);
  current_.spin += Dot(turn, Vec3::Up());
  // Positive turns about the lateral axis take the nose down; a backflip takes it up.
  current_.flip -= Dot(turn, lateral);
  current_.roll += Dot(turn, Cross(lateral, Vec3::Up()));
}

TrickDetector::Outcome TrickDetector::Ground(const MotionSample& s) {
  if (!Down(s.frontGap) && !Down(s.rearGap)) {
    TakeOff(s);
  } else if (s.frontGap > rules().wheelieLift && Down(s.rearGap)) {
    phase_ = Phase::Wheelie;
    current_ = {};
    start_ = s.time;
    startPosition_ = s.position;
    frontDownSince_ = -1;
    wheelieLongEnough_ = false;
  }
  return Outcome::None;
}

// The front tyre may dip below the wheelie's height for a moment (riders bob) without ending it.
TrickDetector::Outcome TrickDetector::Wheelie(const MotionSample& s) {
  if (!Down(s.frontGap) && !Down(s.rearGap)) {
    const Outcome o = EndWheelie(s.time, s.position);
    TakeOff(s);
    return o;
  }
  if (s.frontGap > rules().wheelieLift) {
    frontDownSince_ = -1;
  } else if (frontDownSince_ < 0) {
    frontDownSince_ = s.time;
    frontDownPosition_ = s.position;
  } else if (s.time - frontDownSince_ >= rules().wheelieDrop) {
    phase_ = Phase::Ground;
    return EndWheelie(frontDownSince_, frontDownPosition_);
  }
  wheelieLongEnough_ = s.time - start_ >= rules().minWheelieTime;
  return Outcome::None;
}

TrickDetector::Outcome TrickDetector::EndWheelie(double endTime, Vec3 endPosition) {
  const double seconds = endTime - start_;
  wheelieLongEnough_ = false;
  if (seconds < rules().minWheelieTime) return Outcome::None;
  result_ = {};
  result_.wheelieTime = static_cast<float>(seconds);
  result_.distance = AlongGround(startPosition_, endPosition);
  landing_ = Landing::Clean;
  return Outcome::Landed;
}

void TrickDetector::TakeOff(const MotionSample& s) {
  phase_ = Phase::Air;
  lateral_ = Vec3::Zero();  // no sense to keep yet: the frame's own right sets it
  Lateral(lastRotation_);
  current_ = {};
  current_.hop = s.time - s.hopReleasedAt <= rules().hopWindow;
  start_ = s.time;
  startPosition_ = s.position;
}

TrickDetector::Outcome TrickDetector::Air(const MotionSample& s) {
  current_.height = std::max(current_.height, s.clearance);
  if (!Down(s.frontGap) && !Down(s.rearGap)) return Outcome::None;
  current_.airTime = static_cast<float>(s.time - start_);
  current_.distance = AlongGround(startPosition_, s.position);
  if (!CountsAsTrick()) {
    phase_ = Phase::Ground;  // a bump
    return Ground(s);
  }
  TouchDown(s);
  return Outcome::None;
}

bool TrickDetector::CountsAsTrick() const {
  if (current_.hop && current_.height >= rules().minHopHeight) return true;
  return current_.airTime >= rules().minAirTime;
}

void TrickDetector::TouchDown(const MotionSample& s) {
  current_.upright = Angle(s.rotation * Vec3::Up(), Vec3::Up());
  current_.headingOffset = HeadingOffset(s.rotation, s.velocity);
  const bool clean =
      current_.upright <= rules().cleanUpright && current_.headingOffset <= rules().cleanHeading;
  pendingLanding_ = clean ? Landing::Clean : Landing::Sketchy;
  settleUntil_ = s.time + rules().settleTime;
  phase_ = Phase::Settling;
}

TrickDetector::Outcome TrickDetector::Settle(const MotionSample& s) {
  if (s.time < settleUntil_) return Outcome::None;
  result_ = current_;
  landing_ = pendingLanding_;
  current_ = {};
  phase_ = Phase::Ground;
  return Outcome::Landed;
}

}  // namespace bg
