#include "touch_input/virtual_button.h"

#include "platform/ui.h"
#include "touch_input/virtual_input.h"

namespace bg {

void VirtualButton::Describe(Fields<VirtualButton>& f) {
  using B = VirtualButton;
  f("inputName", &B::inputName)("pressColor", &B::pressColor);
  f("image", &B::image_)("normalColor", &B::normalColor_)("pressed", &B::pressed_);
  f("downThisFrame", &B::downThisFrame_)("upThisFrame", &B::upThisFrame_);
  f("heldFrames", &B::heldFrames_);
}

VirtualButton::~VirtualButton() {
  // Also covers an engine torn down without destroying its scene first.
  VirtualInput::Forget(*this);
}

void VirtualButton::OnCreate() {
  image_ = GetComponent<Image>();
  if (image_) normalColor_ = image_->color;
  VirtualInput::RegisterButton(inputName, this);
}

void VirtualButton::OnDisable() {
  // No frame update clears an edge while disabled, and a disabled button gets no pointer-up:
  // without this a hidden button could answer a press or a press edge until shown again.
  Paint(normalColor_);
  pressed_ = downThisFrame_ = upThisFrame_ = false;
  heldFrames_ = 0;
}

void VirtualButton::OnDestroy() {
  // The object stays readable until its scene unloads, but a reader must not see it any more.
  VirtualInput::Forget(*this);
}

void VirtualButton::OnFrame() {
  if (pressed_) {
    if (downThisFrame_)
      downThisFrame_ = false;
    else if (heldFrames_ == 0)
      downThisFrame_ = true;
    ++heldFrames_;
  } else {
    if (upThisFrame_)
      upThisFrame_ = false;
    else if (heldFrames_ != 0)
      upThisFrame_ = true;
    heldFrames_ = 0;
    downThisFrame_ = false;
  }
}

void VirtualButton::OnPointerDown(const PointerEvent&) {
  Paint(pressColor);
  pressed_ = true;
}

void VirtualButton::OnPointerUp(const PointerEvent&) {
  Paint(normalColor_);
  pressed_ = false;
}

void VirtualButton::Paint(Color color) {
  if (image_ && image_->alive()) image_->color = color;
}

}  // namespace bg
