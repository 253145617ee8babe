// Another place for an interface element on a screen taller than it is wide (a phone held
// upright): there the element's rectangle takes these values, elsewhere those of the scene data,
// switched whenever the window changes shape. A value left out keeps the scene data's.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class RectTransform;

class PortraitLayout : public Component {
 public:
  Vec2 anchorMin = Unset(), anchorMax = Unset(), pivot = Unset();
  Vec2 sizeDelta = Unset(), anchoredPosition = Unset();
  // Only where the on-screen touch controls are (the place makes room for them).
  bool touchOnly = false;

  static void Describe(Fields<PortraitLayout>& f);

  void OnEnable() override;
  void OnFrame() override;

  static constexpr Vec2 Unset() { return {-1e9f, -1e9f}; }

 private:
  struct Place {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  };
  bool WantsPortrait() const;
  void Apply(bool portrait);

  RectTransform* rect_ = nullptr;  // found at the first enable, with the scene data's place
  Place landscape_{};
  bool portrait_ = false;
};

}  // namespace bg
