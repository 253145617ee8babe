// The ride scene of the game as shipped, headless, with the player on the bicycle, and a pilot
// that rides the time trial's course with the keys a player would press: each frame it steers
// for a point ahead on the line through the next gate (or beside it, to miss it on purpose).
#pragma once

#include <array>
#include <functional>

#include "game_flow/ride_world.h"
#include "platform/input.h"

namespace bg {
class Challenges;
class DinheiroCarteira;
class TimeTrial;
}  // namespace bg

namespace bg::test {

// The keys held in one frame, without the heap (the pilot rides through allocation counts).
struct HeldKeys {
  std::array<Key, 4> keys{};
  int count = 0;
  void Add(Key k) { keys[static_cast<std::size_t>(count++)] = k; }
  bool Has(Key k) const;
};

struct PilotStyle {
  bool sprint = false;    // Shift held all the way
  float cruise = 0;       // m/s to keep under (0: flat out)
  int missGate = -1;      // a checkpoint to ride past instead of through
  float timeLimit = 120;  // s of riding before the pilot gives up
};

class ParkWorld : public RideWorld {
 public:
  ParkWorld();
  // What a restart of the game sees: the store closed and opened, the ride scene again.
  void RestartGame();

  // Rides from where the bicycle stands through the course, calling `each` after every frame;
  // true when the run finished.
  bool RideCourse(const PilotStyle& style, const std::function<void()>& each = {});
  // One frame with exactly these keys held.
  void Hold(const HeldKeys& keys);

  Object* bike = nullptr;
  TimeTrial* trial = nullptr;
  Challenges* challenges = nullptr;
  DinheiroCarteira* wallet = nullptr;

 private:
  void Enter();
  HeldKeys Steer(const PilotStyle& style) const;
  HeldKeys held_;
};

}  // namespace bg::test
