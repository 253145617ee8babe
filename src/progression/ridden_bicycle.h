// Which bicycle the player rides now. A ride scene keeps the bicycles it did not choose inactive,
// and the chosen one inactive while the player walks; the one in play is the active bicycle
// tagged for riding. The bicycles are gathered once, so asking every step walks no tree.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace bg {

class BicycleController;
class BicycleStatus;
class BicycleReset;

class RiddenBicycle {
 public:
  // Gathers the scene's bicycles (active or not); call at start.
  void Gather(const Scene& scene);
  // The bicycle in play this frame, or null while walking (or in a scene without one). The
  // pointers below belong to it.
  Object* Find();
  BicycleController* controller() const { return controller_; }
  BicycleStatus* status() const { return status_; }
  BicycleReset* reset() const { return reset_; }
  // On the bicycle and not thrown off it.
  bool Riding() const;

 private:
  std::vector<BicycleController*> bicycles_;
  Object* current_ = nullptr;
  BicycleController* controller_ = nullptr;
  BicycleStatus* status_ = nullptr;
  BicycleReset* reset_ = nullptr;
};

}  // namespace bg
