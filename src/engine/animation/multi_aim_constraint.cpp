/*
 * Turns one object so that its aim axis points at a weighted mix of source objects. Bind clamps
 * the weights and, if asked, records the offset between the aimed and the bound rotation. For each
 * solve, RestoreBase has to come before Solve and RememberWritten after it, so that the constraint
 * starts from the unconstrained rotation instead of its own last result.
 */
#include "engine/animation/rig_weights.h"
#include "platform/rigging.h"

namespace bg {
namespace {

constexpr float kTiny = 1e-6f;

// The turn about `axis` that brings `from` onto `to`, both perpendicular to it.
Quat TwistAbout(Vec3 from, Vec3 to, Vec3 axis) {
  if (from.SqrLength() < kTiny || to.SqrLength() < kTiny) return Quat::Identity();
  // For nearly opposite directions, beyond about 179.2 degrees, the shortest turn has no definite
  // axis. A half turn about `axis` keeps the aim in place.
  if (Dot(from.Normalized(), to.Normalized()) < -0.9999f) return Quat::AngleAxis(180, axis);
  return Quat::FromToRotation(from, to);
}

}  // namespace

void MultiAimConstraint::Describe(Fields<MultiAimConstraint>& f) {
  f.Inherit<RigConstraint>();
  f.Required("constrainedObject", &MultiAimConstraint::constrainedObject);
  f("sources", &MultiAimConstraint::sources)("aimAxis", &MultiAimConstraint::aimAxis);
  f("upAxis", &MultiAimConstraint::upAxis)("worldUp", &MultiAimConstraint::worldUp);
  f("maintainOffset", &MultiAimConstraint::maintainOffset);
}

bool MultiAimConstraint::Validate(const MultiAimConstraint& c, std::string& where,
                                  std::string& error) {
  if (c.aimAxis.Normalized() == Vec3::Zero()) {
    where = "/aimAxis";
    error = "the aim axis must not be zero";
    return false;
  }
  // The cross product of two unit vectors has the squared length sin² of their angle, so axes
  // within about 0.06 degrees of parallel or opposite are refused.
  if (Cross(c.aimAxis.Normalized(), c.upAxis.Normalized()).SqrLength() < kTiny) {
    where = "/upAxis";
    error = "the up axis must not be zero or parallel to the aim axis";
    return false;
  }
  return true;
}

namespace {

// The world rotation that points `aimAxis` along `aim` with `upAxis` toward `worldUp`, or the
// smallest turn of `current` that points it there when no up direction is usable.
Quat AimRotation(Quat current, Vec3 aim, Vec3 aimAxis, Vec3 upAxis, Vec3 worldUp) {
  const Vec3 upWanted = ProjectOnPlane(worldUp, aim);
  // Happens when the world up is zero or lies along the aim.
  if (upWanted.SqrLength() < kTiny) {
    return Quat::FromToRotation(current * aimAxis, aim) * current;
  }
  const Quat pointed = Quat::FromToRotation(aimAxis, aim);
  const Vec3 upNow = ProjectOnPlane(pointed * upAxis, aim);
  // The right-hand turn applies first: the axis is brought onto the aim, then the twist about the
  // aim corrects the up direction without moving it.
  return TwistAbout(upNow, upWanted, aim) * pointed;
}

}  // namespace

void MultiAimConstraint::Bind() {
  weight_ = ClampWeight(weight_);
  written_ = false;
  offset_ = Quat::Identity();
  for (WeightedSource& s : sources)
    s.weight = ClampWeight(s.weight);
  if (!constrainedObject || !maintainOffset) return;
  const Object::WorldTransform self = constrainedObject->worldTransform();
  Vec3 aim = Vec3::Zero();
  for (const WeightedSource& s : sources) {
    // Directions are normalised before weighting, so a source's distance does not affect its
    // share.
    if (s.object) aim += (s.object->position() - self.position).Normalized() * s.weight;
  }
  if (aim.SqrLength() < kTiny) return;
  const Quat aimed = AimRotation(self.rotation, aim.Normalized(), aimAxis.Normalized(),
                                 upAxis.Normalized(), worldUp);
  // Chosen so that `aimed * offset_` gives back the bound rotation as long as the aim is the same.
  offset_ = aimed.Inverse() * self.rotation;
}

void MultiAimConstraint::RestoreBase() {
  if (!constrainedObject) return;
  Object& o = *constrainedObject;
  // If the rotation is still the one written last, nothing has moved the object since, and the
  // base is put back so turns do not add up. Otherwise the new rotation, such as an animator's,
  // becomes the base.
  if (written_ && o.localRotation() == writtenRotation_) {
    o.setLocalRotation(baseRotation_);
  } else {
    baseRotation_ = o.localRotation();
  }
}

// Weights summing to less than 1 leave the rest to the current aim; more are normalised.
void MultiAimConstraint::Solve(float blend) {
  if (!constrainedObject) return;
  const Object::WorldTransform self = constrainedObject->worldTransform();
  const Vec3 axis = aimAxis.Normalized();
  float total = 0;
  for (const WeightedSource& s : sources) {
    if (s.object) total += ClampWeight(s.weight);
  }
  if (!(total > 0) || axis == Vec3::Zero()) return;
  // Clamped weights of 1 and 1 give a scale of 0.5 and leave nothing to the current aim; a single
  // weight of 0.25 leaves it 0.75.
  const float scale = total > 1 ? 1 / total : 1;
  Vec3 aim = (self.rotation * axis) * (1 - total * scale);
  for (const WeightedSource& s : sources) {
    if (s.object)
      aim += (s.object->position() - self.position).Normalized() * (ClampWeight(s.weight) * scale);
  }
  // Opposing directions can cancel out, which leaves no aim; the rotation then stays as it is.
  if (aim.SqrLength() < kTiny) return;
  const Quat aimed =
      AimRotation(self.rotation, aim.Normalized(), axis, upAxis.Normalized(), worldUp) * offset_;
  constrainedObject->setRotation(Nlerp(self.rotation, aimed, blend));
}

void MultiAimConstraint::RememberWritten() {
  if (!constrainedObject) return;
  written_ = true;
  // Read back from the object, since RestoreBase compares for exact equality with what
  // localRotation() returns.
  writtenRotation_ = constrainedObject->localRotation();
}

}  // namespace bg
