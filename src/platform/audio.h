// Sounds that game code asks for. All are synthesised at run time; the global volume is the
// device's audioVolume(). Silent without a window (the mixer still runs).
#pragma once

namespace bg {

class Audio {
 public:
  virtual ~Audio() = default;
  // The interface click (buttons and dropdown picks play it already).
  virtual void PlayClick() = 0;
  // Tyre roll for a ground speed in metres per second; 0 stops it. Louder and brighter with speed.
  virtual void SetRollSpeed(float metresPerSecond) = 0;
  // Wind while in the air, 0 (none) .. 1 (strong).
  virtual void SetWind(float amount) = 0;
  // A crash thud, strength 0 .. 1 (harder impacts give more).
  virtual void PlayThud(float strength) = 0;
};

}  // namespace bg
