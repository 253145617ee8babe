// The rideable bicycle: input sampling with recording and playback, the hop, and the per-physics-
// step drive, steering, lean, friction, landing, air-time and wheelie model. Its public fields are
// the bicycle's state that the rider, the cameras and the trace read.
#pragma once

#include "bicycle/bicycle_records.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace bg {

class BicycleController : public Component {
 public:
  CycleGeometry cycleGeometry;
  Object* fPhysicsWheel = nullptr;
  Object* rPhysicsWheel = nullptr;
  WheelFrictionSettings wheelFrictionSettings;
  Curve accelerationCurve;   // smoothed pedal input (-1..1) -> frame force, N
  Curve steerAngle;          // speed, m/s -> steering angle at full input, degrees
  float axisAngle = 0;       // degrees of steering-axis tilt per unit of steering input
  Curve leanCurve;           // smoothed lean input -> lean, degrees
  float torque = 0;          // rear-wheel drive torque per unit of input, N*m
  float topSpeed = 0;        // m/s
  float relaxedSpeed = 0;    // fraction of topSpeed
  float reversingSpeed = 0;  // m/s
  Vec3 centerOfMassOffset;   // frame-local, outside stunt mode
  bool isReversing = false;
  bool isAirborne = false;
  bool stuntMode = false;
  float oscillationAmount = 0;  // degrees
  float oscillationAffectSteerRatio = 0;
  float oscillationSteerEffect = 0;
  float cycleOscillation = 0;
  RigidBody* rb = nullptr;
  RigidBody* fWheelRb = nullptr;
  RigidBody* rWheelRb = nullptr;
  float yawSine = 0, yawCosine = 0;
  float crankSpeed = 0;  // an angle, degrees, 0..360
  float crankCurrentQuat = 0;
  float crankLastQuat = 0;
  float restingCrank = 0;
  PedalAdjustments pedalAdjustments;
  float turnLeanAmount = 0;
  RaycastHit groundHit;
  float customSteerAxis = 0;
  float customLeanAxis = 0;
  float customAccelerationAxis = 0;
  float rawCustomAccelerationAxis = 0;
  bool sprintInput = false;
  bool sprintCramInput = false;
  int bunnyHopInputState = 0;
  float currentTopSpeed = 0;
  float pickUpSpeed = 0;
  Quat lowerForkRestRotation;
  Quat handlesRestRotation;
  ConfigurableJoint* fWheelJoint = nullptr;
  ConfigurableJoint* rWheelJoint = nullptr;
  bool groundConformity = false;
  float conformityRoll = 0;
  bool inelasticCollision = false;
  Vec3 lastVelocity;
  Vec3 deceleration;
  Vec3 lastDeceleration;
  int impactSteps = 0;
  bool isBunnyHopping = false;
  float bunnyHopAmount = 0;
  float bunnyHopStrength = 0;  // m/s of velocity change at full charge
  WayPointSystem wayPointSystem;
  AirTimeSettings airTimeSettings;
  MobileControls mobileControls;
  float grauNaBike = 0;  // wheelie target: vertical component of the forward direction
  int anguloNaBike = 0;  // angular drag while a wheelie is driven
  float wheeliePower = 0;

  static void Describe(Fields<BicycleController>& f);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // Per-frame input sampling (live, recording or playback).
  void SampleInput();
  // Sets conformityRoll to the frame's roll when `conform`; returns conformityRoll.
  float GroundConformityRoll(bool conform);
  // Pitch, heading and roll of an orientation about the way the frame really faces: the Euler
  // angles wherever they say it, the other Euler branch once the frame has pitched past the
  // vertical, and near the vertical the levelled heading. The orientation targets are built
  // from it, so no pitch or flip turns the bicycle round.
  static Vec3 RidingAttitude(Quat rotation);

  // The smoothing rule shared by every input axis; returns the new axis value.
  static float SmoothAxis(float& axis, float input, float sensitivity, float gravity, bool raw,
                          float dt);
  float SmoothAxisFromInput(const char* axisName, float& axis, float sensitivity, float gravity,
                            bool raw = false);
  float SmoothAxisFromButtons(int buttons, float& axis, float sensitivity, float gravity,
                              bool raw = false);
  float SmoothAxisFromValue(float value, float& axis, float sensitivity, float gravity,
                            bool raw = false);

 private:
  bool HasRig() const;
  void FindControls();
  void SampleLiveInput();
  void SampleTouchInput();
  void SampleHopInput();
  void RecordSample();
  void PlayBackSample();
  void UpdateBunnyHop();
  Routine SprintCramPulse();
  Routine EndBunnyHop();

  // What the physics step reads of the frame before it turns it (step 28).
  struct StepPose {
    Quat rotation;
    Vec3 euler, forward, right;
    float speed = 0;       // of rb, m/s
    float steerLimit = 0;  // steerAngle at that speed, degrees
  };
  StepPose ReadStepPose() const;

  // The physics step, in its order.
  void SteerFrontWheel(const StepPose& pose);
  void UpdateSpeedCap(float dt);
  void Drive(const StepPose& pose);
  void PlaceCenterOfMass();
  void PoseSteering(const StepPose& pose, Quat rearWheel);
  void TurnCrank(Quat rearWheel, float dt);
  void UpdateEffort(float speed, float dt);
  void UpdateSway(float speed);
  void ApplyWheelFriction();
  void DampSideways(Object& wheel, RigidBody& body, Vec3 axle, Vec2 friction);
  void DetectImpact(float dt);
  void ProbeGround(const StepPose& pose);
  void SetOrientation(const StepPose& pose, float dt);
  void HoldStuntRoll(const StepPose& pose);
  void HoldLean();
  void DriveWheelie();

  bool rigMissing_ = false;
};

}  // namespace bg
