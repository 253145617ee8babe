// What the bicycle sounds like, decided from its state each frame and played through the
// generic audio service: tyres rolling with a sound for the ground under them (tarmac, dirt,
// grass, wood) whose level and pitch rise with speed, wind that grows with speed and most in the
// air, the freewheel ticking while the rider coasts, a thud on landing by how hard it came down,
// and a crash when the rider is thrown. Silent without audio.
#pragma once

#include "bicycle/landing_watch.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace bg {

class BicycleController;
class GroundSurface;

class BicycleSounds : public Component {
 public:
  float windFullSpeed = 18;          // m/s at which the wind is at its loudest
  float thudFullSpeed = 8;           // m/s of falling speed that gives the hardest thud
  float freewheelTicksPerTurn = 24;  // pawl clicks per turn of the rear wheel

  static void Describe(Fields<BicycleSounds>& f);
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  // The rolling loops, one per kind of ground, crossfaded as the ground changes.
  enum Ground { kTarmac, kDirt, kGrass, kWood, kGrounds };
  static Ground GroundFor(SurfaceDetail surface);
  void Hold(Audio& audio, LoopHandle& loop, SoundId sound, float volume, float pitch);
  void Roll(Audio& audio, float speed, float dt);
  void Freewheel(Audio& audio, bool riding);
  void Impacts(Audio& audio, bool riding);

  BicycleController* bike_ = nullptr;
  GroundSurface* ground_ = nullptr;
  SoundId roll_[kGrounds], wind_, thud_, freewheel_, crash_;
  LoopHandle rollLoop_[kGrounds], windLoop_, freewheelLoop_;
  float rollWeight_[kGrounds] = {1, 0, 0, 0};
  LandingWatch landing_;
  bool wasRiding_ = false;
};

}  // namespace bg
