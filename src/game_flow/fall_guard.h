// Puts an object that has fallen out of the world back at its spawn point: anything with a rigid
// body or a character can carry it. On a bicycle the bicycle's own reset does the placing.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class BicycleReset;
class RigidBody;

class FallGuard : public Component {
 public:
  float minimumHeight = -50;     // m; below it the object counts as fallen out of the world
  Object* spawnPoint = nullptr;  // optional; without one, where the object started
  int falls = 0;                 // how many times it was put back, for traces

  static void Describe(Fields<FallGuard>& f);

  void OnStart() override;
  void OnFrame() override;

 private:
  void PutBack();

  BicycleReset* bicycleReset_ = nullptr;
  Vec3 spawnPosition_;
  Quat spawnRotation_;
  std::vector<RigidBody*> bodies_;
};

}  // namespace bg
