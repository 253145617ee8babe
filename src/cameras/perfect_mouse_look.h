// Free look on the follow camera: turns it with the pointer-movement axes, smoothed and clamped,
// and tells the follow camera through `movement` whether the player is turning the view.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class PerfectMouseLook : public Component {
 public:
  Vec2 clampInDegrees{360, 180};  // total range per axis; 360 or more is unclamped
  Vec2 sensitivity{2, 2};
  Vec2 smoothing{3, 3};
  Vec2 targetDirection;  // base orientation: x pitch, y heading, degrees
  bool movement = false;
  bool autoRotate = false;  // hand the view back to the follow camera when the input stops

  static void Describe(Fields<PerfectMouseLook>& f);

  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  void CaptureBase();
  void ApplyLook();

  Vec2 absoluteLook;
  Vec2 smoothedDelta;
};

}  // namespace bg
