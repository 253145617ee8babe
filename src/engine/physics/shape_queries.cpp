#include "engine/physics/shape_queries.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <optional>

namespace bg::detail {

namespace {

// A sweep stops this close to the surface it meets.
constexpr btScalar kContactTolerance = 1e-4f;
constexpr int kMaxSweepSteps = 32;

// Signed gap between two convex shapes (negative while they overlap) with Bullet's GJK, and EPA
// when their cores intersect. False when neither can tell (cores intersect in a degenerate way).
bool Separation(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                const btTransform& poseB, ShapeContact& out) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&a, &b, &simplex, &epa);
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_transformA = poseA;
  input.m_transformB = poseB;
  btPointCollector result;
  gjk.getClosestPoints(input, result, nullptr);
  if (!result.m_hasResult) return false;
  out.distance = result.m_distance;
  out.normal = result.m_normalOnBInWorld;
  out.point = result.m_pointInWorld;
  return true;
}

// No answer from GJK and EPA comes from intersecting cores: the shapes overlap.
bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB) {
  ShapeContact gap;
  return !Separation(a, poseA, b, poseB, gap) || gap.distance <= 0;
}

// Conservative advancement: under a translation the gap between two convex shapes is a convex
// function of the distance moved, so a Newton step from the start never passes the first
// contact and converges on it from before.
bool SweepConvex(const btConvexShape& caster, const btTransform& start, const btVector3& direction,
                 btScalar length, const btConvexShape& target, const btTransform& targetPose,
                 ShapeContact& hit) {
  btTransform at = start;
  btScalar moved = 0;
  for (int step = 0; step < kMaxSweepSteps; ++step) {
    at.setOrigin(start.getOrigin() + direction * moved);
    ShapeContact gap;
    if (!Separation(caster, at, target, targetPose, gap)) return false;
    const btScalar closing = -direction.dot(gap.normal);
    if (gap.distance <= kContactTolerance) {
      if (step == 0 && closing <= 0) return false;  // touching at the start, moving away
      hit = gap;
      hit.distance = moved;
      return true;
    }
    if (closing <= SIMD_EPSILON) return false;
    moved += gap.distance / closing;
    if (moved > length) return false;
  }
  return false;
}

// Both callbacks see triangles in the mesh's own coordinates; the shapes are posed in the world.
class TriangleSweep : public btTriangleCallback {
 public:
  TriangleSweep(const btConvexShape& caster, const btTransform& start, const btVector3& direction,
                btScalar length, const btTransform& meshPose)
      : caster_(caster),
        start_(start),
        direction_(direction),
        meshPose_(meshPose),
        length_(length) {}
  void processTriangle(btVector3* corners, int, int) override {
    btTriangleShape triangle(corners[0], corners[1], corners[2]);
    triangle.setMargin(0);  // the mesh's exact surface
    ShapeContact contact;
    if (!SweepConvex(caster_, start_, direction_, length_, triangle, meshPose_, contact)) return;
    if (found && contact.distance >= best.distance) return;
    best = contact;
    found = true;
    length_ = contact.distance;
  }
  bool found = false;
  ShapeContact best;

 private:
  const btConvexShape& caster_;
  btTransform start_;
  btVector3 direction_;
  btTransform meshPose_;
  btScalar length_;
};

class TriangleOverlap : public btTriangleCallback {
 public:
  TriangleOverlap(const btConvexShape& query, const btTransform& pose, const btTransform& meshPose)
      : query_(query), pose_(pose), meshPose_(meshPose) {}
  void processTriangle(btVector3* corners, int, int) override {
    if (overlaps) return;
    btTriangleShape triangle(corners[0], corners[1], corners[2]);
    triangle.setMargin(0);
    overlaps = ConvexOverlap(query_, pose_, triangle, meshPose_);
  }
  bool overlaps = false;

 private:
  const btConvexShape& query_;
  btTransform pose_;
  btTransform meshPose_;
};

// The box, in the mesh's coordinates, that holds the shape at both poses.
void LocalBounds(const btConvexShape& shape, const btTransform& a, const btTransform& b,
                 const btTransform& meshPose, btVector3& min, btVector3& max) {
  const btTransform toMesh = meshPose.inverse();
  btVector3 minB, maxB;
  shape.getAabb(toMesh * a, min, max);
  shape.getAabb(toMesh * b, minB, maxB);
  min.setMin(minB);
  max.setMax(maxB);
  const btVector3 slack(kContactTolerance, kContactTolerance, kContactTolerance);
  min -= slack;
  max += slack;
}

// GJK in floats loses a contact's precision on a box far larger than the shape it meets: a
// sphere cast at a 361 m fence got its normal on the fence's far side and missed it. Only the
// part of the box within reach of the shape at both poses takes part; the shape meets that part
// where and when it meets the box. The part is sharp: Bullet keeps a box's margin inside it,
// which rounds its edges, and queries see the box itself, as ray casts do.
std::optional<btBoxShape> ReachablePart(const btCollisionShape& target,
                                        const btTransform& targetPose, const btConvexShape& shape,
                                        const btTransform& a, const btTransform& b,
                                        btTransform& partPose) {
  const btVector3 half = static_cast<const btBoxShape&>(target).getHalfExtentsWithMargin();
  btVector3 min, max;
  LocalBounds(shape, a, b, targetPose, min, max);
  min.setMax(-half);
  max.setMin(half);
  if (min.x() > max.x() || min.y() > max.y() || min.z() > max.z()) return std::nullopt;
  partPose = targetPose * btTransform(btQuaternion::getIdentity(), (min + max) * 0.5f);
  btBoxShape part((max - min) * 0.5f);
  part.setMargin(0);
  return part;
}

}  // namespace

bool SweepShape(const btConvexShape& caster, const btTransform& start, const btVector3& direction,
                btScalar length, const btCollisionShape& target, const btTransform& targetPose,
                ShapeContact& hit) {
  btTransform end = start;
  end.setOrigin(start.getOrigin() + direction * length);
  if (target.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    btTransform partPose;
    std::optional<btBoxShape> part =
        ReachablePart(target, targetPose, caster, start, end, partPose);
    return part && SweepConvex(caster, start, direction, length, *part, partPose, hit);
  }
  if (target.isConvex()) {
    return SweepConvex(caster, start, direction, length, static_cast<const btConvexShape&>(target),
                       targetPose, hit);
  }
  if (!target.isConcave()) return false;
  btVector3 min, max;
  LocalBounds(caster, start, end, targetPose, min, max);
  TriangleSweep sweep(caster, start, direction, length, targetPose);
  static_cast<const btConcaveShape&>(target).processAllTriangles(&sweep, min, max);
  if (sweep.found) hit = sweep.best;
  return sweep.found;
}

bool ShapesOverlap(const btConvexShape& query, const btTransform& queryPose,
                   const btCollisionShape& target, const btTransform& targetPose) {
  if (target.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    btTransform partPose;
    std::optional<btBoxShape> part =
        ReachablePart(target, targetPose, query, queryPose, queryPose, partPose);
    return part && ConvexOverlap(query, queryPose, *part, partPose);
  }
  if (target.isConvex())
    return ConvexOverlap(query, queryPose, static_cast<const btConvexShape&>(target), targetPose);
  if (!target.isConcave()) return false;
  btVector3 min, max;
  LocalBounds(query, queryPose, queryPose, targetPose, min, max);
  TriangleOverlap overlap(query, queryPose, targetPose);
  static_cast<const btConcaveShape&>(target).processAllTriangles(&overlap, min, max);
  return overlap.overlaps;
}

}  // namespace bg::detail
