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
constexpr uint32_t kEveryLayer = ~0u;
constexpr float kOrbitStep = 15;              // degrees between the places tried round the target
constexpr int kOrbitRefinements = 4;          // halvings of the step at the edge of the open side
constexpr float kRises[] = {0.5f, 0.85f, 1};  // of the way from behind to straight above
constexpr float kUpsideDown = -0.9f;          // the target's up along the world's, below this

// Whether the camera can stand at `place` looking at `lookAt`: nothing solid at the place,
// whatever its layer (the bicycle, the thrown rider, a walking character), and nothing in the
// way but what it follows. The ray mask leaves out the target's own layer and the rider's: a
// walking character's capsule would put the camera in its head.
struct CameraRoom {
  Physics& physics;
  uint32_t wayMask;
  std::vector<Collider*>& overlaps;

  // How far from `lookAt` towards `place` the camera can go.
  float Reach(Vec3 lookAt, Vec3 place) const {
    const Vec3 way = place - lookAt;
    const float length = way.Length();
    RaycastHit hit;
    if (length < 1e-3f || !physics.SphereCast(lookAt, kClearance, way, length, wayMask, hit))
      return length;
    return hit.distance;
  }
  bool Open(Vec3 lookAt, Vec3 place) const {
    if (Reach(lookAt, place) < Distance(lookAt, place) - 1e-3f) return false;
    return physics.OverlapSphere(place, kClearance, kEveryLayer, overlaps) == 0;
  }
};

Vec3 Orbited(Vec3 pivot, Vec3 offset, float degrees) {
  return pivot + Quat::AngleAxis(degrees, Vec3::Up()) * offset;
}

// The nearest open place round `pivot` at the offset's distance and height, turning from
// `blocked` (degrees) towards `open`, to within a degree of the edge.
float OrbitEdge(const CameraRoom& room, Vec3 pivot, Vec3 lookAt, Vec3 offset, float blocked,
                float open) {
  for (int i = 0; i < kOrbitRefinements; ++i) {
    const float middle = 0.5f * (blocked + open);
    (room.Open(lookAt, Orbited(pivot, offset, middle)) ? open : blocked) = middle;
  }
  return open;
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
  overlaps_.reserve(16);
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
  targetYaw = HeadingOf(shown.rotation);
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
  self.setPosition(ClearPlace(targetPosition, lookAt));
  const Vec3 view = lookAt - self.position();
  if (view.Length() > 1e-5f) self.setRotation(Quat::LookRotation(view, Vec3::Up()));
  lookAtOffset = {0, lookAtHeight, 0};
}

// Where the camera wants to be, when it can stand there and see the target. Otherwise it keeps
// its distance: turned round the target as little as it must, or risen above it; only where no
// such place is open, in front of the first thing in the way.
Vec3 BicycleCamera::ClearPlace(Vec3 pivot, Vec3 lookAt) {
  Physics* physics = engine().services().physics;
  if (!physics) return desiredPosition;
  const uint32_t wayMask =
      physics->defaultRaycastLayers() & ~(1u << kRagdollLayer) & ~(1u << target->layer());
  const CameraRoom room{*physics, wayMask, overlaps_};
  if (room.Open(lookAt, desiredPosition)) return desiredPosition;
  const Vec3 offset = desiredPosition - pivot;
  for (float turn = kOrbitStep; turn <= 180; turn += kOrbitStep) {
    for (const float side : {1.0f, -1.0f}) {
      if (room.Open(lookAt, Orbited(pivot, offset, side * turn)))
        return Orbited(
            pivot, offset,
            OrbitEdge(room, pivot, lookAt, offset, side * (turn - kOrbitStep), side * turn));
    }
  }
  for (const float rise : kRises) {
    const Vec3 risen =
        pivot + Lerp(offset.Normalized(), Vec3::Up(), rise).Normalized() * offset.Length();
    if (room.Open(lookAt, risen)) return risen;
  }
  const Vec3 way = desiredPosition - lookAt;
  const float length = way.Length();
  return length < 1e-3f ? desiredPosition
                        : lookAt + way * (room.Reach(lookAt, desiredPosition) / length);
}

// The heading to swing in behind. The Euler yaw turns round as the nose passes the vertical, so
// a flip swung the camera half round and back; the heading the drive step steers by does not.
// While its bicycle is in the air the camera keeps the heading it had at the take-off: the player
// sees the spin or the flip from where it started, and the camera swings in behind the way the
// bicycle faces once it is down again. A target upside down keeps the heading it had too.
float BicycleCamera::HeadingOf(Quat shown) {
  if (target != headingOf_) {
    headingOf_ = target;
    targetBike_ = target->GetComponent<BicycleController>();
    if (!targetBike_ && target->parent())
      targetBike_ = target->parent()->GetComponent<BicycleController>();
    headingHeld_ = false;
  }
  const bool flying = targetBike_ && targetBike_->isAirborne && targetBike_->isActiveAndEnabled();
  // Upside down no heading is nearer than another (a half flip reads as facing back).
  const bool upsideDown = (shown * Vec3::Up()).y < kUpsideDown;
  if (!(flying || upsideDown) || !headingHeld_)
    heldHeading_ = BicycleController::RidingAttitude(shown).y;
  headingHeld_ = true;
  return heldHeading_;
}

float BicycleCamera::SmoothedYaw() {
  // The goal is unwrapped first so that the camera always turns the short way.
  return SmoothDampAngle(currentYaw, targetYaw, yawVelocity, rotationSnapTime,
                         engine().time().deltaTime());
}

}  // namespace bg
