// An object's pose as Bullet sees it, and the revision of its transform chain: bodies and
// colliders compare revisions to notice that game code moved them (or an ancestor).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "engine/physics/bullet_convert.h"
#include "platform/engine.h"

namespace bg::detail {

// Sum over the object and its ancestors up to (not including) `stopAt`.
inline uint64_t ChainRevision(const Object* o, const Object* stopAt = nullptr) {
  uint64_t sum = 0;
  for (; o && o != stopAt; o = o->parent())
    sum += o->transformRevision() + 1;
  return sum;
}

inline btTransform PoseOf(const Object& o) {
  return ToBt(o.position(), o.rotation());
}

}  // namespace bg::detail
