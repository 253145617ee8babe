// What each wheel of the bicycle rolls on, sampled once a frame for the ride's sounds and effects:
// whether it touches the ground, the surface there as it is drawn (grass, asphalt, dirt...), and
// how fast its tyre slides over it. The surface is the drawn one: the park lays its lane and
// plaza as flat cover over grass ground, so the collider alone would say grass on asphalt.
#pragma once

#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class BicycleController;
class MeshRenderer;
class RigidBody;
class SphereCollider;

class GroundSurface : public Component {
 public:
  struct Wheel {
    bool touching = false;  // the tyre is on the ground
    SurfaceDetail surface = SurfaceDetail::Plain;
    Vec3 contact;    // world point under the tyre
    Vec3 normal;     // of the ground there
    float slip = 0;  // m/s the tyre slides over the ground (0 rolling cleanly)
    static void Describe(Fields<Wheel>& f);
  };
  Wheel front, rear;

  static void Describe(Fields<GroundSurface>& f);
  void OnStart() override;
  void OnFrame() override;

  // The surface drawn at `point` on the ground that `hitObject` belongs to.
  SurfaceDetail SurfaceAt(Vec3 point, const Object* hitObject) const;

 private:
  struct Cover {
    const MeshRenderer* renderer;
  };
  void Sample(Object* wheelObject, RigidBody* body, Wheel& wheel);

  BicycleController* bike_ = nullptr;
  std::vector<Cover> covers_;  // the scene's flat ground cover, found once
};

}  // namespace bg
