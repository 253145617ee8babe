#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/walking/capsule_motor.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/walking.h"
#include "touch_input/virtual_input.h"

namespace bg {
namespace {

constexpr float kMaxSubstep = 1.0f / 30;  // s: a long frame is moved in pieces of this
constexpr uint32_t kRagdollLayer = 8;
constexpr float kHalfStick = 0.5f;  // stick deflection that walks; a full one runs

Vec3 Horizontal(Vec3 v) {
  return {v.x, 0, v.z};
}

Vec3 ClampLength(Vec3 v, float max) {
  const float length = v.Length();
  return length > max ? v * (max / length) : v;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float length = d.Length();
  return length <= maxDelta || length == 0 ? target : current + d * (maxDelta / length);
}

}  // namespace

void WalkingCharacter::Describe(Fields<WalkingCharacter>& f) {
  using W = WalkingCharacter;
  f("horizontalAxis", &W::horizontalAxis)("verticalAxis", &W::verticalAxis);
  f("sprintButton", &W::sprintButton)("jumpButton", &W::jumpButton)("flyButton", &W::flyButton);
  f("aimAxis", &W::aimAxis)("aimShoulderButton", &W::aimShoulderButton);
  f("DESATIVAPAYBIKE", &W::DESATIVAPAYBIKE)("orbitCamera", &W::orbitCamera);
  f("radius", &W::radius).Above(0)("height", &W::height).Above(0);
  f("walkSpeed", &W::walkSpeed).Min(0)("runSpeed", &W::runSpeed).Min(0);
  f("sprintSpeed", &W::sprintSpeed).Min(0)("aimSpeed", &W::aimSpeed).Min(0);
  f("flySpeed", &W::flySpeed).Min(0)("flyClimbSpeed", &W::flyClimbSpeed).Min(0);
  f("acceleration", &W::acceleration).Above(0)("airControl", &W::airControl).Range(0, 1);
  f("jumpHeight", &W::jumpHeight).Min(0)("gravity", &W::gravity).Min(0);
  f("maxFallSpeed", &W::maxFallSpeed).Above(0)("slopeLimit", &W::slopeLimit).Range(0, 89);
  f("stepOffset", &W::stepOffset).Min(0)("turnSpeed", &W::turnSpeed).Min(0);
  f("grounded", &W::grounded_)("flying", &W::flying_)("aiming", &W::aiming_);
  f("rightShoulder", &W::rightShoulder_)("velocity", &W::velocity_);
  f("groundNormal", &W::groundNormal_)("yaw", &W::yaw_)("animator", &W::animator_);
}

void WalkingCharacter::OnCreate() {
  animator_ = object().GetComponentInChildren<Animator>(true);
  // The collider is for the others (trigger zones, bodies bumping into it); it follows the
  // capsule that the motor sweeps.
  if (auto* capsule = GetComponent<CapsuleCollider>()) {
    capsule->radius = radius;
    capsule->height = std::max(height, 2 * radius);
    capsule->center = Vec3::Up() * (capsule->height / 2);
    capsule->direction = CapsuleCollider::Direction::Y;
  }
}

void WalkingCharacter::OnStart() {
  if (!orbitCamera) orbitCamera = FindOrbitCamera();
  yaw_ = startYaw_ = object().eulerAngles().y;
}

// The camera that orbits this character, else any; the walking camera may be switched off while
// the scene starts in another mode.
OrbitCamera* WalkingCharacter::FindOrbitCamera() const {
  std::vector<OrbitCamera*> cameras;
  scene().FindObjectsOfType(cameras, true);
  for (OrbitCamera* camera : cameras) {
    if (camera->target == &object()) return camera;
  }
  return cameras.empty() ? nullptr : cameras.front();
}

void WalkingCharacter::OnEnable() {
  // Whatever happened while it was away (a ride), it comes back standing, not mid-jump.
  velocity_ = {};
  jumpQueued_ = false;
}

uint32_t WalkingCharacter::Mask() const {
  uint32_t layers = Physics::kDefaultRaycastLayers;
  if (engine().services().physics) layers = engine().physics().defaultRaycastLayers();
  return layers & ~(1u << object().layer()) & ~(1u << kRagdollLayer);
}

float WalkingCharacter::speed() const {
  return Horizontal(velocity_).Length();
}

void WalkingCharacter::OnFrame() {
  HidePayBike();
  float dt = engine().time().deltaTime();
  // Paused (no game time passes), presses are not stored up for later either.
  if (!engine().services().physics || dt <= 0) return;
  const Intent intent = ReadIntent();
  while (dt > 0) {
    const float step = std::min(dt, kMaxSubstep);
    Simulate(intent, step);
    dt -= step;
  }
  Animate();
}

void WalkingCharacter::Animate() {
  if (!animator_ || !animator_->alive()) return;
  animator_->SetFloat("Speed", speed());
  animator_->SetBool("Grounded", grounded_);
  animator_->SetBool("Flying", flying_);
}

void WalkingCharacter::HidePayBike() {
  if (DESATIVAPAYBIKE && DESATIVAPAYBIKE->alive() && DESATIVAPAYBIKE->activeSelf())
    DESATIVAPAYBIKE->SetActive(false);
}

WalkingCharacter::Intent WalkingCharacter::ReadIntent() {
  const Input* in = engine().services().input;
  auto axis = [&](const std::string& name, const char* platformName) {
    const float touch = VirtualInput::GetAxis(name);
    return touch != 0 || !in ? touch : in->GetAxisRaw(platformName);
  };
  auto key = [&](Key k) { return in && in->GetKey(k); };
  auto keyDown = [&](Key k) { return in && in->GetKeyDown(k); };

  Intent intent;
  const float x = axis(horizontalAxis, "Horizontal"), y = axis(verticalAxis, "Vertical");
  intent.sprint = VirtualInput::GetButton(sprintButton) || key(Key::Shift);
  intent.rise = VirtualInput::GetButton(jumpButton) || key(Key::Space);
  intent.sink = key(Key::Ctrl);
  if (VirtualInput::GetButtonDown(flyButton) || keyDown(Key::F)) {
    flying_ = !flying_;
    if (flying_) grounded_ = false;
  }
  if (VirtualInput::GetButtonDown(jumpButton) || keyDown(Key::Space)) jumpQueued_ = true;
  aiming_ = !flying_ && (VirtualInput::GetAxisRaw(aimAxis) != 0 || key(Key::E));
  // The look stick holds "Aim Shoulder" but has no press edge (the registry takes edges from
  // buttons only): the swap is made on the frame any hold of that name begins.
  const bool shoulder = VirtualInput::GetButton(aimShoulderButton) || key(Key::Tab);
  if (shoulder && !shoulderHeld_) rightShoulder_ = !rightShoulder_;
  shoulderHeld_ = shoulder;
  intent.move = ClampLength(CameraRelative(x, y), 1);
  return intent;
}

// Stick or keys as a world direction: forward is where the camera looks (its pitch too while
// flying, so that looking down and pushing forward dives).
Vec3 WalkingCharacter::CameraRelative(float x, float y) const {
  const bool useCamera = orbitCamera && orbitCamera->alive();
  Quat frame = Quat::AngleAxis(useCamera ? orbitCamera->yaw() : startYaw_, Vec3::Up());
  if (flying_ && useCamera) frame = orbitCamera->view();
  return frame * Vec3::Right() * x + frame * Vec3::Forward() * y;
}

float WalkingCharacter::WantedSpeed(const Intent& intent) const {
  const float stick = intent.move.Length();
  if (flying_) return stick * flySpeed * (intent.sprint ? 2 : 1);
  if (aiming_) return stick * aimSpeed;
  if (intent.sprint) return stick * sprintSpeed;
  if (stick <= kHalfStick) return walkSpeed * stick / kHalfStick;
  return Lerp(walkSpeed, runSpeed, (stick - kHalfStick) / (1 - kHalfStick));
}

float WalkingCharacter::UpdateVelocity(const Intent& intent, float dt) {
  const float stick = intent.move.Length();
  const Vec3 direction = stick > 0 ? intent.move / stick : Vec3{};
  const Vec3 wanted = direction * WantedSpeed(intent);
  if (flying_) {
    const float climb = (intent.rise ? 1.0f : 0.0f) - (intent.sink ? 1.0f : 0.0f);
    velocity_ =
        MoveTowards(velocity_, wanted + Vec3::Up() * (climb * flyClimbSpeed), acceleration * dt);
    return velocity_.y;
  }
  const float control = grounded_ ? 1 : airControl;
  const Vec3 horizontal =
      MoveTowards(Horizontal(velocity_), Horizontal(wanted), acceleration * control * dt);
  float vertical = velocity_.y;
  if (grounded_) vertical = 0;
  if (jumpQueued_ && grounded_) {
    vertical = std::sqrt(2 * gravity * jumpHeight);
    grounded_ = false;
  }
  const float before = vertical;
  if (!grounded_) vertical = std::max(vertical - gravity * dt, -maxFallSpeed);
  velocity_ = horizontal + Vec3::Up() * vertical;
  // The mean over the step: a jump then peaks at jumpHeight whatever the frame rate.
  return (before + vertical) / 2;
}

void WalkingCharacter::Face(const Intent& intent, float dt) {
  // From the heading the object has now: another component (a dismount) may have turned it.
  yaw_ = object().eulerAngles().y;
  float wanted = yaw_;
  const bool useCamera = orbitCamera && orbitCamera->alive();
  const Vec3 flat = Horizontal(intent.move);
  if (aiming_ && useCamera)
    wanted = orbitCamera->yaw();
  else if (flat.SqrLength() > 1e-4f)
    wanted = std::atan2(flat.x, flat.z) * 180 / 3.14159265f;
  yaw_ = yaw_ + std::clamp(DeltaAngle(yaw_, wanted), -turnSpeed * dt, turnSpeed * dt);
  yaw_ = std::fmod(yaw_ + 360, 360);
  object().setRotation(Quat::AngleAxis(yaw_, Vec3::Up()));
}

void WalkingCharacter::Simulate(const Intent& intent, float dt) {
  const float rise = UpdateVelocity(intent, dt) * dt;
  jumpQueued_ = false;
  const CapsuleShape shape{radius, std::max(height, 2 * radius), slopeLimit, stepOffset, Mask()};
  const CapsuleMotor motor(engine().physics(), shape);
  Vec3 feet = object().position();
  if (flying_) {
    const Vec3 wanted = velocity_ * dt;
    const Vec3 moved = motor.Slide(feet, wanted, false);
    // What stopped the capsule takes that part of its speed away.
    velocity_ = dt > 0 ? (moved - feet) / dt : velocity_;
    feet = moved;
    grounded_ = false;
  } else {
    const Vec3 walk = Horizontal(velocity_) * dt;
    const Vec3 walked = grounded_ ? motor.Walk(feet, walk, &wallNormal_)
                                  : motor.Slide(feet, walk, true, &wallNormal_);
    feet = Fall(motor, walked, rise);
  }
  object().setPosition(feet);
  Face(intent, dt);
}

}  // namespace bg

