#include "engine/animation/rig_weights.h"
#include "platform/animation.h"
#include "platform/rigging.h"

namespace bg {

void WeightedSource::Describe(Fields<WeightedSource>& f) {
  f("object", &WeightedSource::object)("weight", &WeightedSource::weight);
}

void Rig::Describe(Fields<Rig>& f) {
  f("weight", &Rig::weight_);
}

void Rig::SetWeight(float weight) {
  weight_ = ClampWeight(weight);
}

void Rig::OnCreate() {
  weight_ = ClampWeight(weight_);
}

void Rig::OnStart() {
  if (!bound_) Rebuild();
}

void Rig::OnEnable() {
  if (Animation* a = engine().services().animation) a->Add(*this);
}

void Rig::OnDisable() {
  if (Animation* a = engine().services().animation) a->Remove(*this);
}

void Rig::OnDestroy() {
  if (Animation* a = engine().services().animation) a->Remove(*this);
}

void Rig::Rebuild() {
  constraints_.clear();
  object().GetComponentsInChildren<RigConstraint>(constraints_, true);
  for (RigConstraint* c : constraints_)
    c->Bind();
  bound_ = true;
}

// Every constraint, enabled or not, first hands back the animated pose of its bones, so that a
// constraint switched off leaves them animated rather than frozen where it last put them.
void Rig::Evaluate() {
  if (!bound_) Rebuild();
  for (RigConstraint* c : constraints_) {
    if (c->alive()) c->RestoreBase();
  }
  if (weight_ > 0) {
    for (RigConstraint* c : constraints_) {
      const float blend = c->weight() * weight_;
      if (c->alive() && c->isActiveAndEnabled() && blend > 0) c->Solve(blend);
    }
  }
  for (RigConstraint* c : constraints_) {
    if (c->alive()) c->RememberWritten();
  }
}

void RigConstraint::Describe(Fields<RigConstraint>& f) {
  f("weight", &RigConstraint::weight_);
}

void RigConstraint::SetWeight(float weight) {
  weight_ = ClampWeight(weight);
}

void RigConstraint::OnCreate() {
  weight_ = ClampWeight(weight_);
}

}  // namespace bg
