// The riding camera: behind its target at a smoothed distance and height, swinging back behind
// the target's heading unless the player is looking around, aimed at a point above the target.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class BicycleController;
class Collider;
class PerfectMouseLook;

class BicycleCamera : public Component {
 public:
  Object* target = nullptr;
  bool stuntCamera = false;       // follow the centre of the bicycle's box collider
  float distance = 20;            // m behind the target
  float height = 5;               // m above the target
  float heightDamping = 2;        // 1/s, per fixed step
  float lookAtHeight = 0;         // m above the target of the point looked at
  float rotationSnapTime = 0.3f;  // s, smooth time of the swing back

  static void Describe(Fields<BicycleCamera>& f);

  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  void FollowBicycleCentre(Object& bicycle);
  float HeadingOf(Quat shown);
  float SmoothedYaw();
  Vec3 ClearPlace(Vec3 pivot, Vec3 lookAt);

  Vec3 lookAtOffset;
  float currentDistance = 0;
  float targetYaw = 0;
  float targetHeight = 0;
  float currentYaw = 0;
  float currentHeight = 0;
  Vec3 desiredPosition;
  float yawVelocity = 0;
  float distanceVelocity = 0;
  PerfectMouseLook* mouseLook = nullptr;
  std::vector<Collider*> overlaps_;    // room test's buffer, kept so that a frame allocates nothing
  const Object* headingOf_ = nullptr;  // the target the bicycle below was looked up for
  BicycleController* targetBike_ = nullptr;  // the bicycle the target is, or rides on; or null
  float heldHeading_ = 0;                    // degrees: the last heading taken on the ground
  bool headingHeld_ = false;                 // taken at least once for this target
};

}  // namespace bg
