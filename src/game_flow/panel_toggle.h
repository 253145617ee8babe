// Shows or hides a menu panel from a button ("ShopButton" and the skin shop).
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class PanelToggle : public Component {
 public:
  Object* panel = nullptr;

  void Toggle();
  void Show();
  void Hide();

  static void Describe(Fields<PanelToggle>& f) { f.Required("panel", &PanelToggle::panel); }
};

}  // namespace bg
