// How the riding camera feels, on top of where the follow camera puts it: a small shake on hard
// landings and crashes, a field of view that widens with speed, and a look that trails a little
// behind the rider's hops and drops so that they read on screen. It never moves the camera's
// object (the follow camera and the free look read the pose they set): it writes the Camera's
// view offset, view tilt and field of view. Each effect is the player's to switch off (the
// Camera settings panel); a change made while riding applies at once.
#pragma once

#include "bicycle/landing_watch.h"
#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class BicycleCamera;
class BicycleController;
class Camera;
class PlayerMode;

class CameraFeel : public Component {
 public:
  // Switches, from the store at start (absent: on).
  bool shake = true;
  bool speedFov = true;
  bool lag = true;

  float widestFovGain = 10;    // degrees added to the field of view at fullFovSpeed
  float fovFromSpeed = 5;      // m/s where the widening starts
  float fullFovSpeed = 16;     // m/s
  float fovTime = 0.5f;        // s the field of view takes to follow the speed
  float lagTime = 0.12f;       // s the look's height takes to follow the target's
  float lagLimit = 0.6f;       // m the look may trail the target by
  float shakeFromLanding = 3;  // m/s of falling speed at landing where a shake starts
  float fullShakeLanding = 9;  // m/s that gives the strongest landing shake
  float shakeDecay = 1.6f;     // of full strength per second
  float shakeOffset = 0.035f;  // m at full strength
  float shakeDegrees = 1.2f;   // of turn at full strength

  // State, for traces.
  float fovGain = 0;    // degrees
  float lagHeight = 0;  // m the look trails the target by (positive: the target is above it)
  float trauma = 0;     // 0..1, the shake's strength before its square

  static void Describe(Fields<CameraFeel>& f);
  void OnStart() override;
  void OnAfterFrame() override;
  void OnDisable() override;

  // A shake of `strength` (0..1) from now, as a hard landing or a crash gives (while shaking is
  // on).
  void Jolt(float strength);

 private:
  void ReadSettings();
  void FollowSpeed(float speed, float dt);
  float FollowHeight(const Object& target, float dt);
  void WatchImpacts(BicycleController* bike);

  Camera* camera_ = nullptr;
  BicycleCamera* follow_ = nullptr;
  PlayerMode* mode_ = nullptr;
  float baseFov_ = 60;
  float lookHeight_ = 0, lookVelocity_ = 0;
  const Object* lastTarget_ = nullptr;
  LandingWatch landing_;
  bool wasThrown_ = false;
  int settingsSeen_ = -1;
};

}  // namespace bg
