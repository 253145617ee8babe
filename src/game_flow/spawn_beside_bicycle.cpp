/*
 * Moves its own object to a free spot beside the bicycle. Place picks a side with sphere casts,
 * then finds the ground there with a ray. It runs at start and, when a PlayerMode is followed, on
 * each switch to walking; otherwise it runs after every frame.
 */
#include "game_flow/spawn_beside_bicycle.h"

#include <algorithm>
#include <cmath>

#include "bicycle/bicycle_controller.h"
#include "platform/physics.h"
#include "rider/player_mode.h"

namespace bg {

void SpawnBesideBicycle::Describe(Fields<SpawnBesideBicycle>& f) {
  using S = SpawnBesideBicycle;
  f("distance", &S::distance).Min(0)("walkerRadius", &S::walkerRadius).Min(0);
  f("walkerHeight", &S::walkerHeight)("groundSearch", &S::groundSearch).Min(0);
}

void SpawnBesideBicycle::OnStart() {
  Follow(scene());
  Place();
}

void SpawnBesideBicycle::OnDestroy() {
  Unfollow();
}

void SpawnBesideBicycle::OnAfterFrame() {
  if (!followed()) Place();
}

void SpawnBesideBicycle::ModeSwitching(PlayerMode::Mode next) {
  if (next == PlayerMode::Mode::Walking) Place();
}

// The walker's own layer and the bicycle's rig layer are left out: neither is in the way.
uint32_t SpawnBesideBicycle::Mask() const {
  uint32_t mask = engine().physics().defaultRaycastLayers();
  if (followed() && followed()->walkerObject())
    mask &= ~(1u << followed()->walkerObject()->layer());
  return mask;
}

bool SpawnBesideBicycle::Place() {
  if (!engine().services().physics) return false;
  const BicycleController* bike = PlayerMode::BicycleIn(scene());
  if (!bike || !bike->object().activeInHierarchy()) return false;
  const Object& frame = bike->object();
  Vec3 left = -frame.right();
  left.y = 0;
  // A bicycle lying on its side has a nearly vertical right vector, which flattens to almost
  // nothing and cannot be normalised; world -x stands in.
  left = left.Length() > 1e-3f ? left.Normalized() : Vec3{-1, 0, 0};
  const uint32_t mask = Mask();
  const Vec3 from = frame.position() + Vec3{0, walkerHeight, 0};
  // The left side unless a wall is nearer there than on the right.
  const float freeLeft = FreeDistance(from, left, mask);
  // The right is cast only when the left is blocked. With distance 2.5, left 1.0 and right 2.5
  // choose the right; left 1.0 and right 0.6 keep the left at 1.0. A tie keeps the left.
  const float freeRight = freeLeft < distance ? FreeDistance(from, -left, mask) : 0;
  const Vec3 side = freeRight > freeLeft ? -left : left;
  const Vec3 at = frame.position() + side * std::max(freeLeft, freeRight);
  object().setPosition({at.x, GroundHeight(at, frame.position().y, mask), at.z});
  return true;
}

float SpawnBesideBicycle::FreeDistance(Vec3 from, Vec3 side, uint32_t mask) const {
  RaycastHit hit;
  // A sphere rather than a ray, so the walker's whole radius has to fit along the way.
  if (!engine().physics().SphereCast(from, walkerRadius, side, distance, mask, hit))
    return distance;
  return std::clamp(hit.distance, 0.0f, distance);
}

float SpawnBesideBicycle::GroundHeight(Vec3 at, float fallback, uint32_t mask) const {
  RaycastHit hit;
  // Starts above and casts twice groundSearch: for a bicycle at height 10 and a search of 3,
  // ground from 13 down to 7 is found, otherwise the bicycle's height is used.
  const Vec3 top{at.x, fallback + groundSearch, at.z};
  if (engine().physics().Raycast(top, Vec3::Down(), 2 * groundSearch, mask, hit))
    return hit.point.y;
  return fallback;
}

}  // namespace bg
