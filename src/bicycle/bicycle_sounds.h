// The ride's sounds, driven from the bicycle's state each frame: tyre roll with the ground speed,
// wind while airborne, a thud when a landing opens the impact window. Silent without audio.
#pragma once

#include "platform/engine.h"

namespace bg {

class BicycleController;

class BicycleSounds : public Component {
 public:
  float windFullSpeed = 18;  // m/s of airborne speed at which the wind is at its loudest
  float thudFullSpeed = 15;  // m/s of landing speed that gives the hardest thud

  static void Describe(Fields<BicycleSounds>& f);
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  BicycleController* bike_ = nullptr;
  int lastImpactSteps_ = 0;
};

}  // namespace bg
