// Front fork slide and rear swing-arm hinge: sprung joints (or locked ones for a rigid bicycle),
// and the visual parts that follow them each frame.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace bg {

class BicycleController;

class SuspensionManager : public Component {
 public:
  bool enable = false;
  Object* fSuspension = nullptr;           // optional; its joint is the fork slide
  Object* rSuspension = nullptr;           // optional; its joint is the swing-arm hinge
  float frontSpring = 0, frontDamper = 0;  // N/m, N*s/m
  float rearSpring = 0, rearDamper = 0;    // N*m/rad, N*m*s/rad
  Object* chain = nullptr;                 // optional
  Object* frontSuspensionMesh = nullptr;   // optional
  Object* spring = nullptr;                // optional
  BicycleController* bicycleController = nullptr;
  JointDrive frontDrive;
  JointDrive rearDrive;
  SoftJointLimit frontLinearLimit{0, 0, 0};
  SoftJointLimitSpring frontLimitSpring;
  Vec3 springRestScale;

  static void Describe(Fields<SuspensionManager>& f);

  void OnStart() override;
  void OnFrame() override;

 private:
  void SpringJoints();
  void LockJoints();
  void SquashSpring();
};

}  // namespace bg
