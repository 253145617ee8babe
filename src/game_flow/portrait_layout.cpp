#include "game_flow/portrait_layout.h"

#include "platform/input.h"
#include "platform/ui.h"

namespace bg {
namespace {

Vec2 Or(Vec2 value, Vec2 otherwise) {
  return value == PortraitLayout::Unset() ? otherwise : value;
}

}  // namespace

void PortraitLayout::Describe(Fields<PortraitLayout>& f) {
  using P = PortraitLayout;
  f("anchorMin", &P::anchorMin)("anchorMax", &P::anchorMax)("pivot", &P::pivot);
  f("sizeDelta", &P::sizeDelta)("anchoredPosition", &P::anchoredPosition);
  f("touchOnly", &P::touchOnly);
}

// On every enable, so that a panel opened on a phone is never drawn in its landscape place.
void PortraitLayout::OnEnable() {
  if (!rect_) {
    rect_ = GetComponent<RectTransform>();
    if (!rect_) return;
    landscape_ = {rect_->anchorMin, rect_->anchorMax, rect_->pivot, rect_->sizeDelta,
                  rect_->anchoredPosition};
  }
  Apply(WantsPortrait());
}

// Checked every frame, as a window may be turned or resized at any time; cheap when nothing
// changed.
void PortraitLayout::OnFrame() {
  if (!rect_) return;
  const bool portrait = WantsPortrait();
  if (portrait != portrait_) Apply(portrait);
}

bool PortraitLayout::WantsPortrait() const {
  const Ui* ui = engine().services().ui;
  if (!ui || ui->screenHeight() <= ui->screenWidth()) return false;
  const Input* input = engine().services().input;
  return !touchOnly || (input && input->touchMode());
}

void PortraitLayout::Apply(bool portrait) {
  portrait_ = portrait;
  const Place& l = landscape_;
  rect_->anchorMin = portrait ? Or(anchorMin, l.anchorMin) : l.anchorMin;
  rect_->anchorMax = portrait ? Or(anchorMax, l.anchorMax) : l.anchorMax;
  rect_->pivot = portrait ? Or(pivot, l.pivot) : l.pivot;
  rect_->sizeDelta = portrait ? Or(sizeDelta, l.sizeDelta) : l.sizeDelta;
  rect_->anchoredPosition =
      portrait ? Or(anchoredPosition, l.anchoredPosition) : l.anchoredPosition;
}

}  // namespace bg
