// Bullet shapes for our collider components.
#pragma once

#include <cstring>

#include "engine/physics/physics_records.h"

namespace bg {

using detail::ColliderKind;

detail::ColliderKind KindOf(const Collider& collider);

// The values of c's collider that decide its shape, with the object's world scale.
detail::ShapeKey ShapeKeyOf(const detail::ColliderRecord& c, Vec3 scale);

// Runs every step for every resting collider: inline, and the kind is known (no dynamic_cast).
inline detail::ShapeKey ShapeKeyOf(ColliderKind kind, const Collider& collider, Vec3 scale) {
  detail::ShapeKey key;
  key.center = collider.center;
  key.scale = scale;
  switch (kind) {
    case ColliderKind::Sphere:
      key.dims = Vec3(static_cast<const SphereCollider&>(collider).radius, 0, 0);
      break;
    case ColliderKind::Box:
      key.dims = static_cast<const BoxCollider&>(collider).size;
      break;
    case ColliderKind::Capsule: {
      auto* capsule = &static_cast<const CapsuleCollider&>(collider);
      key.dims = Vec3(capsule->radius, capsule->height, 0);
      key.extra = int(capsule->direction);
      break;
    }
    case ColliderKind::Mesh: {
      auto* m = &static_cast<const MeshCollider&>(collider);
      key.dims = m->size;
      // Vertex edits after start are not followed; the shape kind and size are.
      key.extra = int(m->shape) * 1000003 + int(m->vertices.size()) * 7 + int(m->indices.size()) +
                  (m->smoothEdges ? 500009 : 0);
      break;
    }
    case ColliderKind::Unknown:
      break;
  }
  return key;
}

// The rare kinds' compare, kept out of line so that SameShape inlines into the sweep.
bool SameShapeKey(ColliderKind kind, const Collider& collider, const detail::ShapeKey& key);

// ShapeKeyOf(kind, collider, key.scale) == key, without building the key: the fields of
// the kind against the key's words (the others are zero in a key of that kind).
inline bool SameShape(ColliderKind kind, const Collider& collider, const detail::ShapeKey& key) {
  auto same = [](const auto& a, const auto& b) {
    static_assert(sizeof a == sizeof b);
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  if (!same(collider.center, key.center)) return false;
  switch (kind) {
    case ColliderKind::Sphere:
      return same(static_cast<const SphereCollider&>(collider).radius, key.dims.x);
    case ColliderKind::Box:
      return same(static_cast<const BoxCollider&>(collider).size, key.dims);
    case ColliderKind::Capsule: {
      auto* capsule = &static_cast<const CapsuleCollider&>(collider);
      return same(capsule->radius, key.dims.x) && same(capsule->height, key.dims.y) &&
             int(capsule->direction) == key.extra;
    }
    case ColliderKind::Mesh:
    case ColliderKind::Unknown:
      break;
  }
  return SameShapeKey(kind, collider, key);
}

// Metres across, on any axis, beyond which a collider is not made: sizes far past any scene (a
// wall scaled by 1e30) overflow the collision arithmetic, and what touches them goes non-finite
// or is flung a billion kilometres away.
inline constexpr float kMaxColliderSize = 1e5f;

// Builds c.shape (and mesh data), c.volume and c.unitInertia from the collider and c.key.
// Returns null, or why the data cannot make a shape (the shape is then empty and touches
// nothing).
const char* BuildShape(detail::ColliderRecord& c);

}  // namespace bg
