// Puts a bicycle back on its wheels: the reset key (R, the gamepad's Back) or the on-screen reset
// button stands it upright and at rest on the ground where it last rode; a bicycle that has lost
// the ground altogether goes back to where it started.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class BicycleController;
class BicycleStatus;
class Collider;
class RigidBody;

class BicycleReset : public Component {
 public:
  float lift = 0.005f;           // m of air left under the tyres, so they settle instead of biting
  float groundSearch = 30;       // m below a remembered place that the ground may lie
  Object* spawnPoint = nullptr;  // optional; without one, where the bicycle started
  // Optional; while set, a reset puts the bicycle here, facing its forward, instead of where it
  // last rode (a time trial sets its start while a run is on).
  Object* restartPlace = nullptr;
  // Where the bicycle rolled on the ground, ridden, half a second to a second ago (the place at
  // the moment of a crash would stand it in the wall it hit), and its horizontal heading there.
  Vec3 lastRiddenPosition;
  Vec3 lastRiddenForward;
  // The horizontal direction the bicycle was ridden in up to the physics step of an impact:
  // a crash ends with the bicycle stood up facing it.
  Vec3 impactForward;
  int resets = 0;             // how many times it was put back, for traces
  bool resetPending = false;  // asked for during a crash: done in the frame the crash ends

  static void Describe(Fields<BicycleReset>& f);

  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // The reset button's action and the key's: back to the last ridden place (or the spawn); during
  // a crash, once it is over.
  void ResetBicycle();
  // Back to the spawn point at once, for a bicycle that fell out of the world (a crash goes on).
  void ResetToSpawn();

 private:
  void RememberRiddenPlace();
  // The way it goes: along its velocity, facing as the frame does; slow, the way the frame faces.
  Vec3 RiddenForward() const;
  // At the end of a crash the controller takes the roll out at once, turning the frame about its
  // origin: a bicycle lying on its side would have its wheels, colliders back on, in the ground.
  void StandUpAfterCrash();
  // The way it was ridden into the crash, unless that stands it in a wall: then the way it lies
  // or away from where it was going, whichever is clear.
  Vec3 HeadingAfterCrash(Vec3 place) const;
  // Stands the bicycle on the ground below `place` facing `forward`, its origin midway between
  // the axles; false when no ground is found there.
  bool PlaceOnGround(Vec3 place, Vec3 forward);
  // The axles of the bicycle standing on the ground below `place`, facing `forward`.
  bool AxlesOnGround(Vec3 place, Vec3 forward, Vec3& front, Vec3& rear) const;
  // Nothing solid but the ground around wheels on these axles and for a start ahead of them.
  bool RoomFor(Vec3 front, Vec3 rear) const;
  void PlaceAtSpawn();
  void RestartAt(const Object& place);
  void ComeToRest();
  // The height of the ground below `place` and, through `upright`, the cosine of its slope.
  // Loose bodies (the thrown rider, a ball) are not ground: the ray goes on through them.
  bool GroundBelow(Vec3 place, float depth, float& height, float* upright = nullptr) const;

  BicycleController* controller_ = nullptr;
  BicycleStatus* status_ = nullptr;
  Vec3 spawnPosition_;
  Vec3 spawnForward_ = Vec3::Forward();
  Vec3 pendingPosition_, pendingForward_;  // the newest place, not yet old enough
  float pendingAge_ = 0;                   // s of riding since it was taken
  bool wasCrashed_ = false;
  float wheelRadius_ = 0.33f;
  float halfWheelbase_ = 0.55f;
  std::vector<RigidBody*> bodies_;
  mutable std::vector<Collider*> overlaps_;
};

}  // namespace bg
