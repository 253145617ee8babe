// The parts of a colour picker that take pointers: a press or drag on the saturation/value
// square or the hue bar picks at the pointer's place in it.
#pragma once

#include "platform/color_picker.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/ui.h"

namespace bg {

class ColorPickerArea : public Component {
 public:
  enum class Part { Square, Hue };
  Part part = Part::Square;
  ColorPicker* picker = nullptr;

  void OnPointerDown(const PointerEvent& e) override { Pick(e); }
  void OnPointerDrag(const PointerEvent& e) override { Pick(e); }
  static void Describe(Fields<ColorPickerArea>&) {}

 private:
  void Pick(const PointerEvent& e);
};

}  // namespace bg
