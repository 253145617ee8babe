/*
 * Finds the ground under each wheel by casting a ray straight down from the wheel's centre.
 * OnStart collects the scene's flat planes once, and OnFrame then samples the front and rear
 * wheels in turn. Each hit goes through SurfaceAt, which prefers the highest plane lying at that
 * point and falls back to the look of the object that was hit. The results in front and rear are
 * rewritten every frame.
 */
#include "bicycle/ground_surface.h"

#include <cmath>

#include "bicycle/bicycle_controller.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace bg {
namespace {

constexpr float kReachBelowTyre = 0.12f;  // m past the tyre's bottom that a ray looks for ground
constexpr float kTouching = 0.05f;        // m between tyre and ground that still counts as on it
constexpr float kCoverThickness = 0.25f;  // m above or below a cover that still lies on it

SurfaceDetail SurfaceOf(const MeshRenderer& r) {
  return r.material ? r.material->surface : SurfaceDetail::Plain;
}

// The look of a collider's object: its own renderer, else its first child's (a ramp's face).
const MeshRenderer* DrawnBy(const Object& o) {
  if (const auto* r = o.GetComponent<MeshRenderer>(); r && r->material) return r;
  // Takes the first direct child that has a renderer with a material, passing over those without;
  // deeper descendants are not searched.
  for (const Object* child : o.children())
    if (const auto* r = child->GetComponent<MeshRenderer>(); r && r->material) return r;
  return nullptr;
}

}  // namespace

void GroundSurface::Wheel::Describe(Fields<Wheel>& f) {
  f("touching", &Wheel::touching)("surface", &Wheel::surface)("contact", &Wheel::contact);
  f("normal", &Wheel::normal)("slip", &Wheel::slip);
}

void GroundSurface::Describe(Fields<GroundSurface>& f) {
  f("front", &GroundSurface::front)("rear", &GroundSurface::rear);
}

void GroundSurface::OnStart() {
  bike_ = GetComponent<BicycleController>();
  std::vector<MeshRenderer*> renderers;
  scene().FindObjectsOfType(renderers);
  for (const MeshRenderer* r : renderers) {
    // Planes that belong to the bicycle are left out, since they travel with it and would pass for
    // ground.
    if (r->mesh == MeshShape::Plane && r->material && !r->object().IsChildOf(object()))
      covers_.push_back({r});
  }
}

void GroundSurface::OnFrame() {
  if (!bike_) return;
  Sample(bike_->fPhysicsWheel, bike_->fWheelRb, front);
  Sample(bike_->rPhysicsWheel, bike_->rWheelRb, rear);
}

void GroundSurface::Sample(Object* wheelObject, RigidBody* body, Wheel& wheel) {
  // Cleared first, so that an early return below reports no contact instead of last frame's.
  wheel = Wheel{};
  Physics* physics = engine().services().physics;
  if (!wheelObject || !body || !physics) return;
  const auto* tyre = wheelObject->GetComponent<SphereCollider>();
  const float radius = tyre ? tyre->radius * wheelObject->lossyScale().y : 0.33f;
  const Vec3 centre = wheelObject->position();
  RaycastHit hit;
  if (!physics->Raycast(centre, Vec3::Down(), hit, radius + kReachBelowTyre)) return;
  // With a radius of 0.33 the ray reaches 0.45 m and touching ends at 0.38 m. A hit at 0.42 m
  // still fills in contact, normal and surface, but leaves touching false and slip 0.
  wheel.touching = hit.distance <= radius + kTouching;
  wheel.contact = hit.point;
  wheel.normal = hit.normal;
  wheel.surface = SurfaceAt(hit.point, hit.collider ? &hit.collider->object() : nullptr);
  if (!wheel.touching) return;
  const Vec3 v = body->GetPointVelocity(hit.point);
  // Dropping the part along the normal leaves the slide: on level ground a velocity of (3, -1, 0)
  // gives 3.
  wheel.slip = (v - hit.normal * Dot(v, hit.normal)).Length();
}

SurfaceDetail GroundSurface::SurfaceAt(Vec3 point, const Object* hitObject) const {
  const MeshRenderer* best = nullptr;
  float bestHeight = -INFINITY;
  for (const Cover& c : covers_) {
    const Object& o = c.renderer->object();
    if (!o.activeInHierarchy() || !c.renderer->enabled()) continue;
    const Vec3 scale = o.lossyScale();
    // Undoes position and rotation but not scale, so the half sizes below carry the scale: size 10
    // at scale 2 reaches 10 m each way.
    const Vec3 local = o.rotation().Inverse() * (point - o.position());
    const float halfX = 0.5f * c.renderer->size.x * std::fabs(scale.x);
    const float halfZ = 0.5f * c.renderer->size.z * std::fabs(scale.z);
    if (std::fabs(local.x) > halfX || std::fabs(local.z) > halfZ) continue;
    // The highest origin wins whatever the list order; at equal heights the cover found first
    // stays.
    if (std::fabs(local.y) > kCoverThickness || o.position().y <= bestHeight) continue;
    best = c.renderer;
    bestHeight = o.position().y;
  }
  if (best) return SurfaceOf(*best);
  const MeshRenderer* drawn = hitObject ? DrawnBy(*hitObject) : nullptr;
  return drawn ? SurfaceOf(*drawn) : SurfaceDetail::Plain;
}

}  // namespace bg
