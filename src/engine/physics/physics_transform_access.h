// The physics layer's way to move objects without counting it as a game write.
#pragma once

#include "platform/engine.h"

namespace bg {

class PhysicsTransformAccess {
 public:
  static void SetWorldPose(Object& o, Vec3 p, Quat q) { o.SetWorldPoseSilently(p, q); }
};

}  // namespace bg
