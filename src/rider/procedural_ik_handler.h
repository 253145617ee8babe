// Makes the seated rider look alive on top of the keyframed riding clips: each frame it weights
// the chest, hip and head constraints by the riding effort and moves their targets with the
// bicycle's attitude, pedalling phase, lean, hop, impacts and a slow random glance.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/rigging.h"
#include "rider/body_damping_properties.h"
#include "rider/noise_properties.h"

namespace bg {

class BicycleController;
class CyclistAnimController;

class ProceduralIKHandler : public Component {
 public:
  // Clamp ranges (min, max) of the constraint weights.
  Vec2 chestIKRange, hipIKRange, headIKRange;
  // Pedalling bob of the hip, degrees-scaled; raised each frame on climbs from its set-up value.
  float hipVerticalOscillation = 0;
  float hipMovementAggression = 0;  // how much the bicycle's sway rolls the hip target
  float hipHorizontalCounterRotation = 0;
  float chestVerticalOscillation = 0;
  float chestHorizontalCounterRotation = 0;
  float chestMovementAggression = 0;  // how much the bicycle's sway turns the chest target
  float centered = 0;                 // sideways shift of chest and hip per unit of roll shift
  NoiseProperties noiseProperties;
  BodyDampingProperties bodyDampingProperties;

  static void Describe(Fields<ProceduralIKHandler>& f);

  void OnStart() override;
  void OnFrame() override;

  // An Euler angle in [0, 360) as a signed one; only angles above 180 fold, so 180 stays 180.
  static float FoldAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
  // The hip bob for a bicycle pitched by `pitchX` (an Euler x angle): grows with nose-up pitch,
  // by at most half of `base`, never below it.
  static float SlopeBob(float base, float pitchX);

 private:
  void FindPartners();
  void SetWeights() const;
  void StepGlance(float dt);
  void StepBodyDamping(float dt);
  void ReadAttitude(float dt);
  void PlaceChest(Vec3 bikeEuler);
  void PlaceHip(Vec3 bikeEuler);
  void StepAirVelocity(float dt);
  void PlaceHead();
  void StepHopStretch(float dt);
  // The goal rotation on the ground; in the air the target keeps its world rotation.
  void TurnTarget(Object& target, Quat goal) const;

  BicycleController* bicycleController = nullptr;
  CyclistAnimController* cyclistAnimController = nullptr;
  Object* hipTarget = nullptr;
  Object* chestTarget = nullptr;
  Object* headTarget = nullptr;
  TwoBoneIKConstraint* chestConstraint = nullptr;
  MultiParentConstraint* hipConstraint = nullptr;
  MultiAimConstraint* headConstraint = nullptr;
  Vec3 hipRestPosition, chestRestPosition, headRestPosition;
  float chestRestPitch = 0, hipRestPitch = 0;
  float baseHipVerticalOscillation = 0;
  float chestBob = 0, chestSway = 0, hipBob = 0, hipSway = 0;
  float noiseTarget = 0, noiseValue = 0;
  float noiseTimer = 0, noiseInterval = 0;
  int noiseStepCount = 0;
  float lastForkHeight = 0, forkDrop = 0;
  float chestDamp = 0;
  float hipDamp = 0;  // no height feeds the hip filter: it stays 0
  Vec3 impactOffset, impactOffsetVelocity;
  float bikeRoll = 0, bikePitch = 0;
  float rollShift = 0, pitchShift = 0;
  float groundedBlend = 0, airborneBlend = 0;
  float hopStretchTimer = 0, hopStretch = 0;
  Vec3 airVelocity;
};

}  // namespace bg
