// The third-person walking character and its orbit camera.
//
// WalkingCharacter is a kinematic capsule (its object's origin is at the feet): it sweeps the
// capsule through the static and dynamic colliders, slides along what it meets, climbs steps and
// walkable slopes, slides down steeper ones, and never tips over. It reads its inputs by name
// through VirtualInput, with the keyboard, mouse and gamepad as the desktop fallback:
//   move: "Horizontal", "Vertical" (WASD, arrows, left stick)
//   sprint: "Sprint" held (Shift, left shoulder)
//   jump: "Jump" press; while flying, held to rise (Space, gamepad A)
//   fly: "Fly" press toggles hovering (F, right shoulder); Ctrl sinks while flying
//   aim: "Aim" held (E, left stick click); "Aim Shoulder" press swaps the shoulder (Tab, right
//        stick click)
// An Animator on the character or below it gets the float "Speed" (horizontal m/s) and the
// bools "Grounded" and "Flying" each frame.
// OrbitCamera turns with "Analog X", "Analog Y" and the mouse axes ("Mouse X", "Mouse Y", which
// the right stick also feeds).
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class OrbitCamera;
class CapsuleMotor;
class Animator;

class WalkingCharacter : public Component {
 public:
  // Input names read through VirtualInput.
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string sprintButton = "Sprint";
  std::string jumpButton = "Jump";
  std::string flyButton = "Fly";
  std::string aimAxis = "Aim";
  std::string aimShoulderButton = "Aim Shoulder";

  // An object kept hidden while the character walks: it is switched off every frame.
  Object* DESATIVAPAYBIKE = nullptr;
  // Movement is relative to this camera's heading; found in the scene when left empty.
  OrbitCamera* orbitCamera = nullptr;

  float radius = 0.3f;         // m, of the capsule
  float height = 1.8f;         // m, feet to top of the head
  float walkSpeed = 2.0f;      // m/s at a half-deflected stick
  float runSpeed = 4.5f;       // m/s at a full stick or key
  float sprintSpeed = 7.0f;    // m/s while sprinting
  float aimSpeed = 1.6f;       // m/s while aiming
  float flySpeed = 8.0f;       // m/s while flying; sprint doubles it
  float flyClimbSpeed = 4.0f;  // m/s up or down while flying
  float acceleration = 25.0f;  // m/s^2 towards the wanted speed on the ground and in flight
  float airControl = 0.3f;     // fraction of `acceleration` left in a jump or a fall
  float jumpHeight = 1.1f;     // m of the apex above the take-off
  float gravity = 20.0f;       // m/s^2, stronger than the world's for a snappy jump
  float maxFallSpeed = 40.0f;  // m/s
  float slopeLimit = 45.0f;    // degrees: steeper ground is a wall that one slides down
  float stepOffset = 0.35f;    // m: ledges up to this are stepped onto
  float turnSpeed = 720.0f;    // degrees/s of turning to face the walking direction

  static void Describe(Fields<WalkingCharacter>& f);

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;

  // Standing on walkable ground: false in a jump, a fall, on a too-steep slope and while flying.
  bool IsGrounded() const { return grounded_; }
  bool flying() const { return flying_; }
  bool aiming() const { return aiming_; }
  bool rightShoulder() const { return rightShoulder_; }
  Vec3 velocity() const { return velocity_; }
  // Horizontal speed in m/s, for the animation.
  float speed() const;
  // Normal of the walkable ground last stood on.
  Vec3 groundNormal() const { return groundNormal_; }

 private:
  struct Intent {
    Vec3 move;  // world, length up to 1 (horizontal unless flying)
    bool sprint = false, rise = false, sink = false;
  };
  Intent ReadIntent();
  Vec3 CameraRelative(float x, float y) const;
  void Simulate(const Intent& intent, float dt);
  // The vertical speed to move by in this step.
  float UpdateVelocity(const Intent& intent, float dt);
  void Face(const Intent& intent, float dt);
  // The vertical part of a move: rising, landing, following the ground down, sliding off ground
  // too steep to stand on.
  Vec3 Fall(const CapsuleMotor& motor, Vec3 feet, float dy);
  float Sunk(const CapsuleMotor& motor, Vec3 feet) const;
  float WantedSpeed(const Intent& intent) const;
  OrbitCamera* FindOrbitCamera() const;
  void HidePayBike();
  void Animate();
  uint32_t Mask() const;

  Animator* animator_ = nullptr;
  bool grounded_ = false;
  bool flying_ = false;
  bool aiming_ = false;
  bool rightShoulder_ = true;
  bool shoulderHeld_ = false;  // "Aim Shoulder" was held last frame (its press is an edge)
  bool jumpQueued_ = false;
  Vec3 velocity_;
  Vec3 groundNormal_ = Vec3::Up();
  Vec3 wallNormal_;  // of what stopped the last walk; zero when nothing did
  float yaw_ = 0;    // degrees the character faces
  // Without a camera the keys move the character relative to the way it faced at start.
  float startYaw_ = 0;
};

// Orbits its object around a target (a walking character) at a distance, turned by the look
// stick and the mouse; while the character aims it moves closer, over one shoulder.
class OrbitCamera : public Component {
 public:
  Object* target = nullptr;  // found as the scene's walking character when left empty
  std::string lookXAxis = "Analog X";
  std::string lookYAxis = "Analog Y";
  float distance = 3.6f;                // m from the pivot
  float aimDistance = 1.4f;             // m from the pivot while aiming
  float pivotHeight = 1.55f;            // m above the target's origin
  Vec3 aimShoulder{0.45f, 0.1f, 0};     // pivot offset while aiming, right shoulder (x mirrored)
  float stickDegreesPerSecond = 140;    // turn at a full look stick
  float mouseDegreesPerUnit = 3;        // turn per unit of "Mouse X" / "Mouse Y"
  float minPitch = -35, maxPitch = 70;  // degrees; positive looks down at the character
  float zoomSmoothTime = 0.12f;         // s
  float clearance = 0.2f;               // m kept between the camera and a wall

  static void Describe(Fields<OrbitCamera>& f);
  // Scene data may not give a pitch range that ends below its start.
  static bool Validate(const OrbitCamera& camera, std::string& where, std::string& error);

  void OnStart() override;
  void OnAfterFrame() override;

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  // Heading and view as they are used to move the character this frame.
  Quat heading() const { return Quat::AngleAxis(yaw_, Vec3::Up()); }
  Quat view() const { return Quat::Euler(pitch_, yaw_, 0); }
  void SetAngles(float yawDegrees, float pitchDegrees);

 private:
  void Turn(float dt);
  Vec3 Pivot() const;

  WalkingCharacter* walker_ = nullptr;
  float yaw_ = 0, pitch_ = 15;
  float currentDistance_ = 0, distanceVelocity_ = 0;
  Vec3 shoulderOffset_, shoulderVelocity_;
};

void RegisterWalkingTypes(ComponentRegistry& components);

}  // namespace bg
