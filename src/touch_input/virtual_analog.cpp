#include "touch_input/virtual_analog.h"

#include "platform/device.h"
#include "platform/ui.h"
#include "touch_input/virtual_input.h"

namespace bg {
namespace {

// Unlike Sign, 0 for 0: a centred stick reports no direction.
float SignOrZero(float v) {
  return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

template <class C>
bool Usable(const C* c) {
  return c && c->alive();
}

}  // namespace

void VirtualAnalog::Describe(Fields<VirtualAnalog>& f) {
  using A = VirtualAnalog;
  f("inputXAxis", &A::inputXAxis)("invertX", &A::invertX);
  f("inputYAxis", &A::inputYAxis)("invertY", &A::invertY);
  // The knob's vector is at most 1 long; flipping an axis is what invertX and invertY are for.
  f("dead", &A::dead).Range(0, 1)("sensitivity", &A::sensitivity).Min(0);
  f("buttonName", &A::buttonName);
  f("pressColor", &A::pressColor)("background", &A::background_)("knob", &A::knob_);
  f("inputVector", &A::inputVector_)("pressed", &A::pressed_)("normalColor", &A::normalColor_);
  f("lastTapTime", &A::lastTapTime_)("doubleTapTime", &A::doubleTapTime_);
}

VirtualAnalog::~VirtualAnalog() {
  // Also covers an engine torn down without destroying its scene first.
  VirtualInput::Forget(*this);
}

void VirtualAnalog::OnCreate() {
  lastTapTime_ = 0;
  background_ = GetComponent<Image>();
  Object* first = object().childCount() > 0 ? object().child(0) : nullptr;
  knob_ = first ? first->GetComponent<Image>() : nullptr;
  if (knob_) normalColor_ = knob_->color;
  ReportMissingImages();
  VirtualInput::RegisterAnalog(inputXAxis, this);
  VirtualInput::RegisterAnalog(inputYAxis, this);
  VirtualInput::RegisterAnalog(buttonName, this);
}

void VirtualAnalog::ReportMissingImages() const {
  if ((background_ && knob_) || !engine().services().device) return;
  const char* missing = background_ ? "its first child has no Image (the knob)"
                        : knob_     ? "the object has no Image (the background)"
                                    : "neither the object nor its first child has an Image";
  engine().device().Log("VirtualAnalog on " + object().path() + ": " + missing +
                        "; the stick works without showing it");
}

void VirtualAnalog::OnDisable() {
  // A disabled stick gets no pointer-up; it must not stay deflected or held meanwhile.
  Release();
}

void VirtualAnalog::OnDestroy() {
  // The object stays readable until its scene unloads, but a reader must not see it any more.
  VirtualInput::Forget(*this);
}

void VirtualAnalog::OnPointerDown(const PointerEvent& e) {
  DoubleTapTest();
  DragStep(e);
}

void VirtualAnalog::OnPointerDrag(const PointerEvent& e) {
  DragStep(e);
}

void VirtualAnalog::OnPointerUp(const PointerEvent&) {
  Release();
}

void VirtualAnalog::Release() {
  PaintKnob(normalColor_);
  pressed_ = false;
  inputVector_ = {0, 0};
  PlaceKnob({0, 0});
}

void VirtualAnalog::DoubleTapTest() {
  const double now = engine().time().time();
  if (lastTapTime_ > 0 && now - lastTapTime_ < doubleTapTime_) {
    PaintKnob(pressColor);
    pressed_ = true;
  }
  lastTapTime_ = static_cast<float>(now);
}

void VirtualAnalog::DragStep(const PointerEvent& e) {
  const RectTransform* rect = GetComponent<RectTransform>();
  Vec2 uv;
  if (rect && PointInRectangle(*rect, e, uv)) {
    inputVector_ = {2 * uv.x + 1, 2 * uv.y - 1};
    const float length = inputVector_.Length();
    if (length > 1) inputVector_ = inputVector_ / length;
    PlaceKnob({inputVector_.x * rect->width() / 3, inputVector_.y * rect->height() / 3});
  }
  inputVector_ = inputVector_ * sensitivity;
}

// The pointer in fractions of the rectangle's size, relative to its pivot.
bool VirtualAnalog::PointInRectangle(const RectTransform& rect, const PointerEvent& e,
                                     Vec2& uv) const {
  if (!engine().services().ui) return false;
  Vec2 local;
  if (!engine().ui().ScreenPointToLocalPointInRectangle(rect, e.position, e.pressCamera, local))
    return false;
  const Rect r = rect.rect();
  // A collapsed rectangle gives no direction; dividing by it would make the axes NaN.
  if (!(r.width > 0) || !(r.height > 0)) return false;
  uv = {local.x / r.width, local.y / r.height};
  return true;
}

void VirtualAnalog::PlaceKnob(Vec2 position) {
  if (!Usable(knob_)) return;
  if (RectTransform* rect = knob_->object().GetComponent<RectTransform>())
    rect->anchoredPosition = position;
}

void VirtualAnalog::PaintKnob(Color color) {
  if (Usable(knob_)) knob_->color = color;
}

bool VirtualAnalog::AxisValue(std::string_view name, float& value) const {
  if (name == inputXAxis) {
    value = invertX ? -inputVector_.x : inputVector_.x;
    return true;
  }
  if (name == inputYAxis) {
    value = invertY ? -inputVector_.y : inputVector_.y;
    return true;
  }
  return false;
}

float VirtualAnalog::GetAxis(std::string_view name) const {
  if (inputVector_.Length() <= dead) return 0;
  float value = 0;
  return AxisValue(name, value) ? value : 0;
}

float VirtualAnalog::GetAxisRaw(std::string_view name) const {
  float value = 0;
  if (AxisValue(name, value)) return SignOrZero(value);
  if (name == buttonName) return pressed_ ? 1.0f : 0.0f;
  return 0;
}

bool VirtualAnalog::GetButton(std::string_view name) const {
  return name == buttonName && pressed_;
}

}  // namespace bg
