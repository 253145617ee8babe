// A rider who knows the park: laps of the kicker lane (north) and the table-top line (south,
// x = 22), pedalling between the jumps, coasting off each lip, spinning in the air on some of
// them, hopping and pulling wheelies on the flat. Reads what the game shows (the bicycle in play
// and what the player is doing) and presses keys like a player; seeded, so a run repeats.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "app/live_input.h"
#include "platform/input.h"
#include "platform/math.h"

namespace bg {

class Engine;
class BicycleController;
class InputState;

class ParkRider final : public LiveInput {
 public:
  struct Feature;  // a kicker or a stretch of flat where a trick fits

  ParkRider(Engine& engine, uint32_t seed) : engine_(engine), random_(seed) {}
  void Apply(double now, InputState& input, ScriptTarget& ui) override;

  int laps() const { return laps_; }
  int resets() const { return resets_; }

 private:
  enum class Air { None, Plain, SpinLeft, SpinRight, Flip };

  void Steer(const BicycleController& bike, bool airborne);
  void Ride(double now, const BicycleController& bike);
  void Unstick(double now, const BicycleController& bike);
  void Hold(Key key, bool down = true) {
    if (down) keys_[static_cast<std::size_t>(key)] = true;
  }
  static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

  Engine& engine_;
  std::mt19937 random_;
  int waypoint_ = 0, laps_ = 0, resets_ = 0;
  int lastFeature_ = -1;
  Air air_ = Air::None;
  double airSince_ = 0, trickUntil_ = 0, stillSince_ = -1;
  bool wasAirborne_ = false;
  std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
};

}  // namespace bg
