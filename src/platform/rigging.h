// The constraint layer over the animated skeleton: a Rig with a master weight over the constraints
// on its object and the objects below it (in hierarchy order, depth first).
//
// Each frame, after every animator wrote its pose and before OnAfterFrame, each enabled rig
// evaluates its enabled constraints in order, each blending its result over the pose by
// constraint weight x rig weight. Order matters where one constraint moves another's bones'
// parents: put the hips before the feet that should stay on their targets. A constraint starts from the frame's animated pose: a bone that
// nothing but the rig moved since the last frame is first put back where it was before the rig
// moved it, so results never accumulate. References are resolved (and offsets captured) when the
// rig starts; a rig whose constraints change at run time calls Rebuild().
//
// Weights (the rig's, each constraint's and each source's) are clamped to [0, 1] when set and when
// read from scene data (a NaN reads as 0).
//
//   { "name": "Rig", "components": [{"type": "Rig", "weight": 1}],
//     "children": [
//       { "name": "chestIK", "components": [{"type": "TwoBoneIKConstraint",
//           "root": "../Skeleton/Hips/Spine", "mid": "...", "tip": "...", "target": "ChestTarget",
//           "hint": "", "weight": 1}] },
//       { "name": "hipIK", "components": [{"type": "MultiParentConstraint",
//           "constrainedObject": "...", "sources": [{"object": "HipTarget", "weight": 1}]}] },
//       { "name": "headIK", "components": [{"type": "MultiAimConstraint",
//           "constrainedObject": "...", "aimAxis": [0, 0, 1], "upAxis": [0, 1, 0],
//           "sources": [{"object": "HeadTarget", "weight": 1}]}] } ] }
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace bg {

class RigConstraint;

// A source object with its weight (clamped to [0, 1]).
struct WeightedSource {
  Object* object = nullptr;
  float weight = 1;
  static void Describe(Fields<WeightedSource>& f);
};

class Rig : public Component {
 public:
  float weight() const { return weight_; }
  void SetWeight(float weight);
  // The constraints it evaluates, in order (collected at start and by Rebuild).
  const std::vector<RigConstraint*>& constraints() const { return constraints_; }
  // Collects the constraints again and re-binds them (offsets captured from the current pose).
  void Rebuild();

  // Evaluates the constraints over the current pose. Called by the animation system each frame,
  // after the animators; tests may call it directly.
  void Evaluate();

  static void Describe(Fields<Rig>& f);
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float weight_ = 1;
  bool bound_ = false;
  std::vector<RigConstraint*> constraints_;
};

// Base of the constraints: a weight and the bones it writes.
class RigConstraint : public Component {
 public:
  float weight() const { return weight_; }
  void SetWeight(float weight);

  // Engine side: resolve references and capture offsets; put driven bones back to their
  // pre-rig pose when nothing else moved them; solve and blend by `blend` (weight x rig weight,
  // already clamped); remember what was written.
  virtual void Bind() = 0;
  virtual void RestoreBase() = 0;
  virtual void Solve(float blend) = 0;
  virtual void RememberWritten() = 0;

  static void Describe(Fields<RigConstraint>& f);
  void OnCreate() override;

 protected:
  float weight_ = 1;
};

// Poses a three-bone chain (root, mid, tip) so that the tip reaches the target: analytic, the
// bone lengths kept. An unreachable target stretches the chain straight toward it; a target
// closer than the chain can fold is met as closely as it folds. The chain bends in the plane of
// the hint when one is given, else in its current plane (a straight chain with no hint bends
// about an axis perpendicular to it). The tip then takes the target's rotation by
// targetRotationWeight.
class TwoBoneIKConstraint : public RigConstraint {
 public:
  Object* root = nullptr;    // required
  Object* mid = nullptr;     // required, a descendant of root
  Object* tip = nullptr;     // required, a descendant of mid
  Object* target = nullptr;  // required
  Object* hint = nullptr;    // optional: the mid joint bends toward it
  float targetPositionWeight = 1;
  float targetRotationWeight = 1;
  float hintWeight = 1;
  // Keep the tip's offset from the target as it was at start (else the tip goes onto the target).
  bool maintainTargetPositionOffset = false;
  bool maintainTargetRotationOffset = false;

  void Bind() override;
  void RestoreBase() override;
  void Solve(float blend) override;
  void RememberWritten() override;
  static void Describe(Fields<TwoBoneIKConstraint>& f);
  // mid must lie below root and tip below mid.
  static bool Validate(const TwoBoneIKConstraint& c, std::string& where, std::string& error);

 private:
  struct Driven {
    Vec3 basePosition, writtenPosition;
    Quat baseRotation, writtenRotation;
    bool written = false;
  };
  Driven driven_[3];  // root, mid, tip
  Vec3 positionOffset_;
  Quat rotationOffset_;
};

// The constrained object follows the weighted sources, each with the offset between it and the
// source captured at start (maintain*Offset; else it takes the sources' poses). Source weights
// summing to less than 1 leave the rest to the object's own pose; above 1 they are normalised.
class MultiParentConstraint : public RigConstraint {
 public:
  Object* constrainedObject = nullptr;  // required
  std::vector<WeightedSource> sources;
  bool maintainPositionOffset = true;
  bool maintainRotationOffset = true;

  void Bind() override;
  void RestoreBase() override;
  void Solve(float blend) override;
  void RememberWritten() override;
  static void Describe(Fields<MultiParentConstraint>& f);

 private:
  struct Offset {
    Vec3 position;
    Quat rotation;
  };
  std::vector<Offset> offsets_;
  Vec3 basePosition_, writtenPosition_;
  Quat baseRotation_, writtenRotation_;
  bool written_ = false;
};

// The constrained object turns so that its local `aimAxis` points at the weighted sources (the
// weighted mean of the directions to each), with its local `upAxis` as close to `worldUp` as the
// aim allows (worldUp zero or along the aim: the smallest turn from the current aim, twist kept).
// Source weights summing to less than 1 leave the rest to the current aim; above 1 they are
// normalised.
class MultiAimConstraint : public RigConstraint {
 public:
  Object* constrainedObject = nullptr;  // required
  std::vector<WeightedSource> sources;
  Vec3 aimAxis = Vec3::Forward();  // local; not zero
  Vec3 upAxis = Vec3::Up();        // local; not parallel to aimAxis
  Vec3 worldUp = Vec3::Up();
  // Keep the rotation between the aim and the object as it was at start.
  bool maintainOffset = false;

  void Bind() override;
  void RestoreBase() override;
  void Solve(float blend) override;
  void RememberWritten() override;
  static void Describe(Fields<MultiAimConstraint>& f);
  static bool Validate(const MultiAimConstraint& c, std::string& where, std::string& error);

 private:
  Quat offset_;
  Quat baseRotation_, writtenRotation_;
  bool written_ = false;
};

}  // namespace bg
