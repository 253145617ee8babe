/*
 * Each frame this code turns keys, on-screen buttons or a stored recording into smoothed axes,
 * sprint flags and a hop state, then charges or releases the hop. The physics step reads those
 * same fields, so they are the hand-over between frame time and step time. OnStart must come
 * first: it finds the bodies and joints, saves the rest rotations and decides whether the rig is
 * complete enough to run. Live samples can be recorded as they are taken, and playback feeds them
 * through the same smoothing, indexed by the engine's frame counter.
 */
#include "bicycle/bicycle_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bicycle/mobile_button_handler.h"
#include "bicycle/ride_recording.h"
#include "platform/device.h"
#include "platform/input.h"

namespace bg {

// Runtime state is listed here beside the tuning values. OnStart overwrites part of it whatever
// was loaded: the bodies, the joints and currentTopSpeed, and the rest rotations when their parts
// exist.
void BicycleController::Describe(Fields<BicycleController>& f) {
  using B = BicycleController;
  f("cycleGeometry", &B::cycleGeometry);
  f.Required("fPhysicsWheel", &B::fPhysicsWheel).Required("rPhysicsWheel", &B::rPhysicsWheel);
  f("wheelFrictionSettings", &B::wheelFrictionSettings);
  f("accelerationCurve", &B::accelerationCurve)("steerAngle", &B::steerAngle);
  f("axisAngle", &B::axisAngle)("leanCurve", &B::leanCurve)("torque", &B::torque).Min(0);
  f("topSpeed", &B::topSpeed).Min(0)("relaxedSpeed", &B::relaxedSpeed).Min(0);
  f("reversingSpeed", &B::reversingSpeed).Min(0)("centerOfMassOffset", &B::centerOfMassOffset);
  f("isReversing", &B::isReversing)("isAirborne", &B::isAirborne)("stuntMode", &B::stuntMode);
  f("oscillationAmount", &B::oscillationAmount);
  f("oscillationAffectSteerRatio", &B::oscillationAffectSteerRatio);
  f("oscillationSteerEffect", &B::oscillationSteerEffect);
  f("cycleOscillation", &B::cycleOscillation);
  f("rb", &B::rb)("fWheelRb", &B::fWheelRb)("rWheelRb", &B::rWheelRb);
  f("yawSine", &B::yawSine)("yawCosine", &B::yawCosine)("crankSpeed", &B::crankSpeed);
  f("crankCurrentQuat", &B::crankCurrentQuat)("crankLastQuat", &B::crankLastQuat);
  f("restingCrank", &B::restingCrank)("pedalAdjustments", &B::pedalAdjustments);
  f("turnLeanAmount", &B::turnLeanAmount)("groundHit", &B::groundHit);
  f("customSteerAxis", &B::customSteerAxis)("customLeanAxis", &B::customLeanAxis);
  f("customAccelerationAxis", &B::customAccelerationAxis);
  f("rawCustomAccelerationAxis", &B::rawCustomAccelerationAxis);
  f("sprintInput", &B::sprintInput)("sprintCramInput", &B::sprintCramInput);
  f("bunnyHopInputState", &B::bunnyHopInputState)("currentTopSpeed", &B::currentTopSpeed);
  f("pickUpSpeed", &B::pickUpSpeed)("lowerForkRestRotation", &B::lowerForkRestRotation);
  f("handlesRestRotation", &B::handlesRestRotation);
  f("fWheelJoint", &B::fWheelJoint)("rWheelJoint", &B::rWheelJoint);
  f("groundConformity", &B::groundConformity)("conformityRoll", &B::conformityRoll);
  f("inelasticCollision", &B::inelasticCollision)("lastVelocity", &B::lastVelocity);
  f("deceleration", &B::deceleration)("lastDeceleration", &B::lastDeceleration);
  f("impactSteps", &B::impactSteps)("isBunnyHopping", &B::isBunnyHopping);
  f("bunnyHopAmount", &B::bunnyHopAmount)("bunnyHopStrength", &B::bunnyHopStrength);
  f("wayPointSystem", &B::wayPointSystem)("airTimeSettings", &B::airTimeSettings);
  f("mobileControls", &B::mobileControls)("grauNaBike", &B::grauNaBike);
  f("anguloNaBike", &B::anguloNaBike)("wheeliePower", &B::wheeliePower);
}

// ---- creation and set-up ----

void BicycleController::OnCreate() {
  // Only the heading survives: a bicycle placed at Euler angles (10, 90, 5) starts at (0, 90, 0),
  // level and upright.
  object().setRotation(Quat::Euler(0, object().eulerAngles().y, 0));
}

// Lists what the physics step dereferences without a test. The front wheel visual needs a child
// because PoseSteering turns child(0). The gears are left out because TurnCrank checks them
// itself, and so are the touch buttons, which may be null.
bool BicycleController::HasRig() const {
  const CycleGeometry& g = cycleGeometry;
  return rb && fWheelRb && rWheelRb && fWheelJoint && rWheelJoint && g.handles && g.lowerFork &&
         g.fWheelVisual && g.fWheelVisual->childCount() > 0 && g.RWheel && g.crank && g.lPedal &&
         g.rPedal && wheelFrictionSettings.fPhysicMaterial && wheelFrictionSettings.rPhysicMaterial;
}

void BicycleController::OnStart() {
  rb = GetComponent<RigidBody>();
  // An infinite limit keeps the physics from capping the spin, here and for both wheels below.
  if (rb) rb->maxAngularVelocity = INFINITY;
  fWheelRb = fPhysicsWheel ? fPhysicsWheel->GetComponent<RigidBody>() : nullptr;
  if (fWheelRb) fWheelRb->maxAngularVelocity = INFINITY;
  rWheelRb = rPhysicsWheel ? rPhysicsWheel->GetComponent<RigidBody>() : nullptr;
  if (rWheelRb) rWheelRb->maxAngularVelocity = INFINITY;
  // Starts at the full cap; UpdateSpeedCap then eases it towards the relaxed or the full speed
  // according to the sprint flags.
  currentTopSpeed = topSpeed;
  // Must be read before the first physics step poses these parts. PoseSteering multiplies each new
  // steering turn onto the rest rotation, so turns do not add up from step to step.
  if (cycleGeometry.handles) handlesRestRotation = cycleGeometry.handles->localRotation();
  if (cycleGeometry.lowerFork) lowerForkRestRotation = cycleGeometry.lowerFork->localRotation();
  fWheelJoint = fPhysicsWheel ? fPhysicsWheel->GetComponent<ConfigurableJoint>() : nullptr;
  rWheelJoint = rPhysicsWheel ? rPhysicsWheel->GetComponent<ConfigurableJoint>() : nullptr;
  WayPointSystem& w = wayPointSystem;
  if (w.recordingState == RecordingState::Playback && w.recording) w.recording->CopyTo(w);
  // Outside playback the lists start empty, because RecordSample works out from their length how
  // many samples are still due.
  if (w.recordingState != RecordingState::Playback) {
    w.bicyclePositionTransform.clear();
    w.bicycleRotationTransform.clear();
    w.movementInstructionSet.clear();
    w.sprintInstructionSet.clear();
    w.sprintInstructionSet2.clear();
    w.bHopInstructionSet.clear();
  }
  FindControls();
  // A scene built in code can miss what the loader would have refused; ride nothing then.
  rigMissing_ = !HasRig();
  if (rigMissing_ && engine().services().device) {
    engine().device().Log("BicycleController on " + object().path() +
                          ": rig incomplete (bodies, joints, wheel materials or visual parts "
                          "missing); the bicycle is not simulated");
  }
}

// Buttons are found by object name. A missing object, or one without the handler component, gives
// null, which the samplers take as "no such control" and answer with keys or with no press.
void BicycleController::FindControls() {
  auto find = [this](const char* name) -> MobileButtonHandler* {
    Object* o = scene().FindByName(name);
    return o ? o->GetComponent<MobileButtonHandler>() : nullptr;
  };
  MobileControls& m = mobileControls;
  m.forward = find("Forward");
  m.backward = find("Backward");
  m.left = find("Left");
  m.right = find("Right");
  m.sprint = find("Sprint");
  m.sprintCram = find("SprintCram");
  m.bHop = find("BHop");
}

// ---- per frame ----

void BicycleController::OnFrame() {
  // UpdateBunnyHop uses rb unchecked, so an incomplete rig has to stop here.
  if (rigMissing_) return;
  SampleInput();
  UpdateBunnyHop();
}

// Moves an axis towards its input at `sensitivity` per second and back to 0 at `gravity` per
// second. With both at 5 and dt 0.02, a held key adds 0.1 a frame and reaches 1 in ten frames, and
// release takes as long. Raw mode stores the input as it is, without the clamp to -1..1.
float BicycleController::SmoothAxis(float& axis, float input, float sensitivity, float gravity,
                                    bool raw, float dt) {
  if (raw) {
    axis = input;
  } else if (input != 0) {
    axis = Clamp(axis + input * sensitivity * dt, -1, 1);
  } else {
    // Shrinking the magnitude and clamping it at 0 stops the axis from crossing over: -0.05 with a
    // step of 0.1 ends at 0, not at 0.05.
    axis = Sign(axis) * Clamp01(std::fabs(axis) - dt * gravity);
  }
  return axis;
}

float BicycleController::SmoothAxisFromInput(const char* axisName, float& axis, float sensitivity,
                                             float gravity, bool raw) {
  const float u = engine().input().GetAxisRaw(axisName);
  // Unscaled time keeps the controls' response the same when game time is slowed.
  return SmoothAxis(axis, u, sensitivity, gravity, raw, engine().time().unscaledDeltaTime());
}

float BicycleController::SmoothAxisFromButtons(int buttons, float& axis, float sensitivity,
                                               float gravity, bool raw) {
  // The factor doubles the rate of climb, not the reach: one button gives 2, but SmoothAxis still
  // clamps the axis to 1.
  const float u = 2.0f * static_cast<float>(buttons);
  return SmoothAxis(axis, u, sensitivity, gravity, raw, engine().time().unscaledDeltaTime());
}

float BicycleController::SmoothAxisFromValue(float value, float& axis, float sensitivity,
                                             float gravity, bool raw) {
  return SmoothAxis(axis, value, sensitivity, gravity, raw, engine().time().unscaledDeltaTime());
}

void BicycleController::SampleInput() {
  if (wayPointSystem.recordingState == RecordingState::Playback) {
    PlayBackSample();
    return;
  }
  SampleLiveInput();
  // Runs after the live sampling, so the sprint flags and hop state stored are this frame's.
  if (wayPointSystem.recordingState == RecordingState::Record) RecordSample();
}

namespace {
int Pressed(const MobileButtonHandler* h) {
  return h ? h->buttonPressed : 0;
}

// Frames completed before this one: 0 in the first frame, so that recording and playback
// index their samples alike.
int64_t FramesSinceStart(Engine& engine) {
  return engine.time().frameCount();
}
}  // namespace

void BicycleController::SampleLiveInput() {
  Input& in = engine().input();
  // Steering and lean read the same axis at different rates: at full input steering needs 0.2 s to
  // reach 1, the lean a full second.
  SmoothAxisFromInput("Horizontal", customSteerAxis, 5, 5);
  SmoothAxisFromInput("Vertical", customAccelerationAxis, 1, 1);
  SmoothAxisFromInput("Horizontal", customLeanAxis, 1, 1);
  rawCustomAccelerationAxis = in.GetAxisRaw("Vertical");
  // Comes after the key axes because it works on the same fields and, when both pedal buttons
  // exist, replaces rawCustomAccelerationAxis.
  SampleTouchInput();
  const MobileControls& m = mobileControls;
  // Without on-screen controls the sprint flags come from keys (Left Shift, X).
  sprintInput = m.sprint ? m.sprint->buttonPressed == 1 : in.GetKey(Key::Shift);
  sprintCramInput = m.sprintCram ? m.sprintCram->buttonPressed == 1 : in.GetKey(Key::X);
  SampleHopInput();
}

void BicycleController::SampleTouchInput() {
  const MobileControls& m = mobileControls;
  if (m.forward && m.backward) {
    // The sprint buttons count as pedalling. Nothing is subtracted, so the direction comes from
    // the sign each handler reports.
    const int b =
        Pressed(m.forward) + Pressed(m.sprintCram) + Pressed(m.backward) + Pressed(m.sprint);
    SmoothAxisFromButtons(b, customAccelerationAxis, 1, 1);
    // Not clamped: two buttons at 1 give 4. Drive and DriveWheelie test only the sign, and
    // ProbeGround clamps the value before using it for a flip.
    rawCustomAccelerationAxis = 2.0f * static_cast<float>(b);
  }
  if (m.right && m.left) {
    const int b = Pressed(m.right) + Pressed(m.left);
    SmoothAxisFromButtons(b, customSteerAxis, 5, 5);
    SmoothAxisFromButtons(b, customLeanAxis, 1, 1);
  }
}

// Yields 1 while held, -1 for the single frame of release and 0 otherwise. UpdateBunnyHop launches
// on -1, so prevBHopInput has to drop to 0 in that frame or the release would repeat.
void BicycleController::SampleHopInput() {
  MobileControls& m = mobileControls;
  if (m.bHop) {
    const int value = m.bHop->buttonPressed;
    if (m.prevBHopInput == 1 && value == 0) {
      bunnyHopInputState = -1;
      m.prevBHopInput = 0;
    } else {
      bunnyHopInputState = value;
      m.prevBHopInput = value;
    }
    return;
  }
  const Input& in = engine().input();
  bunnyHopInputState = in.GetKey(Key::Space) ? 1 : (in.GetKeyUp(Key::Space) ? -1 : 0);
}

void BicycleController::RecordSample() {
  WayPointSystem& w = wayPointSystem;
  // At least 1, since the increment is used as a divisor.
  const int64_t every = std::max(1, w.frameIncrement);
  const int64_t frame = FramesSinceStart(engine());
  if (frame % every != 0) return;
  // Playback indexes samples by the frame counter: frames this bicycle sat out (inactive before
  // the ride scene handed it over, or while its rider lay crashed) get this sample too, so the
  // ones after them stay on their frames.
  const auto due = static_cast<std::size_t>(frame / every) + 1;
  // With an increment of 5, frame 10 makes 3 samples due; a list holding 1 gets 2 copies, one
  // holding 2 gets 1. The inner min keeps the unsigned subtraction from wrapping when the list is
  // already longer than due.
  const std::size_t copies =
      std::max<std::size_t>(1, due - std::min(due, w.movementInstructionSet.size()));
  const Vec3 p = object().position();
  // Rounds to hundredths: 1.234 becomes 123.4, then 123, then 1.23.
  auto round2 = [](float v) { return RoundHalfEven(v * 100.0f) * 0.01f; };
  const Input& in = engine().input();
  // Stores the unsmoothed input, because playback runs it through SmoothAxis again.
  const Vector2Int move = {static_cast<int>(in.GetAxisRaw("Horizontal")),
                           static_cast<int>(in.GetAxisRaw("Vertical"))};
  // All six lists grow by the same number of copies, so one index names the same moment in each.
  w.bicyclePositionTransform.insert(w.bicyclePositionTransform.end(), copies,
                                    {round2(p.x), round2(p.y), round2(p.z)});
  w.bicycleRotationTransform.insert(w.bicycleRotationTransform.end(), copies, object().rotation());
  w.movementInstructionSet.insert(w.movementInstructionSet.end(), copies, move);
  w.sprintInstructionSet.insert(w.sprintInstructionSet.end(), copies, RecordedFlag(sprintInput));
  w.sprintInstructionSet2.insert(w.sprintInstructionSet2.end(), copies,
                                 RecordedFlag(sprintCramInput));
  w.bHopInstructionSet.insert(w.bHopInstructionSet.end(), copies, bunnyHopInputState);
}

void BicycleController::PlayBackSample() {
  const WayPointSystem& w = wayPointSystem;
  const int64_t every = std::max(1, w.frameIncrement);
  const int64_t i = FramesSinceStart(engine()) / every;
  // Lists of unequal length (hand-edited data) play only as far as all of them reach.
  const std::size_t n =
      std::min({w.movementInstructionSet.size(), w.bicyclePositionTransform.size(),
                w.bicycleRotationTransform.size(), w.sprintInstructionSet.size(),
                w.sprintInstructionSet2.size(), w.bHopInstructionSet.size()});
  // The last sample is not played: with 4 samples, indices 0 to 2 are used, after which pose and
  // axes are no longer written here. The signed cast matters for empty lists, where an unsigned 0
  // - 1 would wrap to a huge count.
  if (i >= static_cast<int64_t>(n) - 1) return;
  const auto k = static_cast<std::size_t>(i);
  // The pose is only nudged towards the recorded one, while the recorded inputs go on driving the
  // physics. At dt 0.02 and an increment of 5, t is 0.1, a tenth of the remaining gap each frame.
  const float t = engine().time().deltaTime() * static_cast<float>(every);
  object().setPosition(LerpClamped(object().position(), w.bicyclePositionTransform[k], t));
  object().setRotation(Nlerp(object().rotation(), w.bicycleRotationTransform[k], t));
  const Vector2Int move = w.movementInstructionSet[k];
  SmoothAxisFromValue(static_cast<float>(move.x), customSteerAxis, 5, 5);
  SmoothAxisFromValue(static_cast<float>(move.y), customAccelerationAxis, 1, 1);
  SmoothAxisFromValue(static_cast<float>(move.x), customLeanAxis, 1, 1);
  rawCustomAccelerationAxis = static_cast<float>(move.y);
  sprintInput = w.sprintInstructionSet[k];
  sprintCramInput = w.sprintInstructionSet2[k];
  bunnyHopInputState = w.bHopInstructionSet[k];
}

// ---- the hop ----

void BicycleController::UpdateBunnyHop() {
  const float dt = engine().time().deltaTime();
  // Charging adds 8 per second, but the decay at the end runs in held frames too. At dt 0.02 each
  // frame adds 0.16 and keeps 84%, so a long hold settles at a charge of 0.84.
  if (bunnyHopInputState == 1) {
    isBunnyHopping = true;
    bunnyHopAmount += 8 * dt;
  }
  if (bunnyHopInputState == -1) {
    StartRoutine(EndBunnyHop());
    // Only a grounded bicycle is pushed, along its own up axis: a charge of 0.84 with a strength
    // of 5 adds 4.2 m/s. Released in the air, the charge just decays.
    if (!isAirborne) {
      rb->AddForce(object().up() * bunnyHopAmount * bunnyHopStrength, ForceMode::VelocityChange);
      bunnyHopAmount = Clamp01(bunnyHopAmount);
      return;
    }
  }
  bunnyHopAmount = Clamp01(LerpClamped(bunnyHopAmount, 0, 8 * dt));
}

// Keeps isBunnyHopping set for half a second after release, during which Drive puts no force on
// the frame. A button pressed again meanwhile sets the flag anew each frame it is held.
Routine BicycleController::EndBunnyHop() {
  co_await WaitSeconds{0.5f};
  isBunnyHopping = false;
  co_await NextFrame{};
}

// UpdateEffort starts one of these in every step spent airborne, hopping or sprinting forwards
// above 5 m/s, so several can overlap. The live sampling also writes sprintCramInput each frame
// and may end a pulse early.
Routine BicycleController::SprintCramPulse() {
  co_await WaitSeconds{0.015f};
  sprintCramInput = true;
  co_await WaitSeconds{0.017f};
  if (sprintCramInput) sprintCramInput = false;
}

// Without `conform` the last stored roll is still returned, and SetOrientation adds it to the
// lean, so switching conformity off freezes the roll rather than clearing it.
float BicycleController::GroundConformityRoll(bool conform) {
  if (conform) conformityRoll = RidingAttitude(object().rotation()).z;
  return conformityRoll;
}

}  // namespace bg
