/*
 * Bends a root, mid and tip bone so that the tip reaches a target, with the angles coming from
 * SolveTwoBoneIK. Bind captures optional offsets between tip and target. Each rig pass then
 * restores the bones' animated rotations, solves from them, and remembers what was left on the
 * bones for the next pass to compare.
 */
#include "engine/animation/rig_weights.h"
#include "engine/animation/two_bone_ik.h"
#include "platform/rigging.h"

namespace bg {

void TwoBoneIKConstraint::Describe(Fields<TwoBoneIKConstraint>& f) {
  f.Inherit<RigConstraint>();
  f.Required("root", &TwoBoneIKConstraint::root).Required("mid", &TwoBoneIKConstraint::mid);
  f.Required("tip", &TwoBoneIKConstraint::tip).Required("target", &TwoBoneIKConstraint::target);
  f("hint", &TwoBoneIKConstraint::hint);
  f("targetPositionWeight", &TwoBoneIKConstraint::targetPositionWeight);
  f("targetRotationWeight", &TwoBoneIKConstraint::targetRotationWeight);
  f("hintWeight", &TwoBoneIKConstraint::hintWeight);
  f("maintainTargetPositionOffset", &TwoBoneIKConstraint::maintainTargetPositionOffset);
  f("maintainTargetRotationOffset", &TwoBoneIKConstraint::maintainTargetRotationOffset);
}

bool TwoBoneIKConstraint::Validate(const TwoBoneIKConstraint& c, std::string& where,
                                   std::string& error) {
  // Absent bones pass this check; only pairs that are both set are compared, and the first failure
  // is reported.
  if (c.mid && c.root && !c.mid->IsChildOf(*c.root)) {
    where = "/mid";
    error = "the mid bone must lie below the root bone";
    return false;
  }
  if (c.tip && c.mid && !c.tip->IsChildOf(*c.mid)) {
    where = "/tip";
    error = "the tip bone must lie below the mid bone";
    return false;
  }
  return true;
}

void TwoBoneIKConstraint::Bind() {
  weight_ = ClampWeight(weight_);
  targetPositionWeight = ClampWeight(targetPositionWeight);
  targetRotationWeight = ClampWeight(targetRotationWeight);
  hintWeight = ClampWeight(hintWeight);
  for (Driven& d : driven_)
    d = Driven{};
  positionOffset_ = Vec3::Zero();
  rotationOffset_ = Quat::Identity();
  if (!root || !mid || !tip || !target) return;
  // The position offset is a world-space difference, so it does not turn with the target; the
  // rotation offset is relative to the target's rotation.
  if (maintainTargetPositionOffset) positionOffset_ = tip->position() - target->position();
  if (maintainTargetRotationOffset)
    rotationOffset_ = target->rotation().Inverse() * tip->rotation();
}

// Only local rotations are saved, since Solve changes nothing else. Each bone is judged alone: one
// that was re-animated takes a new base while the others get theirs back.
void TwoBoneIKConstraint::RestoreBase() {
  Object* bones[3] = {root, mid, tip};
  for (int i = 0; i < 3; ++i) {
    if (!bones[i]) continue;
    Driven& d = driven_[i];
    if (d.written && bones[i]->localRotation() == d.writtenRotation) {
      bones[i]->setLocalRotation(d.baseRotation);
    } else {
      d.baseRotation = bones[i]->localRotation();
    }
  }
}

void TwoBoneIKConstraint::Solve(float blend) {
  if (!root || !mid || !tip || !target) return;
  // All three transforms are read before any write, because turning the root also moves the bones
  // below it.
  const Object::WorldTransform r = root->worldTransform(), m = mid->worldTransform(),
                               t = tip->worldTransform();
  // Partial weight moves the goal, not the result: the chain stays a solved chain.
  const Vec3 goal = Lerp(t.position, target->position() + positionOffset_,
                         ClampWeight(targetPositionWeight) * blend);
  Vec3 hintPosition;
  if (hint) hintPosition = hint->position();
  Quat rootDelta, midDelta;
  SolveTwoBoneIK({r.position, m.position, t.position}, goal, hint ? &hintPosition : nullptr,
                 ClampWeight(hintWeight) * blend, rootDelta, midDelta);
  // The right-hand factor acts first: the mid bend, then the swing of the whole chain. If the
  // solver fails, both deltas are identity and only the tip's rotation goal still applies.
  const Quat chainDelta = rootDelta * midDelta;
  // Parents are written before children, as a later parent write would carry the child away from
  // its world rotation.
  root->setRotation(rootDelta * r.rotation);
  mid->setRotation(chainDelta * m.rotation);
  const Quat tipGoal = target->rotation() * rotationOffset_;
  tip->setRotation(
      Nlerp(chainDelta * t.rotation, tipGoal, ClampWeight(targetRotationWeight) * blend));
}

void TwoBoneIKConstraint::RememberWritten() {
  Object* bones[3] = {root, mid, tip};
  for (int i = 0; i < 3; ++i) {
    if (!bones[i]) continue;
    // Index order must match RestoreBase: root, mid, tip.
    driven_[i].written = true;
    driven_[i].writtenRotation = bones[i]->localRotation();
  }
}

}  // namespace bg
