/*
 * Turns a press or drag into fractions of the part's rectangle and passes them to the picker;
 * without a picker, rectangle, Ui or area the event is ignored.
 */
#include "engine/ui/color_picker_area.h"

#include <algorithm>

namespace bg {

void ColorPickerArea::Pick(const PointerEvent& e) {
  const RectTransform* rect = GetComponent<RectTransform>();
  const Ui* ui = engine().services().ui;
  if (!picker || !rect || !ui) return;
  Vec2 local;
  if (!ui->ScreenPointToLocalPointInRectangle(*rect, e.position, e.pressCamera, local)) return;
  const Rect r = rect->rect();
  if (r.width <= 0 || r.height <= 0) return;
  // A pointer dragged past an edge keeps picking at that edge.
  const float fx = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
  const float fy = std::clamp((local.y - r.y) / r.height, 0.0f, 1.0f);
  if (part == Part::Square) {
    picker->PickSaturationValue(fx, fy);
  } else {
    picker->PickHue(fx);
  }
}

}  // namespace bg
