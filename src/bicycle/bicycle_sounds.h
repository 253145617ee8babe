// What the bicycle sounds like, decided from its state each frame and played through the
// generic audio service: a tyre-roll loop whose level and pitch rise with ground speed, a wind
// loop while airborne, a thud when a landing opens the impact window. Silent without audio.
#pragma once

#include "platform/audio.h"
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
  void Hold(Audio& audio, LoopHandle& loop, SoundId sound, float volume, float pitch);

  BicycleController* bike_ = nullptr;
  SoundId roll_, wind_, thud_;
  LoopHandle rollLoop_, windLoop_;
  int lastImpactSteps_ = 0;
};

}  // namespace bg
