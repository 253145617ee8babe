// The per-physics-step model of BicycleController, in the order its steps must run: later steps
// read what earlier ones wrote, a few read the previous step's values.
#include <cmath>

#include "bicycle/bicycle_controller.h"

namespace bg {

namespace {

float SinDeg(float degrees) {
  return std::sin(degrees * kDegToRad);
}
float CosDeg(float degrees) {
  return std::cos(degrees * kDegToRad);
}

// Ratio of a speed cap to the current speed, bounded to [1, 1.5]; 1.5 at a standstill.
float SwayRatio(float cap, float speed) {
  return speed == 0 ? 1.5f : Clamp(cap / speed, 1.0f, 1.5f);
}

float Wrap360(float degrees) {
  const float wrapped = std::fmod(degrees, 360.0f);
  return wrapped < 0 ? wrapped + 360 : wrapped;
}

// Horizontal length of the forward axis between which the heading blends from the levelled one
// (nose near the vertical, where the forward's own heading is noise) to the forward's. A
// wheelie, at most about 56 degrees up, stays clear of it.
constexpr float kVerticalForward = 0.2f, kClearForward = 0.4f;

// 1 where the forward's own heading holds, falling to 0 as the nose nears the vertical.
float ForwardHeadingWeight(Vec3 forward) {
  const float horizontal = std::hypot(forward.x, forward.z);
  return Clamp01((horizontal - kVerticalForward) / (kClearForward - kVerticalForward));
}

}  // namespace

Vec3 BicycleController::RidingAttitude(Quat rotation) {
  Vec3 e = rotation.EulerAngles();
  const float levelled = rotation.LevelledHeading();
  // Past the vertical the forward points back over the way the frame faces: the same
  // orientation read through the other Euler branch keeps the forward and faces the right way.
  if (std::fabs(DeltaAngle(e.y, levelled)) > 90)
    e = {180 - e.x, Wrap360(e.y + 180), Wrap360(e.z + 180)};
  const Vec3 f = rotation * Vec3::Forward();
  const float w = ForwardHeadingWeight(f);
  if (w >= 1) return e;
  const float yaw = Wrap360(levelled + DeltaAngle(levelled, e.y) * w);
  const Vec3 heading{SinDeg(yaw), 0, CosDeg(yaw)};
  return {std::atan2(-f.y, Dot(f, heading)) * kRadToDeg, yaw, e.z};
}

// The frame's pose does not change until the orientation step near the end, so it is read once.
BicycleController::StepPose BicycleController::ReadStepPose() const {
  StepPose p;
  p.rotation = object().rotation();
  p.euler = p.rotation.EulerAngles();
  p.forward = p.rotation * Vec3::Forward();
  p.right = p.rotation * Vec3::Right();
  p.speed = rb->velocity().Length();
  p.steerLimit = steerAngle.Evaluate(p.speed);
  return p;
}

void BicycleController::OnPhysicsStep() {
  if (rigMissing_) return;
  const float dt = engine().time().fixedDeltaTime();
  const StepPose pose = ReadStepPose();
  const float speed = pose.speed;
  SteerFrontWheel(pose);
  UpdateSpeedCap(dt);
  Drive(pose);
  PlaceCenterOfMass();
  const Quat rearWheel = cycleGeometry.RWheel->rotation();
  PoseSteering(pose, rearWheel);
  TurnCrank(rearWheel, dt);
  UpdateEffort(speed, dt);
  UpdateSway(speed);
  ApplyWheelFriction();
  DetectImpact(dt);
  ProbeGround(pose);
  SetOrientation(pose, dt);
  DriveWheelie();
}

void BicycleController::SteerFrontWheel(const StepPose& pose) {
  const float steer = customSteerAxis * pose.steerLimit + oscillationSteerEffect;
  const Quat steered = Quat::Euler(pose.euler.x, pose.euler.y + steer, 0);
  fPhysicsWheel->setRotation(steered);
  fWheelJoint->axis = Vec3::Right();
  // The joint's locked axes follow the steering; turning the wheel alone would make them fight
  // it. Only the rotation is re-anchored, so the fork keeps its travel.
  fWheelJoint->ReanchorRotation();
}

void BicycleController::UpdateSpeedCap(float dt) {
  const float relaxed = topSpeed * relaxedSpeed;
  const float first = (!sprintInput && sprintCramInput) ? relaxed : topSpeed;
  currentTopSpeed = LerpClamped(currentTopSpeed, first, dt);
  const float second = sprintCramInput ? topSpeed : relaxed;
  currentTopSpeed = LerpClamped(currentTopSpeed, second, dt);
}

void BicycleController::Drive(const StepPose& pose) {
  const float speed = pose.speed;
  const Vec3 forward = pose.forward;
  const float thrust = accelerationCurve.Evaluate(customAccelerationAxis);
  const bool grounded = !isAirborne && !isBunnyHopping;
  if (speed < currentTopSpeed && rawCustomAccelerationAxis > 0) {
    rWheelRb->AddTorque(pose.right * torque * customAccelerationAxis, ForceMode::Force);
    if (grounded) rb->AddForce(forward * thrust, ForceMode::Force);
  }
  if (speed < reversingSpeed && rawCustomAccelerationAxis < 0 && grounded)
    rb->AddForce(forward * thrust * -0.5f, ForceMode::Force);
  isReversing = (pose.rotation.Inverse() * rb->velocity()).z < 0;
  if (rawCustomAccelerationAxis < 0 && !isReversing && grounded)
    rb->AddForce(forward * thrust * -2.0f, ForceMode::Force);
}

void BicycleController::PlaceCenterOfMass() {
  Vec3 wanted = centerOfMassOffset;
  if (stuntMode) {
    const BoxCollider* box = GetComponent<BoxCollider>();
    wanted = box ? box->center : Vec3{};
  }
  // Rewriting an unchanged centre would make the physics rebuild the body's mass every step.
  if (!(rb->centerOfMass() == wanted)) rb->setCenterOfMass(wanted);
}

void BicycleController::PoseSteering(const StepPose& pose, Quat rearWheel) {
  const float s = customSteerAxis, a = axisAngle, c = pose.steerLimit;
  const float turn = s * c + 5 * oscillationSteerEffect;
  CycleGeometry& g = cycleGeometry;
  g.handles->setLocalRotation(Quat::Euler(0, turn, 0) * handlesRestRotation);
  g.lowerFork->setLocalRotation(Quat::Euler(0, turn, -(s * a)) * lowerForkRestRotation);
  const float yaw = pose.euler.y;
  yawSine = SinDeg(yaw);
  yawCosine = CosDeg(yaw);
  g.fWheelVisual->setRotation(Quat::Euler(-(s * a * yawSine), turn, -(yawCosine * s * a)));
  g.fWheelVisual->child(0)->setLocalRotation(rearWheel);
}

void BicycleController::TurnCrank(Quat rearWheel, float dt) {
  crankCurrentQuat = rearWheel.EulerAngles().x;
  if (customAccelerationAxis > 0 && !isAirborne && !isBunnyHopping) {
    float d = std::fmod(crankLastQuat - crankCurrentQuat, 360.0f);
    if (d < 0) d += 360;
    if (d > 180) d -= 360;
    const float advance =
        std::sqrt(customAccelerationAxis * std::fabs(d * pedalAdjustments.pedalingSpeed));
    crankSpeed = std::fmod(crankSpeed + advance, 360.0f);
  } else if (std::floor(crankSpeed) > restingCrank) {
    crankSpeed -= 6;
  } else if (std::floor(crankSpeed) < restingCrank) {
    crankSpeed = LerpClamped(crankSpeed, restingCrank, 5 * dt);
  }
  crankLastQuat = crankCurrentQuat;

  const PedalAdjustments& p = pedalAdjustments;
  CycleGeometry& g = cycleGeometry;
  g.crank->setLocalRotation(Quat::Euler(crankSpeed, 0, 0));
  const float l = crankSpeed + 180;
  g.lPedal->setLocalPosition({p.lPedalOffset.x, p.crankRadius * CosDeg(l) + p.lPedalOffset.y,
                              p.crankRadius * SinDeg(l) + p.lPedalOffset.z});
  g.rPedal->setLocalPosition({p.rPedalOffset.x,
                              p.crankRadius * CosDeg(crankSpeed) + p.rPedalOffset.y,
                              p.crankRadius * SinDeg(crankSpeed) + p.rPedalOffset.z});
  if (g.fGear) g.fGear->setRotation(g.crank->rotation());
  if (g.rGear) g.rGear->setRotation(rPhysicsWheel->rotation());
}

void BicycleController::UpdateEffort(float speed, float dt) {
  const bool carried = isAirborne || isBunnyHopping;  // isAirborne of the previous step
  if ((speed > 5 && sprintInput && !isReversing) || carried) {
    StartRoutine(SprintCramPulse());
    pickUpSpeed += 2 * dt;
  } else {
    pickUpSpeed -= 2 * dt;
  }
  if ((speed > 5 && sprintCramInput && !isReversing) || carried)
    pickUpSpeed += 2 * dt;
  else
    pickUpSpeed -= 2 * dt;
  pickUpSpeed = Clamp(pickUpSpeed, 0.1f, 1.0f);
}

void BicycleController::UpdateSway(float speed) {
  cycleOscillation = pickUpSpeed * SinDeg(-(crankSpeed + 90)) * oscillationAmount *
                     SwayRatio(currentTopSpeed, speed);
  turnLeanAmount = -(std::min(0.1f * speed, 1.0f) * leanCurve.Evaluate(customLeanAxis));
  oscillationSteerEffect = cycleOscillation * Clamp01(customAccelerationAxis) *
                           oscillationAffectSteerRatio * SwayRatio(topSpeed, speed);
}

void BicycleController::ApplyWheelFriction() {
  WheelFrictionSettings& w = wheelFrictionSettings;
  w.fPhysicMaterial->staticFriction = w.fFriction.x;
  w.fPhysicMaterial->dynamicFriction = w.fFriction.y;
  w.rPhysicMaterial->staticFriction = w.rFriction.x;
  w.rPhysicMaterial->dynamicFriction = w.rFriction.y;
  DampSideways(*fPhysicsWheel, *fWheelRb, fPhysicsWheel->right(), w.fFriction);
  // The rear axle is meant to stay square to the frame. Its body's own orientation is only as
  // square as the joints hold it: a wheel on a light swing arm yaws a few tenths of a degree
  // once it spins fast, and damping across that steers the rear wheel, which yaws it further.
  DampSideways(*rPhysicsWheel, *rWheelRb, object().right(), w.rFriction);
}

void BicycleController::DampSideways(Object& wheel, RigidBody& body, Vec3 axle, Vec2 friction) {
  if (!engine().physics().Raycast(wheel.position(), Vec3::Down(), groundHit)) return;
  if (groundHit.distance >= 0.5f) return;
  const float sum = friction.x + friction.y;
  const float k = sum == 0 ? 1.0f : Clamp01(1.0f / sum);
  const Vec3 v = body.velocity();
  body.setVelocity(v - axle * ((1 - k) * Dot(v, axle)));
}

void BicycleController::DetectImpact(float dt) {
  const Vec3 v = fWheelRb->velocity();
  deceleration = (v - lastVelocity) / dt;
  lastVelocity = v;
  impactSteps = static_cast<int>(Clamp(static_cast<float>(impactSteps - 1), 0, 15));
  if (deceleration.y > 200 && lastDeceleration.y < -1) impactSteps = 30;
  lastDeceleration = deceleration;
  if (impactSteps > 0 && inelasticCollision) {
    for (RigidBody* body : {fWheelRb, rWheelRb}) {
      Vec3 w = body->velocity();
      w.y = -std::fabs(w.y);
      body->setVelocity(w);
    }
  }
}

void BicycleController::ProbeGround(const StepPose& pose) {
  if (!engine().physics().Raycast(object().position() + Vec3::Up(), Vec3::Down(), groundHit))
    return;
  if (groundHit.distance > 1.5f || impactSteps > 0) {
    isAirborne = true;
    restingCrank = 100;
  } else if (isBunnyHopping) {
    restingCrank = 100;
  } else {
    isAirborne = false;
    restingCrank = 10;
  }
  const AirTimeSettings& air = airTimeSettings;
  stuntMode = groundHit.distance > air.heightThreshold && air.freestyle;
  if (!stuntMode) return;
  const float gain = air.airTimeRotationSensitivity;
  rb->AddTorque(Vec3::Up() * customSteerAxis * air.spinTorque * gain, ForceMode::Impulse);
  // The keys and a stick give -1 to 1; the on-screen buttons twice their sum, Sprint counted
  // too, so a finger on Sprint alone would flip twice as fast as a held key and Pedal with
  // Sprint four times. The flip takes what a key gives at most, on every device.
  const float flip = Clamp(rawCustomAccelerationAxis, -1.0f, 1.0f);
  rb->AddTorque(pose.right * flip * -air.flipTorque * gain, ForceMode::Impulse);
}

void BicycleController::SetOrientation(const StepPose& pose, float dt) {
  const AirTimeSettings& air = airTimeSettings;
  if (air.freestyle && stuntMode) {
    HoldStuntRoll(pose);
    return;
  }
  const Vec3 e = RidingAttitude(pose.rotation);
  const float roll = turnLeanAmount + cycleOscillation + GroundConformityRoll(groundConformity);
  // With the nose near the vertical a roll about the forward is a turn of the heading: a lean
  // kept there would spin the frame step after step.
  const float pitchedRoll = roll * ForwardHeadingWeight(pose.forward);
  Quat wanted;
  if (!air.freestyle)
    wanted = Quat::Euler(e.x, e.y, pitchedRoll);
  else if (isAirborne)
    wanted = Nlerp(pose.rotation, Quat::Euler(0, e.y, roll), dt * air.groundSnapSensitivity);
  else
    wanted = Nlerp(pose.rotation, Quat::Euler(e.x, e.y, pitchedRoll),
                   dt * 10 * air.groundSnapSensitivity);
  object().setRotation(wanted);
  // The code owns the roll: a roll rate left in the body would be contacts' hidden lean.
  const Vec3 forward = object().forward();
  const Vec3 w = rb->angularVelocity();
  rb->setAngularVelocity(w - forward * Dot(w, forward));
  if (!isAirborne) HoldLean();
}

// In the air the stunt torques turn the frame about the vertical and about its lateral axis. The
// slender frame turns most easily about its length, and the spinning wheels' gyroscopic pull and
// a spin about its middle axis (unstable in any body) tip a spin over into a barrel roll within
// a quarter turn. The rider keeps the frame from rolling: the turn about the level heading, the
// axis square to both stunt axes, is taken out and the lateral axis brought back level; spins
// and flips keep all of theirs.
void BicycleController::HoldStuntRoll(const StepPose& pose) {
  const Vec3 lateral{pose.right.x, 0, pose.right.z};
  // Rolled onto its side the lateral axis stands up and names no heading: nothing to hold.
  if (lateral.Length() < 0.3f) return;
  const Vec3 level = lateral.Normalized();
  const Vec3 heading = Cross(level, Vec3::Up());
  const Vec3 w = rb->angularVelocity();
  rb->setAngularVelocity(w - heading * Dot(w, heading));
  // The spin's impulse rolls the slender frame a little within each step; half of it goes at
  // once, so the roll settles within a degree and a lean taken off the lip fades in a few steps.
  const Quat levelling = Nlerp(Quat::Identity(), Quat::FromToRotation(pose.right, level), 0.5f);
  object().setRotation(levelling * pose.rotation);
}

// Gravity tips a leaning frame about the line through its wheels during the coming step, and
// turning it back about its origin in the next one leaves it shifted sideways: a parked bike
// would creep. The code owns the lean, so it also carries gravity's moment about that line.
void BicycleController::HoldLean() {
  const Vec3 rear = rPhysicsWheel->position();
  const Vec3 line = (fPhysicsWheel->position() - rear).Normalized();
  const Vec3 center = object().position() + object().rotation() * rb->centerOfMass();
  const Vec3 weight = engine().physics().gravity() * rb->mass;
  const float tipping = Dot(Cross(center - rear, weight), line);
  rb->AddTorque(line * -tipping, ForceMode::Force);
}

void BicycleController::DriveWheelie() {
  if (isAirborne || !(sprintCramInput && rawCustomAccelerationAxis > 0)) {
    rb->angularDrag = 1;
    return;
  }
  rb->angularDrag = static_cast<float>(anguloNaBike);
  wheeliePower = customAccelerationAxis * 35;
  const Vec3 f = object().forward();
  const Quat q = Quat::FromToRotation(f, {f.x, grauNaBike, f.z});
  rb->AddTorque(Vec3{q.x, q.y, q.z} * wheeliePower, ForceMode::Acceleration);
}

}  // namespace bg
