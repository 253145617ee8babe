// Keeps a material's main colour equal to a colour picker's: the bicycle's paint follows the
// player's picking.
#pragma once

#include "platform/color_picker.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class PaintColorBinding : public Component {
 public:
  bool getStartingColorFromMaterial = false;  // at start, the picker takes the material's colour
  ColorPicker* picker = nullptr;
  Material* material = nullptr;

  void OnStart() override;
  void OnDestroy() override;

  static void Describe(Fields<PaintColorBinding>& f);

 private:
  int subscription_ = 0;
};

}  // namespace bg
