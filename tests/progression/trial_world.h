// A ride scene built in code for the time trial and the challenges: flat ground, a stand-in
// bicycle that the test moves by hand (its controller has no rig, so nothing simulates it, and
// its state flags are the test's to set), a wallet, and a straight course of gates along +z.
#pragma once

#include <string>
#include <vector>

#include "game_flow/ride_world.h"
#include "platform/math.h"

namespace bg {
class BicycleController;
class Challenges;
struct ChallengeDef;
class BicycleReset;
class BicycleStatus;
class DinheiroCarteira;
class GhostRider;
class TimeTrial;
class TrialGate;
}  // namespace bg

namespace bg::test {

class TrialWorld : public RideWorld {
 public:
  // Gates at these z (the first the start, the last the finish), 6 m wide, facing +z, on x = 0;
  // the restart place 5 m before the start.
  static inline const std::vector<float> kCourse = {10, 30, 50, 70, 90};

  explicit TrialWorld(std::vector<float> gateZs = kCourse);
  // The scene again, as after a restart of the game (the store closed and opened).
  void RestartGame();

  // A Challenges component over these challenges, started (call again after RestartGame).
  Challenges* AddChallenges(std::vector<ChallengeDef> challenges);

  // Moves the bicycle in a straight line to `to` at `speed` m/s, one physics step per frame.
  void RideTo(Vec3 to, float speed);
  // Stands still for `seconds`.
  void Wait(float seconds);
  // The bicycle's place, set at once (a teleport the trial must not count as riding).
  void Place(Vec3 at);

  Object* bike = nullptr;
  BicycleController* controller = nullptr;
  BicycleStatus* status = nullptr;
  BicycleReset* reset = nullptr;
  DinheiroCarteira* wallet = nullptr;
  TimeTrial* trial = nullptr;
  GhostRider* ghost = nullptr;
  std::vector<TrialGate*> gates;
  Object* startPlace = nullptr;

 private:
  void Build();
  std::vector<float> gateZs_;
};

}  // namespace bg::test
