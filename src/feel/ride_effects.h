// What the ride leaves on the ground: dust thrown up by landings and skids on dirt, and dark tyre
// marks where a wheel slides hard on anything firm. On the bicycle, beside its GroundSurface; it
// draws through the scene's first Particles and TyreMarks (none: nothing is shown).
#pragma once

#include <cstdint>

#include "bicycle/ground_surface.h"
#include "bicycle/landing_watch.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class BicycleController;
class Particles;
class TyreMarks;

class RideEffects : public Component {
 public:
  float skidSlip = 2.5f;         // m/s a tyre slides at before it marks the ground or kicks dust
  float fullSkidSlip = 7;        // m/s of slide for the darkest mark and the thickest dust
  float tyreWidth = 0.05f;       // m of the mark
  float dustPerSecond = 30;      // puffs a wheel kicks up at a full skid on dirt
  float landingDustFrom = 2.5f;  // m/s of falling speed at which a landing on dirt raises dust
  int landingPuffs = 14;         // at the hardest landing
  Color dustColor{0.86f, 0.77f, 0.64f, 0.65f};  // lighter than the dirt: it catches the light

  // State, for traces.
  int puffsEmitted = 0;
  int marksLaid = 0;

  static void Describe(Fields<RideEffects>& f);
  void OnStart() override;
  void OnFrame() override;

 private:
  float Random(float low, float high);
  float SlideSpeed(int wheel, const GroundSurface::Wheel& w) const;
  void Skid(int wheel, float dt);
  void Land();
  void Puff(Vec3 at, Vec3 velocity, float size);

  BicycleController* bike_ = nullptr;
  GroundSurface* ground_ = nullptr;
  Particles* dust_ = nullptr;
  TyreMarks* marks_ = nullptr;
  LandingWatch landing_;
  float dustOwed_[2] = {};        // fractions of a puff carried to the next frame, per wheel
  uint32_t noise_ = 0x9E3779B9u;  // its own sequence: the engine's random numbers stay as they were
};

}  // namespace bg
