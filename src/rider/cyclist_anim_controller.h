// The link between the bicycle's simulation and the rider's body: feeds the rider's state machine
// the bicycle's speed and airborne flag, mounts and dismounts on Return with a rig fade, blends
// the left foot between pedal and ground as the rider stops, sets off and reverses, and hides the
// riding model for the two seconds of a crash.
#pragma once

#include <string>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/rigging.h"
#include "platform/routine.h"

namespace bg {

class BicycleController;
class BicycleStatus;
class PlayerMode;

class CyclistAnimController : public Component {
 public:
  Object* hipIK = nullptr;  // its parent carries the rig of every rider constraint
  Object* chestIK = nullptr;
  Object* leftFootIK = nullptr;      // left foot on its pedal
  Object* leftFootIdleIK = nullptr;  // left foot on the ground
  Object* headIK = nullptr;
  Object* cyclist = nullptr;            // the riding model
  Object* externalCharacter = nullptr;  // the walking character
  float speed = 0;                      // m/s along the bicycle's forward axis, < 0 reversing
  bool isAirborne = false;

  static void Describe(Fields<CyclistAnimController>& f);

  void OnStart() override;
  void OnFrame() override;

  Routine RestoreAfterCrash();
  Routine BlendPedalFoot(int direction);   // 0: ground to pedal, 1: pedal to ground
  Routine BlendGroundFoot(int direction);  // 0: ground foot fades in, 1: fades out
  Routine MountTransition(int dismounting);

  // The rider's side of PlayerMode's switch. GetOn does what the mount key does (the mount state
  // played, the rig faded in). GetOff is at once: the ride scene switches the bicycle off in the
  // same frame, so a fade-out would never be seen and its late swap would pull the walker back.
  void GetOn();
  void GetOff();

  // Foot and rig blends: the curve overshoots to -0.05 and 1.05 so that, once the constraint
  // layer clamps it, both ends are reached exactly.
  static float BlendCurve(int direction, float elapsed);
  // The routine that a change of the base layer's clip from `previous` to `current` starts.
  enum class FootBlend { None, PedalFootIn, PedalFootOut, GroundFootIn, GroundFootOut };
  static FootBlend ClipChange(std::string_view current, std::string_view previous);

  static constexpr float kMountCooldown = 1.5f;    // s between accepted Return presses
  static constexpr float kMountSpeedLimit = 0.1f;  // m/s forward; faster presses are ignored

 private:
  void FindPartners();
  void HandleMountKey();
  void SwitchMount(bool wasOnBike);  // the state to play and the transition to start
  bool CrashOrGated();
  void WatchClip();
  void PlaceWalker();
  void TurnWalker();
  float ForwardSpeed() const;
  Object* CyclistRoot() const;
  static RigConstraint* ConstraintOn(Object* o);
  static void SetWeight(RigConstraint* c, float w);

  BicycleController* bicycleController = nullptr;
  BicycleStatus* bicycleStatus = nullptr;
  PlayerMode* playerMode_ = nullptr;  // the scene's switch, when it has one
  Animator* stateMachine = nullptr;
  Rig* riderRig = nullptr;
  RigConstraint* leftFootConstraint = nullptr;
  RigConstraint* leftFootIdleConstraint = nullptr;
  std::string currentClipName, previousClipName;
  float mountCooldown = 0;
  // A restore of the crash is under way: one per crash, so that a later frame's restore cannot
  // end the next crash a frame after it began.
  bool restoringCrash = false;
  float externalCharacterLocalX = 0;
};

}  // namespace bg
