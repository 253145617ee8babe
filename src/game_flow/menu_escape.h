// Escape in the bike menu closes what is open on top of it: the offer of an advertisement, the
// skin shop, the paint picker's controls (the challenges panel and a shown advertisement close
// on their own keys). While any of them is open it claims Escape, so that in a window Escape
// closes it instead of quitting the game; on the bare menu Escape still quits.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class ColorPicker;
class Input;

class MenuEscape : public Component {
 public:
  std::vector<Object*> panels;    // closed one at a time, the first one shown first
  ColorPicker* picker = nullptr;  // optional: its controls are hidden after the panels

  void OnFrame() override;
  void OnDisable() override;

  static void Describe(Fields<MenuEscape>& f);

 private:
  bool AnythingOpen(const Input& input) const;
  void CloseTopmost();
  void Claim(Input& input, bool on);

  bool claimed_ = false;
  bool layerOpen_ = false;  // a modal layer was open at the last frame
};

}  // namespace bg
