// Follows a bicycle's flights frame by frame and says, on the frame it touches down, how fast it
// was falling: what the sounds, the camera and the dust each react to.
#pragma once

namespace bg {

class BicycleController;

class LandingWatch {
 public:
  // True on the first grounded frame after an airborne one; the bicycle needs its body.
  bool Landed(const BicycleController& bike);
  // Forgets a flight under way (a thrown rider, a parked bicycle): its end is no landing.
  void Forget() { wasAirborne_ = false; }
  float fallSpeed() const { return fallSpeed_; }  // m/s down in the last airborne frame

 private:
  bool wasAirborne_ = false;
  float fallSpeed_ = 0;
};

}  // namespace bg
