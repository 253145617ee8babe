// The bicycle the player rides now, for the time trial and the challenges: the ride scene's
// PlayerMode answers (null while the player walks); a scene without one (a test bench) rides its
// first active bicycle, as PlayerMode::BicycleIn says. Partners are looked up once per bicycle,
// and the bicycles gathered once, so asking every step walks no tree.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace bg {

class BicycleController;
class BicycleStatus;
class BicycleReset;
class PlayerMode;

class RiddenBicycle {
 public:
  // Finds the scene's PlayerMode, or gathers its bicycles (active or not); call at start.
  void Gather(const Scene& scene);
  // The bicycle in play this frame while the player is on it (riding or thrown), else null. The
  // pointers below belong to it.
  Object* Find();
  BicycleController* controller() const { return controller_; }
  BicycleStatus* status() const { return status_; }
  BicycleReset* reset() const { return reset_; }
  // On the bicycle and not thrown off it.
  bool Riding() const;

 private:
  Object* FindWithoutMode();
  void Adopt(Object* bicycle);

  PlayerMode* mode_ = nullptr;
  std::vector<BicycleController*> bicycles_;
  Object* current_ = nullptr;
  BicycleController* controller_ = nullptr;
  BicycleStatus* status_ = nullptr;
  BicycleReset* reset_ = nullptr;
};

}  // namespace bg
