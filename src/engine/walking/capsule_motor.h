// Moves an upright capsule through the physics world by sweeping it: it stops at what it meets
// and slides along it, climbs ledges up to a step height, and tells walkable ground (up to the
// slope limit) from ground that is too steep to stand on. Positions are the capsule's feet.
//
// How the walking character uses it, each step of at most 1/30 s:
// - Slopes. Ground whose normal is within slopeLimit of vertical is walkable. Walking, a steeper
//   surface is taken as a vertical wall (its normal flattened), so pushing into it never lifts
//   the capsule; walkable slopes are followed along their plane. Falling onto a steep surface, the
//   fall continues along it, so the character slides down and gathers speed until walkable
//   ground stops it. A round capsule touching an edge reports a slanted normal, so a contact
//   that is too steep is checked again by a short ray on either side of it: an edge with a flat
//   face beside it (a stair nosing) is ground to stand on.
// - Steps. Every grounded move is tried twice, slid along the ground as it is, and raised by the
//   step height, moved, and put down again; the raised try wins when it gets further and lands
//   on walkable ground no higher than the step height (a ledge touched by the raised capsule's
//   round bottom above that height is a wall). Grounded, the downward probe reaches one step
//   height below the feet, so stairs and ramps are walked down without leaving the ground.
// - Walls. A move that meets something keeps only its part along the surface; in a corner of two
//   surfaces it follows their crease, and the surface that stopped the previous step still
//   counts, so the capsule cannot slide back into it. A slide that would turn against the move
//   is dropped: pushing into a notch or a tip stops there instead of bouncing from face to face.
// - Flying. No gravity and no steps: the whole velocity, climb included, is swept and slid along
//   whatever it meets, and the speed lost against it is dropped. Flying never counts as
//   grounded; the fly toggle ends it wherever the character is.
#pragma once

#include <cstdint>

#include "platform/math.h"
#include "platform/physics.h"

namespace bg {

struct CapsuleShape {
  float radius = 0.3f;
  float height = 1.8f;       // feet to top, caps included
  float slopeLimit = 45;     // degrees
  float stepOffset = 0.35f;  // m
  uint32_t mask = ~0u;       // layers that stop the capsule
};

// What a downward sweep found under the feet.
struct GroundHit {
  bool found = false;     // something within the probed distance
  bool walkable = false;  // flat enough to stand on
  float distance = 0;     // how far the feet can go down before touching it
  Vec3 normal = Vec3::Up();
  Vec3 point;  // where the capsule touches it
};

class CapsuleMotor {
 public:
  CapsuleMotor(Physics& physics, const CapsuleShape& shape);

  // Moves by `move`, sliding along what is met. With `steepAsWalls` a surface too steep to walk
  // is treated as a vertical wall, so pushing into it never lifts the capsule. `contact`, when
  // given, carries the normal of what stopped the previous move (zero for nothing) in and this
  // move's out: a capsule still touching it is kept from sliding back into it, so that pushing
  // into the tip of two walls stops there instead of sliding off one, then the other, by turns.
  Vec3 Slide(Vec3 feet, Vec3 move, bool steepAsWalls, Vec3* contact = nullptr) const;
  // A horizontal walk along the ground that steps onto ledges up to the step height when that
  // gets further than sliding against them; `contact` as for Slide.
  Vec3 Walk(Vec3 feet, Vec3 move, Vec3* contact = nullptr) const;
  // Sweeps down by up to `distance`.
  GroundHit Probe(Vec3 feet, float distance) const;
  // How far the capsule can rise, up to `distance`.
  float Headroom(Vec3 feet, float distance) const;
  bool Walkable(Vec3 normal) const { return normal.y >= minGroundNormalY_; }

  static constexpr float kSkin = 0.002f;  // m kept between the capsule and what it touches

 private:
  bool Sweep(Vec3 feet, Vec3 direction, float distance, RaycastHit& hit) const;
  // The normal of the face under a sweep's contact: an edge contact (a stair nosing) reports a
  // slanted normal, though the face beside it is flat.
  bool WalkableAt(Vec3 point, Vec3 towards) const;
  Vec3 StepUp(Vec3 feet, Vec3 move) const;

  Physics& physics_;
  CapsuleShape shape_;
  float minGroundNormalY_;
};

}  // namespace bg
