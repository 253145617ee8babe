#include "bench/progression/park_rider.h"

#include <cmath>
#include <iterator>

#include "bicycle/bicycle_controller.h"
#include "engine/input/input_state.h"
#include "platform/engine.h"
#include "rider/player_mode.h"

namespace bg {
namespace {

// The lap, in the park's metres (x, z): up the kicker lane, round to the table-top line, down it
// and back to the foot of the lane. Posts and lamps stand beside these lines, not on them.
constexpr Vec2 kRoute[] = {{0, 15}, {0, 132}, {13, 139}, {22, 127}, {22, 30}, {14, 5}, {2, 5}};
constexpr int kRoutePoints = static_cast<int>(std::size(kRoute));
constexpr float kReached = 5;  // m from a waypoint at which the next one is steered for

}  // namespace

// Where along the lap something is done: a kicker (with a trick in the air off it), a hop or a
// wheelie. `leg` is the waypoint ridden towards; `from` and `to` the z it spans.
struct ParkRider::Feature {
  enum Kind { Kicker, Hop, Wheelie } kind;
  int leg;
  float from, to;
};

namespace {

// The kickers' feet are at z = 25, 50, 80 and 112 (lengths 3 to 8 m); the table-top, ridden
// south, rises from z = 78 and ends at 60.
constexpr ParkRider::Feature kFeatures[] = {
    {ParkRider::Feature::Hop, 1, 11, 12},      {ParkRider::Feature::Kicker, 1, 20, 29},
    {ParkRider::Feature::Kicker, 1, 44, 55},   {ParkRider::Feature::Kicker, 1, 73, 87},
    {ParkRider::Feature::Kicker, 1, 104, 121}, {ParkRider::Feature::Wheelie, 4, 118, 100},
    {ParkRider::Feature::Hop, 4, 94, 93},      {ParkRider::Feature::Kicker, 4, 85, 58},
    {ParkRider::Feature::Hop, 4, 46, 45},      {ParkRider::Feature::Hop, 4, 38, 37},
};

bool Within(float z, float a, float b) {
  return a < b ? z >= a && z <= b : z <= a && z >= b;
}

}  // namespace

// The keys wanted this frame are gathered first and set once, so that a key held on stays held
// (setting it up and down again within a frame would release it).
void ParkRider::Apply(double now, InputState& input, ScriptTarget&) {
  keys_ = {};
  PlayerMode* mode = PlayerMode::Of(engine_.scene());
  BicycleController* bike = mode ? mode->controller() : nullptr;
  if (bike && now >= 2.5) {
    if (mode->walking()) {
      Hold(Key::Return);
    } else if (mode->riding() && bike->isActiveAndEnabled()) {
      Ride(now, *bike);
      Unstick(now, *bike);
    }
  }
  for (std::size_t k = 0; k < keys_.size(); ++k)
    input.SetKey(static_cast<Key>(k), keys_[k]);
}

void ParkRider::Ride(double now, const BicycleController& bike) {
  const Vec3 p = bike.object().position();
  const bool airborne = bike.isAirborne && bike.impactSteps == 0;
  const Feature* here = nullptr;
  for (const Feature& f : kFeatures)
    if (f.leg == waypoint_ && Within(p.z, f.from, f.to)) here = &f;
  const int index = here ? static_cast<int>(here - kFeatures) : -1;
  if (here && index != lastFeature_) {
    lastFeature_ = index;
    const int roll = static_cast<int>(random_() % 10);
    air_ = roll < 4 ? Air::Plain : roll < 7 ? Air::SpinRight : roll < 9 ? Air::SpinLeft : Air::Flip;
  }
  if (airborne && !wasAirborne_) airSince_ = now;
  wasAirborne_ = airborne;
  // Off a kicker the flight carries past its end: the trick goes on until touch-down.
  const bool offKicker = lastFeature_ >= 0 && kFeatures[lastFeature_].kind == Feature::Kicker;
  const bool coasting = (here && here->kind == Feature::Kicker) || (airborne && offKicker);
  // Pedalling in the air flips the bicycle: only on the ground (up the kickers' ramps too).
  Hold(Key::Up, !airborne);
  Hold(Key::Shift, !here && waypoint_ == 1 && p.z > 60);
  Hold(Key::Space, here && here->kind == Feature::Hop);
  Hold(Key::X, here && here->kind == Feature::Wheelie);
  if (airborne && coasting) {
    // The trick, for the first part of the flight: the lean and the spin need the rest to settle.
    const bool early = now - airSince_ < 0.55;
    Hold(Key::Right, early && air_ == Air::SpinRight);
    Hold(Key::Left, early && air_ == Air::SpinLeft);
    Hold(Key::Down, early && air_ == Air::Flip);
    return;
  }
  Steer(bike, airborne);
}

// Towards the next waypoint of the lap; a point straight behind is turned for to the right.
void ParkRider::Steer(const BicycleController& bike, bool airborne) {
  const Object& frame = bike.object();
  const Vec2 target = kRoute[waypoint_];
  const Vec3 to = Flat(Vec3{target.x, 0, target.y} - frame.position());
  if (to.Length() < kReached) {
    waypoint_ = (waypoint_ + 1) % kRoutePoints;
    if (waypoint_ == 0) ++laps_;
    lastFeature_ = -1;
  }
  if (airborne) return;
  const Vec3 forward = Flat(frame.forward()).Normalized();
  const Vec3 right = Flat(frame.right()).Normalized();
  const float ahead = Dot(to, forward), side = Dot(to, right);
  const float error = std::atan2(side, ahead) * kRadToDeg;
  Hold(Key::Right, error > 4 || ahead < 0);
  Hold(Key::Left, error < -4 && ahead >= 0);
}

// Stuck against something for a few seconds: the reset key.
void ParkRider::Unstick(double now, const BicycleController& bike) {
  const float speed = bike.rb ? bike.rb->velocity().Length() : 0;
  if (speed > 0.5f) {
    stillSince_ = -1;
    return;
  }
  if (stillSince_ < 0) stillSince_ = now;
  if (now - stillSince_ < 4) return;
  Hold(Key::R);
  stillSince_ = -1;
  ++resets_;
}

}  // namespace bg
