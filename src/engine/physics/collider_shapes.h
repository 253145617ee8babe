// Bullet shapes for our collider components.
#pragma once

#include "engine/physics/physics_records.h"

namespace bg {

using detail::ColliderKind;

detail::ColliderKind KindOf(const Collider& collider);

// The values of c's collider that decide its shape, with the object's world scale.
detail::ShapeKey ShapeKeyOf(const detail::ColliderRecord& c, Vec3 scale);
detail::ShapeKey ShapeKeyOf(detail::ColliderKind kind, const Collider& collider, Vec3 scale);

// Builds c.shape (and mesh data), c.volume and c.unitInertia from the collider and c.key.
// Returns false for data that cannot make a shape (the shape is then empty).
bool BuildShape(detail::ColliderRecord& c);

}  // namespace bg
