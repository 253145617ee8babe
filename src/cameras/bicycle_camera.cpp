#include "cameras/bicycle_camera.h"

#include "bicycle/bicycle_controller.h"
#include "cameras/perfect_mouse_look.h"
#include "platform/physics.h"
#include "rider/player_mode.h"

namespace bg {

namespace {
constexpr float kDistanceSmoothTime = 0.1f;  // s
constexpr float kClearance = 0.2f;           // m kept between the camera and a wall
constexpr uint32_t kRagdollLayer = 8;

// Where the camera may stand on the way from the point it looks at to where it wants to be: in
// front of the first wall between them, so that it never looks at the target from inside one.
// The target's own layer does not count: a walking character's capsule would put the camera in
// its head.
Vec3 Unobstructed(Physics* physics, Vec3 lookAt, Vec3 desired, int targetLayer) {
  const Vec3 way = desired - lookAt;
  const float length = way.Length();
  if (!physics || length < 1e-3f) return desired;
  const uint32_t mask =
      physics->defaultRaycastLayers() & ~(1u << kRagdollLayer) & ~(1u << targetLayer);
  RaycastHit hit;
  if (!physics->SphereCast(lookAt, kClearance, way, length, mask, hit)) return desired;
  return lookAt + way * (hit.distance / length);
}
}  // namespace

void BicycleCamera::Describe(Fields<BicycleCamera>& f) {
  using C = BicycleCamera;
  f("target", &C::target)("stuntCamera", &C::stuntCamera)("distance", &C::distance).Min(0);
  f("height", &C::height)("heightDamping", &C::heightDamping)
      .Min(0)("lookAtHeight", &C::lookAtHeight);
  f("rotationSnapTime", &C::rotationSnapTime).Min(0)("lookAtOffset", &C::lookAtOffset);
  f("currentDistance", &C::currentDistance)("targetYaw", &C::targetYaw);
  f("targetHeight", &C::targetHeight)("currentYaw", &C::currentYaw);
  f("currentHeight", &C::currentHeight)("desiredPosition", &C::desiredPosition);
  f("yawVelocity", &C::yawVelocity)("distanceVelocity", &C::distanceVelocity);
  f("mouseLook", &C::mouseLook);
}

void BicycleCamera::OnCreate() {
  mouseLook = GetComponent<PerfectMouseLook>();
  auto* bicycle = PlayerMode::BicycleIn(scene());
  if (!bicycle) return;
  if (stuntCamera)
    FollowBicycleCentre(bicycle->object());
  else
    target = &bicycle->object();
}

void BicycleCamera::FollowBicycleCentre(Object& bicycle) {
  auto* box = bicycle.GetComponent<BoxCollider>();
  const Vec3 c = box ? box->center : Vec3{};
  Object* follow = scene().CreateObject("Follow");
  follow->SetParent(&bicycle, true);
  // The collider's local centre is added as a world offset, without the bicycle's rotation.
  follow->setPosition(bicycle.position() + c);
  target = follow;
  height -= c.y;
  lookAtHeight -= c.y;
}

void BicycleCamera::OnAfterFrame() {
  if (!target || !target->alive()) return;
  Object& self = object();
  // Follows the target as it is drawn, between physics steps, so that it holds still on screen.
  const Object::WorldTransform shown = RenderTransformOf(*target);
  const Vec3 targetPosition = shown.position;
  targetHeight = targetPosition.y + height;
  currentHeight = self.position().y;
  targetYaw = shown.rotation.EulerAngles().y;
  currentYaw = self.eulerAngles().y;
  if (!mouseLook || !mouseLook->movement) currentYaw = SmoothedYaw();
  const float k = Clamp01(heightDamping * engine().time().fixedDeltaTime());
  currentHeight += (targetHeight - currentHeight) * k;
  desiredPosition = {targetPosition.x, currentHeight, targetPosition.z};
  currentDistance = SmoothDamp(currentDistance, distance, distanceVelocity, kDistanceSmoothTime,
                               engine().time().deltaTime());
  desiredPosition =
      desiredPosition + Quat::AngleAxis(currentYaw, Vec3::Up()) * Vec3{0, 0, -currentDistance};
  const Vec3 lookAt = targetPosition + lookAtOffset;
  self.setPosition(
      Unobstructed(engine().services().physics, lookAt, desiredPosition, target->layer()));
  const Vec3 view = lookAt - self.position();
  if (view.Length() > 1e-5f) self.setRotation(Quat::LookRotation(view, Vec3::Up()));
  lookAtOffset = {0, lookAtHeight, 0};
}

float BicycleCamera::SmoothedYaw() {
  // The goal is unwrapped first so that the camera always turns the short way.
  return SmoothDampAngle(currentYaw, targetYaw, yawVelocity, rotationSnapTime,
                         engine().time().deltaTime());
}

}  // namespace bg
