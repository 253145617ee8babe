/*
 * Rides the shipped scene the way a player would, by pressing keys frame by frame. RideCourse
 * repeats two steps until the trial finishes or the time runs out: Steer reads the bicycle and the
 * trial and picks the keys, and Hold applies them and advances one frame. The keys held last are
 * remembered between frames so that Hold knows which to let go. Enter looks up the bicycle, trial,
 * challenges and wallet anew after every start, so pointers copied before a restart must not be
 * used after it.
 */
#include "park_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/type_registry.h"
#include "game_flow/dinheiro_carteira.h"
#include "platform/physics.h"
#include "progression/challenges.h"
#include "progression/time_trial.h"
#include "progression/trial_gate.h"
#include "rider/player_mode.h"

namespace bg::test {
namespace {

constexpr float kLookAhead = 9;   // m along the gate's line ahead of the bicycle
constexpr float kDeadBand = 4;    // degrees of heading error left alone
constexpr float kMissBeside = 9;  // m beside a gate's middle when missing it

// Heading in degrees from +z towards +x, ignoring height: (1, 0, 0) gives 90 and (0, 0, 1) gives
// 0.
float Yaw(Vec3 v) {
  return std::atan2(v.x, v.z) * kRadToDeg;
}

// Brings an angle into the range above -180 up to 180, so the pilot turns the short way: 350
// becomes -10.
float Wrap(float degrees) {
  while (degrees > 180)
    degrees -= 360;
  while (degrees <= -180)
    degrees += 360;
  return degrees;
}

}  // namespace

bool HeldKeys::Has(Key k) const {
  // Only the first count entries are in use, so the search stops there and returns that end when
  // the key is absent.
  return std::find(keys.begin(), keys.begin() + count, k) != keys.begin() + count;
}

ParkWorld::ParkWorld() {
  RegisterAllTypes();
  namespace fs = std::filesystem;
  const fs::path source = BG_SOURCE_DIR "/content";
  for (const char* folder : {"templates", "progression"})
    fs::copy(source / folder, content / folder, fs::copy_options::recursive);
  fs::copy_file(source / "scenes/Ride.json", content / "scenes/Ride.json");
  Enter();
}

void ParkWorld::RestartGame() {
  Restart();
  // The new game starts with no keys down as far as Hold is concerned.
  held_ = {};
  Enter();
}

// Past the loading panel and onto the bicycle, standing still.
void ParkWorld::Enter() {
  Start("Ride");
  RunUntil(engine.time().time() + 1.2);
  PlayerMode* mode = PlayerMode::Of(engine.scene());
  ASSERT_NE(mode, nullptr);
  mode->Mount();
  Frames(30);
  bike = mode->bicycleObject();
  trial = engine.scene().FindObjectOfType<TimeTrial>();
  challenges = engine.scene().FindObjectOfType<Challenges>();
  wallet = engine.scene().FindObjectOfType<DinheiroCarteira>();
  ASSERT_TRUE(bike && trial && challenges && wallet);
}

void ParkWorld::Hold(const HeldKeys& keys) {
  input.BeginFrame();
  ui.BeginFrame();
  // Releases only what is no longer wanted. A key in both sets stays down without a break, so it
  // reads as held and not as pressed again.
  for (int i = 0; i < held_.count; ++i)
    if (!keys.Has(held_.keys[static_cast<std::size_t>(i)]))
      input.SetKey(held_.keys[static_cast<std::size_t>(i)], false);
  for (int i = 0; i < keys.count; ++i)
    input.SetKey(keys.keys[static_cast<std::size_t>(i)], true);
  held_ = keys;
  engine.Tick(1.0f / 60);
}

HeldKeys ParkWorld::Steer(const PilotStyle& style) const {
  const bool running = trial->state == TrialState::running;
  int next = running ? trial->nextGate : 0;
  Vec3 beside;
  if (next == style.missGate) {
    // Past the gate on its right, then on for the one after it.
    const Object& g = trial->gates[static_cast<std::size_t>(next)]->object();
    beside = g.position() + g.right() * kMissBeside;
    // Once the bicycle is beyond the plane of the skipped gate, the pilot heads for the following
    // one without waiting for the trial to move on.
    if (Dot(bike->position() - g.position(), g.forward()) > 0) ++next;
  }
  const Object& gate = trial->gates[static_cast<std::size_t>(next)]->object();
  Vec3 forward = gate.forward();
  forward = Vec3(forward.x, 0, forward.z).Normalized();
  const Vec3 origin = next == style.missGate ? beside : gate.position();
  const Vec3 p = bike->position();
  // The target is the bicycle's own place on the gate's line plus 9 m, which draws it onto the
  // line before it reaches the gate. With a gate at the origin facing +z and the bicycle at (3, 0,
  // -20), the target is (0, 0, -11). For a bicycle heading along +z that is an error of about -18
  // degrees, so Left is pressed.
  const Vec3 aim = origin + forward * (Dot(p - origin, forward) + kLookAhead);
  const float error = Wrap(Yaw(aim - p) - Yaw(bike->forward()));
  HeldKeys keys;
  const RigidBody* body = bike->GetComponent<RigidBody>();
  const float speed = body ? body->velocity().Length() : 0;
  // A cruise of 0 or less means no limit. Otherwise Up is let go at that speed and pressed again
  // below it.
  if (style.cruise <= 0 || speed < style.cruise) keys.Add(Key::Up);
  if (style.sprint) keys.Add(Key::Shift);
  if (error > kDeadBand) keys.Add(Key::Right);
  if (error < -kDeadBand) keys.Add(Key::Left);
  return keys;
}

bool ParkWorld::RideCourse(const PilotStyle& style, const std::function<void()>& each) {
  const double until = engine.time().time() + style.timeLimit;
  bool started = false;
  while (engine.time().time() < until) {
    // The trial may still say finished from the ride before, so a finish ends the loop only after
    // this ride has been seen running.
    started = started || trial->state == TrialState::running;
    if (started && trial->state == TrialState::finished) break;
    Hold(Steer(style));
    if (each) each();
  }
  // Lets go of every key, at the cost of one more frame, so nothing stays pressed for whatever the
  // test does next.
  Hold({});
  return trial->state == TrialState::finished;
}

}  // namespace bg::test
