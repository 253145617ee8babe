#include "engine/walking/capsule_motor.h"

#include <algorithm>
#include <cmath>

namespace bg {
namespace {

constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-5f;    // m: shorter moves are not swept
constexpr float kFaceProbe = 0.02f;  // m beside an edge contact where the face is probed
constexpr float kFaceProbeDepth = 0.06f;
constexpr float kMinStep = 0.005f;  // m: a rise below this is the ground's own unevenness

Vec3 Horizontal(Vec3 v) {
  return {v.x, 0, v.z};
}

}  // namespace

CapsuleMotor::CapsuleMotor(Physics& physics, const CapsuleShape& shape)
    : physics_(physics),
      shape_(shape),
      minGroundNormalY_(std::cos(shape.slopeLimit * 3.14159265f / 180) - 1e-4f) {}

bool CapsuleMotor::Sweep(Vec3 feet, Vec3 direction, float distance, RaycastHit& hit) const {
  const Vec3 bottom = feet + Vec3::Up() * shape_.radius;
  const Vec3 top = feet + Vec3::Up() * std::max(shape_.radius, shape_.height - shape_.radius);
  return physics_.CapsuleCast(bottom, top, shape_.radius, direction, distance, shape_.mask, hit);
}

Vec3 CapsuleMotor::Slide(Vec3 feet, Vec3 move, bool steepAsWalls, Vec3* contact) const {
  const Vec3 intended = move;
  Vec3 firstNormal = contact ? *contact : Vec3{};
  Vec3 lastNormal;
  for (int i = 0; i < kSlideIterations; ++i) {
    const float length = move.Length();
    if (length < kMinMove) break;
    const Vec3 dir = move / length;
    RaycastHit hit;
    if (!Sweep(feet, dir, length + kSkin, hit)) {
      feet += move;
      break;
    }
    const float travel = std::clamp(hit.distance - kSkin, 0.0f, length);
    // Free travel first: the previous move's contact is left behind.
    if (i == 0 && travel > kSkin) firstNormal = {};
    feet += dir * travel;
    Vec3 normal = hit.normal;
    if (steepAsWalls && !Walkable(normal) && Horizontal(normal).SqrLength() > 1e-6f)
      normal = Horizontal(normal).Normalized();
    move = ProjectOnPlane(dir * (length - travel), normal);
    // In a corner of two surfaces, sliding along one would push into the other: follow the
    // crease between them instead, so the capsule neither stops dead nor shakes between them.
    const bool otherSurface = firstNormal.SqrLength() > 0 && Dot(firstNormal, normal) < 0.999f;
    if (otherSurface && Dot(move, firstNormal) < -1e-6f) {
      const Vec3 crease = Cross(firstNormal, normal);
      move = crease.SqrLength() > 1e-8f ? Project(move, crease) : Vec3{};
    }
    // A slide turned against the way the capsule meant to go is a bounce out of a notch; it
    // would come back next step and shake there.
    if (Dot(move, intended) <= 0) move = {};
    firstNormal = lastNormal = normal;
  }
  if (contact) *contact = lastNormal;
  return feet;
}

Vec3 CapsuleMotor::Walk(Vec3 feet, Vec3 move, Vec3* contact) const {
  const Vec3 slid = Slide(feet, move, true, contact);
  if (Horizontal(move).SqrLength() < kMinMove * kMinMove) return slid;
  const Vec3 stepped = StepUp(feet, move);
  const float slidGain = Horizontal(slid - feet).Length();
  const float steppedGain = Horizontal(stepped - feet).Length();
  if (steppedGain <= slidGain + 1e-4f) return slid;
  if (contact) *contact = {};  // up on the ledge, off what was in the way below
  return stepped;
}

// Up by the step height, across, and back down onto what is there; the start when the landing
// is not ground one could stand on.
Vec3 CapsuleMotor::StepUp(Vec3 feet, Vec3 move) const {
  const float lift = Headroom(feet, shape_.stepOffset);
  if (lift < kMinMove) return feet;
  const Vec3 raised = Slide(feet + Vec3::Up() * lift, move, true);
  const GroundHit ground = Probe(raised, lift + shape_.stepOffset);
  if (!ground.found || !ground.walkable) return feet;
  // Perched on an edge, the capsule stands only on ledges within the step height: a higher one
  // met by the raised capsule's round bottom is a wall.
  if (!Walkable(ground.normal) && ground.point.y - feet.y > shape_.stepOffset) return feet;
  const Vec3 landed = raised + Vec3::Down() * ground.distance;
  if (landed.y - feet.y > shape_.stepOffset + kSkin) return feet;
  // Only a climb is a step: across at the same height the raised capsule would dodge the
  // contact that stopped the slide below (and turn a stop at a wall's tip into shaking).
  if (landed.y - feet.y < kMinStep) return feet;
  return landed;
}

float CapsuleMotor::Headroom(Vec3 feet, float distance) const {
  RaycastHit hit;
  if (!Sweep(feet, Vec3::Up(), distance + kSkin, hit)) return distance;
  return std::clamp(hit.distance - kSkin, 0.0f, distance);
}

GroundHit CapsuleMotor::Probe(Vec3 feet, float distance) const {
  GroundHit ground;
  RaycastHit hit;
  if (!Sweep(feet, Vec3::Down(), distance + kSkin, hit)) return ground;
  ground.found = true;
  ground.distance = std::clamp(hit.distance - kSkin, 0.0f, distance);
  ground.normal = hit.normal;
  ground.point = hit.point;
  if (Walkable(hit.normal)) {
    ground.walkable = true;
    return ground;
  }
  // Resting on an edge: walkable when the face on either side of the contact is.
  const Vec3 axis = Horizontal(feet - hit.point);
  const Vec3 towards = axis.SqrLength() > 1e-8f ? axis.Normalized() : Vec3::Forward();
  ground.walkable = WalkableAt(hit.point, towards) || WalkableAt(hit.point, -towards);
  return ground;
}

bool CapsuleMotor::WalkableAt(Vec3 point, Vec3 towards) const {
  RaycastHit hit;
  const Vec3 from = point + towards * kFaceProbe + Vec3::Up() * (kFaceProbeDepth / 2);
  if (!physics_.Raycast(from, Vec3::Down(), kFaceProbeDepth, shape_.mask, hit)) return false;
  return Walkable(hit.normal);
}

}  // namespace bg
