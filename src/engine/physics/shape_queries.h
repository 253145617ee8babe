// Geometry of the shape queries: how far a convex shape can move before it touches a collider's
// shape, and whether it overlaps one. Colliders may be convex or static triangle meshes.
#pragma once

#include <btBulletCollisionCommon.h>

namespace bg::detail {

// Where a query shape meets a collider's shape.
struct ShapeContact {
  btScalar distance = 0;  // of a sweep: how far the shape moved; of a separation: the gap
  btVector3 normal;       // from the collider towards the query shape
  btVector3 point;        // on the collider's surface
};

// First contact of `caster`, moved from `start` along the unit `direction` by at most `length`,
// with `target`. A target that the caster already touches or overlaps at `start` is in the way
// (hit at distance 0) only when `direction` leads into it; moving away from it or along it, the
// sweep ignores it.
bool SweepShape(const btConvexShape& caster, const btTransform& start, const btVector3& direction,
                btScalar length, const btCollisionShape& target, const btTransform& targetPose,
                ShapeContact& hit);

// Whether `query` touches or overlaps `target`.
bool ShapesOverlap(const btConvexShape& query, const btTransform& queryPose,
                   const btCollisionShape& target, const btTransform& targetPose);

}  // namespace bg::detail
