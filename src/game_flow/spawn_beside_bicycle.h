// Keeps the dismount spawn point beside the bicycle in play, so that getting off (by button or
// key) leaves the walker next to the bicycle wherever it was ridden to: on its left, or on its
// right when a wall stands on the left, on the ground found there. Goes on the object the game
// flow tags "SpawnEntrarSairCarro". With the scene's PlayerMode it takes its place as the player
// is about to get off (the casts cost some 20 us, too much for every riding frame); without one
// (a test bench) after every frame while the bicycle is active.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "rider/player_mode.h"

namespace bg {

class SpawnBesideBicycle : public Component, private PlayerMode::Listener {
 public:
  float distance = 2.5f;       // m from the bicycle's centre to the walker's
  float walkerRadius = 0.35f;  // m kept clear of walls beside the bicycle
  float walkerHeight = 0.9f;   // m above the bicycle's origin at which walls are looked for
  float groundSearch = 3;      // m above and below the bicycle where the ground may lie

  static void Describe(Fields<SpawnBesideBicycle>& f);

  void OnStart() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

  // Moves the spawn point beside the bicycle now; false when there is no active bicycle.
  bool Place();

 private:
  void ModeSwitching(PlayerMode::Mode next) override;
  void ModeSwitched(PlayerMode::Mode) override {}
  // How far a walker fits from `from` along `side`, up to `distance`.
  float FreeDistance(Vec3 from, Vec3 side, uint32_t mask) const;
  float GroundHeight(Vec3 at, float fallback, uint32_t mask) const;
  uint32_t Mask() const;
};

}  // namespace bg
