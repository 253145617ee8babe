// While the player walks, the bicycle they got off is switched off with the riding set (the ride
// scene's object sets do that), which would leave nothing to walk back to. This puts a stand-in
// where it was left: the bicycle's meshes (without the rider) and its frame and wheel colliders
// as static geometry, so the walker sees it and bumps into it. It goes when the bicycle is back.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "rider/player_mode.h"

namespace bg {

class ParkedBicycle : public Component, private PlayerMode::Listener {
 public:
  Object* standIn = nullptr;  // state: the stand-in while one stands

  static void Describe(Fields<ParkedBicycle>& f);

  void OnStart() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  // Mounting takes the stand-in away at once: the bicycle comes back where it stands, and the
  // next physics step would find the two inside each other.
  void ModeSwitched(PlayerMode::Mode now) override;
  void Build(Object& bicycle);
  void Remove();
  // Copies `source`'s visible parts and solid colliders below `copyParent`, leaving out `skip`
  // and what is switched off.
  void CopyTree(const Object& source, Object& copyParent, const Object* skip);
};

}  // namespace bg
