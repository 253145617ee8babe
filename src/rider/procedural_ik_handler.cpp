/*
 * Poses the rider by moving three rig targets every frame; the constraints that hold those targets
 * are expected to bend the body after them. OnStart looks up the bicycle and the rig and records
 * the targets' rest poses, and each later pose is rest plus offsets, so nothing drifts. OnFrame
 * then runs in a fixed order: the filters (glance, damping, attitude) write member state, and the
 * Place methods turn that state and the bicycle's readings into positions and rotations. Two
 * values, the climb's bob and the hop stretch, are updated after their users and so act one frame
 * later.
 */
#include "rider/procedural_ik_handler.h"

#include <cmath>

#include "bicycle/bicycle_controller.h"
#include "rider/cyclist_anim_controller.h"

namespace bg {

namespace {
constexpr float kGlanceRate = 5;        // 1/s, smoothing of the glance value
constexpr float kLongestGlance = 1.1f;  // s
constexpr float kGlanceNoiseRate = 10;  // noise samples per second of game time
constexpr float kDampLimit = 0.005f;    // m, bound of the filtered fork drop
constexpr float kImpactFromDecel = -0.1f;
constexpr float kBlendRate = 5;          // 1/s, ground and air blends
constexpr float kAirborneBlend = 1.5f;   // overshoots 1 so the air hold is exact for a while
constexpr float kAirVelocityDecay = 10;  // 1/s
constexpr float kStretchRise = 7;        // 1/s
constexpr float kStretchFall = 1.2f;     // 1/s
constexpr float kStretchTimerFall = 7;   // 1/s

float SinDeg(float degrees) {
  return std::sin(degrees * kDegToRad);
}
float TanDeg(float degrees) {
  return std::tan(degrees * kDegToRad);
}
template <class C>
Object* FirstSource(const C* constraint) {
  // Null for a missing constraint as well as for an empty source list; the Place methods then skip
  // that target.
  return constraint && !constraint->sources.empty() ? constraint->sources.front().object : nullptr;
}
float ClampTo(float v, Vec2 range) {
  return v < range.x ? range.x : (v > range.y ? range.y : v);
}
}  // namespace

void ProceduralIKHandler::Describe(Fields<ProceduralIKHandler>& f) {
  using P = ProceduralIKHandler;
  f("chestIKRange", &P::chestIKRange)("hipIKRange", &P::hipIKRange);
  f("headIKRange", &P::headIKRange)("hipVerticalOscillation", &P::hipVerticalOscillation);
  f("hipMovementAggression", &P::hipMovementAggression);
  f("hipHorizontalCounterRotation", &P::hipHorizontalCounterRotation);
  f("chestVerticalOscillation", &P::chestVerticalOscillation);
  f("chestHorizontalCounterRotation", &P::chestHorizontalCounterRotation);
  f("chestMovementAggression", &P::chestMovementAggression)("centered", &P::centered);
  f("noiseProperties", &P::noiseProperties)("bodyDampingProperties", &P::bodyDampingProperties);
  // From here on come partners and running state, which OnStart and the steps of OnFrame write
  // themselves.
  f("bicycleController", &P::bicycleController)("hipTarget", &P::hipTarget);
  f("chestTarget", &P::chestTarget)("headTarget", &P::headTarget);
  f("hipRestPosition", &P::hipRestPosition)("chestRestPosition", &P::chestRestPosition);
  f("headRestPosition", &P::headRestPosition)("chestRestPitch", &P::chestRestPitch)(
      "hipRestPitch", &P::hipRestPitch);
  f("noiseTarget", &P::noiseTarget)("noiseValue", &P::noiseValue);
  f("noiseTimer", &P::noiseTimer)("noiseInterval", &P::noiseInterval);
  f("noiseStepCount", &P::noiseStepCount)("forkDrop", &P::forkDrop)("chestDamp", &P::chestDamp);
  f("impactOffset", &P::impactOffset)("bikeRoll", &P::bikeRoll)("bikePitch", &P::bikePitch);
  f("rollShift", &P::rollShift)("pitchShift", &P::pitchShift);
  f("groundedBlend", &P::groundedBlend)("airborneBlend", &P::airborneBlend);
  f("hopStretchTimer", &P::hopStretchTimer)("hopStretch", &P::hopStretch);
  f("airVelocity", &P::airVelocity);
}

float ProceduralIKHandler::SlopeBob(float base, float pitchX) {
  // Wraps any angle into -180 up to 180, with nose-up negative: 350 becomes -10. With a base of 30
  // the bob is then 40, under the cap of 45; a pitch of 10 downhill would give 20 and is held at
  // 30.
  const float signedPitch = std::fmod(std::fmod(pitchX + 180, 360) + 360, 360) - 180;
  return Clamp(base - signedPitch, base, 1.5f * base);
}

void ProceduralIKHandler::OnStart() {
  // Must come first: the rest poses and the fork height below are read through the pointers it
  // fills in.
  FindPartners();
  // OnFrame overwrites hipVerticalOscillation, so the set-up value is kept apart; scaling the live
  // value would let the bob grow from frame to frame on a climb.
  baseHipVerticalOscillation = hipVerticalOscillation;
  if (hipTarget) {
    hipRestPosition = hipTarget->localPosition();
    hipRestPitch = hipTarget->eulerAngles().x;
  }
  if (chestTarget) {
    chestRestPosition = chestTarget->localPosition();
    chestRestPitch = chestTarget->eulerAngles().x;
  }
  if (headTarget) headRestPosition = headTarget->localPosition();
  // The fork's height now, so that the first frame sees no drop from the ground up to it.
  if (bicycleController && bicycleController->cycleGeometry.lowerFork)
    lastForkHeight = bicycleController->cycleGeometry.lowerFork->position().y;
}

void ProceduralIKHandler::FindPartners() {
  Object* root = object().root();
  bicycleController = root ? root->GetComponent<BicycleController>() : nullptr;
  cyclistAnimController = GetComponent<CyclistAnimController>();
  // Without the rider's controller no constraints are looked up, and OnFrame does nothing at all.
  if (!cyclistAnimController) return;
  if (Object* o = cyclistAnimController->hipIK)
    hipConstraint = o->GetComponent<MultiParentConstraint>();
  if (Object* o = cyclistAnimController->chestIK)
    chestConstraint = o->GetComponent<TwoBoneIKConstraint>();
  if (Object* o = cyclistAnimController->headIK)
    headConstraint = o->GetComponent<MultiAimConstraint>();
  hipTarget = FirstSource(hipConstraint);
  chestTarget = chestConstraint ? chestConstraint->target : nullptr;
  headTarget = FirstSource(headConstraint);
}

void ProceduralIKHandler::OnFrame() {
  if (!bicycleController || !cyclistAnimController) return;
  const float dt = engine().time().deltaTime();
  SetWeights();
  if (noiseProperties.useNoise) StepGlance(dt);
  // With damping switched off, chestDamp and impactOffset keep their last values, and the Place
  // methods still add them.
  if (bodyDampingProperties.useBodyDamping) StepBodyDamping(dt);
  ReadAttitude(dt);
  const Vec3 bikeEuler = bicycleController->object().eulerAngles();
  PlaceChest(bikeEuler);
  PlaceHip(bikeEuler);
  StepAirVelocity(dt);
  PlaceHead();
  // Done after PlaceHip, so a change of slope reaches the hip bob on the next frame.
  hipVerticalOscillation = SlopeBob(baseHipVerticalOscillation, bikeEuler.x);
  StepHopStretch(dt);
}

void ProceduralIKHandler::SetWeights() const {
  const float effort = bicycleController->pickUpSpeed;
  // The lower bound keeps some weight at rest: with a range of 0.2 to 0.8, a pickUpSpeed of 0
  // gives 0.2 and 1 gives 0.8. The head follows speed instead of effort.
  if (chestConstraint) chestConstraint->SetWeight(ClampTo(effort, chestIKRange));
  if (hipConstraint) hipConstraint->SetWeight(ClampTo(effort, hipIKRange));
  if (headConstraint) headConstraint->SetWeight(ClampTo(cyclistAnimController->speed, headIKRange));
}

// Alternates between the centre and a random offset, each held for a random time.
void ProceduralIKHandler::StepGlance(float dt) {
  noiseValue = SmoothLerp(noiseValue, noiseTarget, kGlanceRate, dt);
  noiseTimer += dt;
  // The interval starts at 0, so the first frame that takes any time already draws a new one. That
  // first step is odd and keeps the glance at the centre; the second is the first to look aside.
  if (noiseTimer <= noiseInterval) return;
  noiseInterval = engine().random().Range(1 / noiseProperties.speedScale, kLongestGlance);
  ++noiseStepCount;
  if (noiseStepCount % 2 != 0) {
    noiseTarget = 0;
  } else {
    const float t = static_cast<float>(engine().time().time());
    const float range = noiseProperties.noiseRange;
    // Recentres the noise around zero: with a range of 0.2, a sample of 0.75 gives 0.15 - 0.1 =
    // 0.05, and 0.5 gives 0.
    noiseTarget = range * PerlinNoise(kGlanceNoiseRate * t, 0) - 0.5f * range;
  }
  noiseTimer = 0;
}

void ProceduralIKHandler::StepBodyDamping(float dt) {
  const BodyDampingProperties& d = bodyDampingProperties;
  if (Object* fork = bicycleController->cycleGeometry.lowerFork) {
    const float h = fork->position().y;
    // Positive when the fork went down. It is the change over one frame, not a speed, so
    // lastForkHeight has to be renewed every time.
    forkDrop = lastForkHeight - h;
    lastForkHeight = h;
  }
  // The clamped result is fed back into the filter, so a sudden large drop cannot build up beyond
  // 5 mm and take long to fade.
  chestDamp = Clamp(SmoothLerp(chestDamp, forkDrop, d.chestDampTime, dt), -kDampLimit, kDampLimit);
  impactOffset = SmoothDamp(impactOffset, kImpactFromDecel * bicycleController->deceleration,
                            impactOffsetVelocity, d.impactDamping, dt);
}

void ProceduralIKHandler::ReadAttitude(float dt) {
  const Vec3 e = bicycleController->object().eulerAngles();
  bikeRoll = FoldAngle(e.z);
  rollShift = 1.2f * TanDeg(bikeRoll);
  bikePitch = FoldAngle(e.x);
  // The tangent shoots up near 90 degrees, so a bicycle standing on end would otherwise fling the
  // targets away; at 45 degrees the shift is just 0.1.
  pitchShift = Clamp(0.1f * TanDeg(bikePitch), -1, 1);
  const bool air = bicycleController->isAirborne;
  groundedBlend = SmoothLerp(groundedBlend, air ? 0.0f : 1.0f, kBlendRate, dt);
  airborneBlend = SmoothLerp(airborneBlend, air ? kAirborneBlend : 0.0f, kBlendRate, dt);
}

void ProceduralIKHandler::TurnTarget(Object& target, Quat goal) const {
  // A weight of 0 takes the goal and 1 keeps the present rotation. A blend of 1.3 counts as 1, so
  // after landing the goal gains no influence until the blend has dropped below 1, and the body
  // turns back gradually.
  target.setRotation(Nlerp(goal, target.rotation(), Clamp01(airborneBlend)));
}

void ProceduralIKHandler::PlaceChest(Vec3 bikeEuler) {
  const BicycleController& b = *bicycleController;
  const BodyDampingProperties& d = bodyDampingProperties;
  // The crank angle is doubled for the bob and single for the sway: two dips per turn, one swing
  // from side to side. Adding 90 puts both at their peak at angle 0; at 90 the bob is at its
  // opposite extreme and the sway is zero.
  chestBob = chestVerticalOscillation * (b.oscillationAmount * SinDeg(2 * b.crankSpeed + 90));
  chestSway = b.oscillationAmount * SinDeg(b.crankSpeed + 90) * chestHorizontalCounterRotation;
  if (!chestTarget) return;
  const float m = chestDamp * d.chestDampAmount;
  const Vec3 impact = 0.05f * d.impactIntensity * impactOffset;
  const Vec3 rest = chestRestPosition;
  // A rising fork makes m negative, which lowers the chest and also moves it along z: m = -0.05
  // gives 0.05 down and 0.05 along. A positive m changes the height only, because Clamp01 cuts it
  // to 0.
  chestTarget->setLocalPosition(
      {rest.x + rollShift * centered * groundedBlend - 0.001f * chestSway + impact.x,
       rest.y + m - 0.001f * chestBob - 0.01f * b.bunnyHopAmount + 0.2f * hopStretch + impact.y,
       rest.z + Clamp01(-m) + groundedBlend * pitchShift + impact.z});
  // Effort narrows the glance: a noiseValue of 0.05 turns the chest 22.5 degrees at a pickUpSpeed
  // of 0 and 7.5 at 1.
  const float glance = 300 * noiseValue * (1.5f - b.pickUpSpeed);
  const Quat goal =
      Quat::Euler(bikeEuler.x + chestRestPitch - chestDamp * d.chestCurveIn + b.bunnyHopAmount -
                      15 * hopStretch,
                  bikeEuler.y + glance - 0.1f * b.cycleOscillation * chestMovementAggression,
                  b.turnLeanAmount - b.cycleOscillation);
  TurnTarget(*chestTarget, goal);
}

void ProceduralIKHandler::PlaceHip(Vec3 bikeEuler) {
  const BicycleController& b = *bicycleController;
  const BodyDampingProperties& d = bodyDampingProperties;
  hipBob = hipVerticalOscillation * (b.oscillationAmount * SinDeg(2 * b.crankSpeed + 90));
  hipSway = b.oscillationAmount * SinDeg(b.crankSpeed + 90) * hipHorizontalCounterRotation;
  if (!hipTarget) return;
  const Vec3 impact = 0.1f * d.impactIntensity * impactOffset;
  const Vec3 rest = hipRestPosition;
  // A hop moves the hip far more than the chest: a bunnyHopAmount of 1 takes it 0.1 down and 0.05
  // back, the chest only 0.01 down.
  hipTarget->setLocalPosition(
      {rest.x + rollShift * centered * groundedBlend - 0.001f * hipSway + impact.x,
       rest.y + 0.2f * hopStretch + hipDamp * d.hipDampAmount - 0.001f * hipBob -
           0.1f * b.bunnyHopAmount + impact.y,
       rest.z + groundedBlend * pitchShift - 0.05f * b.bunnyHopAmount + impact.z});
  // Against the chest's glance: the shoulders turn one way, the hips the other.
  const float glance = 300 * noiseValue * (1.5f - b.pickUpSpeed);
  const Quat goal = Quat::Euler(
      bikeEuler.x + hipRestPitch - b.bunnyHopAmount, bikeEuler.y - glance - b.bunnyHopAmount,
      b.turnLeanAmount + 0.1f * b.cycleOscillation * hipMovementAggression);
  TurnTarget(*hipTarget, goal);
}

void ProceduralIKHandler::StepAirVelocity(float dt) {
  const BicycleController& b = *bicycleController;
  if (b.isAirborne && b.airTimeSettings.freestyle && b.rb) {
    // Taken unfiltered in the rider's own axes, so the head answers a freestyle jump at once;
    // afterwards it decays, so the target glides back instead of jumping.
    airVelocity = object().InverseTransformDirection(b.rb->velocity());
  } else {
    airVelocity = SmoothLerp(airVelocity, Vec3{}, kAirVelocityDecay, dt);
  }
}

// The head looks towards the direction of flight, into the lean, and lower as the rider stands.
void ProceduralIKHandler::PlaceHead() {
  if (!headTarget) return;
  const BicycleController& b = *bicycleController;
  const Vec3 impact = bodyDampingProperties.impactIntensity * impactOffset;
  const Vec3 rest = headRestPosition;
  // Only a position is set, as the head aims at this point. The height goes from 1 above rest at a
  // pickUpSpeed of 0 to 0.5 below it at 1.
  headTarget->setLocalPosition(
      {rest.x + airVelocity.x + noiseValue * b.pickUpSpeed + 1.5f * b.customLeanAxis + impact.x,
       rest.y + noiseValue + 1 - 1.5f * b.pickUpSpeed - 0.5f * b.bunnyHopAmount +
           1.5f * hopStretch + impact.y,
       rest.z + 3 * noiseValue + airVelocity.z + impact.z});
}

// A hop launched from the ground stretches the body up quickly, then lets it settle.
void ProceduralIKHandler::StepHopStretch(float dt) {
  const BicycleController& b = *bicycleController;
  if (b.bunnyHopInputState == -1 && !b.isAirborne) {
    hopStretchTimer = 1;
  } else {
    hopStretchTimer = Clamp01(hopStretchTimer - kStretchTimerFall * dt);
  }
  // The timer runs out about 0.14 s after launch, just long enough at 7 per second for the stretch
  // to go from 0 to 1; settling back at 1.2 per second takes about 0.83 s.
  const float rate = hopStretchTimer > 0 ? kStretchRise : -kStretchFall;
  hopStretch = Clamp01(hopStretch + rate * dt);
}

}  // namespace bg
