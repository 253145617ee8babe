// An on-screen analog stick: a background image with a knob image as its first child. Dragging
// on it moves the knob and sets a two-dimensional input vector; a second pointer-down soon after
// the previous one holds the stick's button until that pointer lifts. Registers itself in
// VirtualInput under its X axis, Y axis and button names at creation.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class Image;
class RectTransform;

class VirtualAnalog : public Component {
 public:
  std::string inputXAxis;
  bool invertX = false;
  std::string inputYAxis;
  bool invertY = false;
  float dead = 0.02f;        // vector lengths up to this give 0 from GetAxis
  float sensitivity = 1.0f;  // factor applied to the vector after each drag event
  std::string buttonName;
  Color pressColor{1, 1, 1, 1};  // the knob's colour while the button is held

  ~VirtualAnalog() override;

  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

  // Answers for the names this stick registered; 0 or false for any other name. When both
  // axis names are equal the X axis answers.
  float GetAxis(std::string_view name) const;
  // -1, 0 or 1 for an axis (no dead zone); 1 or 0 for the button's name.
  float GetAxisRaw(std::string_view name) const;
  bool GetButton(std::string_view name) const;

  Vec2 inputVector() const { return inputVector_; }
  bool pressed() const { return pressed_; }

  static void Describe(Fields<VirtualAnalog>& f);

 private:
  // The signed axis value for `name`; false when the name is neither axis.
  bool AxisValue(std::string_view name, float& value) const;
  void DoubleTapTest();
  void DragStep(const PointerEvent& e);
  void Release();
  bool PointInRectangle(const RectTransform& rect, const PointerEvent& e, Vec2& uv) const;
  void PlaceKnob(Vec2 position);
  void PaintKnob(Color color);
  void ReportMissingImages() const;

  Image* background_ = nullptr;
  Image* knob_ = nullptr;
  Vec2 inputVector_;
  bool pressed_ = false;
  Color normalColor_;
  float lastTapTime_ = 0;  // seconds since start of the previous pointer-down; 0 = none
  float doubleTapTime_ = 0.4f;
};

}  // namespace bg