namespace bg {

// Touching the ground, the feet may also be below its surface (put there by a spawn point or by
// something that moved them): how far, as a negative distance to move down, up to the step
// height.
float WalkingCharacter::Sunk(const CapsuleMotor& motor, Vec3 feet) const {
  const float lift = motor.Headroom(feet, stepOffset);
  const GroundHit above = motor.Probe(feet + Vec3::Up() * lift, lift);
  return above.found && above.walkable ? above.distance - lift : 0;
}

Vec3 WalkingCharacter::Fall(const CapsuleMotor& motor, Vec3 feet, float dy) {
  if (dy > 0) {
    const float room = motor.Headroom(feet, dy);
    if (room < dy - 1e-5f) velocity_.y = 0;  // head against a ceiling
    grounded_ = false;
    return feet + Vec3::Up() * room;
  }
  const float drop = -dy;
  // Grounded, the probe reaches a step down so that stairs and ramps are walked, not fallen.
  const GroundHit ground = motor.Probe(feet, drop + (grounded_ ? stepOffset : 0));
  if (ground.found && ground.walkable) {
    grounded_ = true;
    groundNormal_ = ground.normal;
    velocity_.y = 0;
    return feet + Vec3::Down() * (ground.distance > 0 ? ground.distance : Sunk(motor, feet));
  }
  grounded_ = false;
  if (!ground.found || ground.distance >= drop) return feet + Vec3::Down() * drop;
  // Too steep to stand on: down to it, then along it, gathering speed as in a fall.
  return motor.Slide(feet + Vec3::Down() * ground.distance, Vec3::Down() * (drop - ground.distance),
                     false);
}

}  // namespace bg
