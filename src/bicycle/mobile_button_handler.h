// An on-screen riding control: reports `direction` while a pointer is down on it.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class MobileButtonHandler : public Component {
 public:
  int buttonPressed = 0;
  int direction = 0;  // braking and left steering report negative values

  void OnPointerDown(const PointerEvent&) override { buttonPressed = direction; }
  void OnPointerUp(const PointerEvent&) override { buttonPressed = 0; }

  static void Describe(Fields<MobileButtonHandler>& f);
};

}  // namespace bg
