#include "progression/trial_gate.h"

#include <cmath>

namespace bg {

void TrialGate::Describe(Fields<TrialGate>& f) {
  using G = TrialGate;
  f("width", &G::width).Above(0)("height", &G::height).Above(0);
  f("paint", &G::paint)("waitingMaterial", &G::waitingMaterial);
  f("nextMaterial", &G::nextMaterial)("passedMaterial", &G::passedMaterial);
  f("missedMaterial", &G::missedMaterial)("look", &G::look);
}

void TrialGate::OnCreate() {
  startMaterials_.clear();
  for (const MeshRenderer* part : paint)
    startMaterials_.push_back(part ? part->material : nullptr);
}

// A path that starts exactly on the gate's plane counts when it leaves it forwards, so that a
// rider placed on the line still starts the clock; one that ends there waits for the next step.
bool TrialGate::Crossed(Vec3 from, Vec3 to, float& fraction) const {
  const Vec3 centre = object().position();
  Vec3 forward = object().forward();
  forward = Vec3(forward.x, 0, forward.z).Normalized();
  if (forward.SqrLength() == 0) return false;
  const float before = Dot(from - centre, forward), after = Dot(to - centre, forward);
  if (!(before <= 0 && after > 0)) return false;
  fraction = before == after ? 0 : before / (before - after);
  const Vec3 at = Lerp(from, to, fraction);
  const Vec3 right = Cross(Vec3::Up(), forward);
  const float across = Dot(at - centre, right);
  const float up = at.y - centre.y;
  return std::fabs(across) <= width * 0.5f && up >= -1 && up <= height;
}

Material* TrialGate::MaterialFor(GateLook l) const {
  switch (l) {
    case GateLook::Next:
      return nextMaterial;
    case GateLook::Passed:
      return passedMaterial;
    case GateLook::Missed:
      return missedMaterial;
    case GateLook::Waiting:
      break;
  }
  return waitingMaterial;
}

void TrialGate::Show(GateLook newLook) {
  look = newLook;
  Material* chosen = MaterialFor(newLook);
  if (!chosen) chosen = waitingMaterial;
  for (std::size_t i = 0; i < paint.size(); ++i) {
    if (!paint[i]) continue;
    Material* start = i < startMaterials_.size() ? startMaterials_[i] : nullptr;
    paint[i]->material = chosen ? chosen : start;
  }
}

}  // namespace bg
