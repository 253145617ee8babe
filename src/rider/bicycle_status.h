// The rider's state with respect to the bicycle, and the two switches that follow from it: a hard
// contact throws the rider off (wheels lose their colliders, wreck colliders come on, a ragdoll is
// created), and getting on or off stands the bicycle up for riding or parks it.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace bg {

class BicycleController;

class BicycleStatus : public Component {
 public:
  bool onBike = true;
  bool dislodged = false;
  float impactThreshold = 0;          // m/s of relative contact speed that must be exceeded
  Template* ragdollPrefab = nullptr;  // without one the bicycle never crashes
  Object* instantiatedRagdoll = nullptr;
  Object* inactiveColliders = nullptr;  // wreck colliders, active only while dislodged

  static void Describe(Fields<BicycleStatus>& f);

  void OnCreate() override;
  void OnFrame() override;
  void OnContactBegin(const Collision& collision) override;

  // 1 stands the bicycle up and releases it, 0 parks it; other values do nothing.
  Routine ParkingRoutine(int instruction);

 private:
  void CrashSwitch();
  void MountSwitch();
  void BeginCrash();
  void EndCrash();
  void SetWheelColliders(bool enabled);
  Routine MakeReady();
  Routine Park();
  bool BrakeWhileRolling();  // true while the frame is still moving
  bool StillRiding() const;

  bool wasOnBike = false;
  bool wasDislodged = false;
  BicycleController* bicycleController = nullptr;
  RigidBody* bicycleBody = nullptr;
};

}  // namespace bg
