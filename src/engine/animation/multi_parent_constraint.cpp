/*
 * Blends an object's world position and rotation toward a weighted mix of source objects. Bind
 * records where the object sits relative to each source, and Solve rebuilds those poses from the
 * sources' current transforms. Rig::Evaluate calls RestoreBase, Solve and RememberWritten in that
 * order on each pass, so a solve starts from the animated pose and not from its own last result.
 */
#include "engine/animation/rig_weights.h"
#include "platform/rigging.h"

namespace bg {

void MultiParentConstraint::Describe(Fields<MultiParentConstraint>& f) {
  f.Inherit<RigConstraint>();
  f.Required("constrainedObject", &MultiParentConstraint::constrainedObject);
  f("sources", &MultiParentConstraint::sources);
  f("maintainPositionOffset", &MultiParentConstraint::maintainPositionOffset);
  f("maintainRotationOffset", &MultiParentConstraint::maintainRotationOffset);
}

void MultiParentConstraint::Bind() {
  weight_ = ClampWeight(weight_);
  written_ = false;
  offsets_.assign(sources.size(), Offset{Vec3::Zero(), Quat::Identity()});
  if (!constrainedObject) return;
  // Offsets are stored in each source's own frame, so the object orbits a source that turns. An
  // offset left at zero or identity snaps to the source itself.
  const Object::WorldTransform self = constrainedObject->worldTransform();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    sources[i].weight = ClampWeight(sources[i].weight);
    if (!sources[i].object) continue;
    const Object::WorldTransform s = sources[i].object->worldTransform();
    const Quat toSource = s.rotation.Inverse();
    if (maintainPositionOffset) offsets_[i].position = toSource * (self.position - s.position);
    if (maintainRotationOffset) offsets_[i].rotation = toSource * self.rotation;
  }
}

void MultiParentConstraint::RestoreBase() {
  if (!constrainedObject) return;
  Object& o = *constrainedObject;
  // A pose still equal to the last written one means nobody has moved the object since, so the
  // saved base returns. Otherwise the new pose becomes the base.
  if (written_ && o.localPosition() == writtenPosition_ && o.localRotation() == writtenRotation_) {
    o.setLocalPosition(basePosition_);
    o.setLocalRotation(baseRotation_);
  } else {
    basePosition_ = o.localPosition();
    baseRotation_ = o.localRotation();
  }
}

// Weights summing to less than 1 leave the rest to the object's own pose; more are normalised.
void MultiParentConstraint::Solve(float blend) {
  if (!constrainedObject) return;
  float total = 0;
  for (const WeightedSource& s : sources) {
    if (s.object) total += ClampWeight(s.weight);
  }
  if (!(total > 0)) return;
  // Weights 0.25 and 0.5 keep scale 1 and leave own at 0.25; weights 1 and 1 give scale 0.5 and
  // own 0.
  const float scale = total > 1 ? 1 / total : 1;
  const Object::WorldTransform self = constrainedObject->worldTransform();
  const float own = 1 - total * scale;
  Vec3 position = self.position * own;
  Quat sum{self.rotation.x * own, self.rotation.y * own, self.rotation.z * own,
           self.rotation.w * own};
  const std::size_t n = std::min(sources.size(), offsets_.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!sources[i].object) continue;
    const float w = ClampWeight(sources[i].weight) * scale;
    const Object::WorldTransform s = sources[i].object->worldTransform();
    position += (s.position + s.rotation * offsets_[i].position) * w;
    Quat q = s.rotation * offsets_[i].rotation;
    if (Dot(q, self.rotation) < 0) q = Quat{-q.x, -q.y, -q.z, -q.w};  // the shorter arc
    sum = Quat{sum.x + q.x * w, sum.y + q.y * w, sum.z + q.z * w, sum.w + q.w * w};
  }
  // Opposing rotations can cancel to almost nothing, which has no direction to normalise.
  const Quat rotation = Dot(sum, sum) > 1e-12f ? sum.Normalized() : self.rotation;
  constrainedObject->SetPositionAndRotation(Lerp(self.position, position, blend),
                                            Nlerp(self.rotation, rotation, blend));
}

void MultiParentConstraint::RememberWritten() {
  if (!constrainedObject) return;
  written_ = true;
  writtenPosition_ = constrainedObject->localPosition();
  writtenRotation_ = constrainedObject->localRotation();
}

}  // namespace bg
