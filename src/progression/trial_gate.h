// One gate of a time-trial course: an opening between two posts, ridden through along its
// object's forward. Its object sits on the ground midway between the posts. The parts listed in
// `paint` wear the material of the gate's state, so a rider sees which gate comes next and which
// one was missed.
#pragma once

#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/render.h"

namespace bg {

enum class GateLook { Waiting, Next, Passed, Missed };
BG_ENUM_NAMES(GateLook, Waiting, Next, Passed, Missed);

class TrialGate : public Component {
 public:
  float width = 6;   // m between the posts
  float height = 4;  // m from the ground to the banner
  std::vector<MeshRenderer*> paint;
  Material* waitingMaterial = nullptr;  // optional: without one, what `paint` wore at start
  Material* nextMaterial = nullptr;     // optional, like the others: null keeps the waiting look
  Material* passedMaterial = nullptr;
  Material* missedMaterial = nullptr;
  GateLook look = GateLook::Waiting;

  static void Describe(Fields<TrialGate>& f);

  void OnCreate() override;

  // Whether the straight path from `from` to `to` goes through the opening forwards; `fraction`
  // (0..1 along the path) says where.
  bool Crossed(Vec3 from, Vec3 to, float& fraction) const;
  void Show(GateLook newLook);

 private:
  Material* MaterialFor(GateLook l) const;
  std::vector<Material*> startMaterials_;  // one per part of `paint`
};

}  // namespace bg
