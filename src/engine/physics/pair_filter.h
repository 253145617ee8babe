// Bullet's broadphase filter for the physics layer: decides which collision objects may touch
// (layers, static against static, triggers) before any narrow-phase work is done.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace bg {

class BulletPhysics;

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const BulletPhysics& physics) : physics_(physics) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  const BulletPhysics& physics_;
};

}  // namespace bg
