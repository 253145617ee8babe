// The menu side's world with what the ride scene adds: real Bullet physics (trigger zones), the
// render components (the sun) and the touch controls. Scenes go into the content folder under
// their names; "Ride" is build index 1.
#pragma once

#include <memory>
#include <string>

#include "engine/physics/bullet_physics.h"
#include "menu_world.h"

namespace bg::test {

class RideWorld : public MenuWorld {
 public:
  RideWorld();
  ~RideWorld();

  // Writes `json` as the scene "Ride" and loads it.
  void StartRide(const std::string& json);
  // Frames until the game time reaches `seconds` (the frame that reaches it included).
  void RunUntil(double seconds);
  bool Active(const std::string& name) const { return Find(name).activeSelf(); }
  // One frame of `seconds` (no script keys): with a 0.02 s step, 0.02 runs exactly one step.
  void FrameOf(float seconds);

 private:
  std::unique_ptr<BulletPhysics> physics_;
};

}  // namespace bg::test
