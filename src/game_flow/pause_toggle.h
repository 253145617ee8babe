// Opens and closes the pause panel with Escape (the gamepad's Start) and the pause button. While
// it is live it claims Escape, so that in a window Escape pauses instead of quitting (the
// window's close button still quits). Game time keeps running under the panel.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class PauseToggle : public Component {
 public:
  Object* panel = nullptr;
  // Panels opened from the pause panel (settings): Escape closes an open one and goes back to
  // the pause panel; closing the pause panel closes them too.
  std::vector<Object*> subPanels;

  void Toggle();
  void Open();
  void Close();
  bool open() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  static void Describe(Fields<PauseToggle>& f);

 private:
  // Hides the first open sub-panel; false when none is open.
  bool CloseSubPanel();
  bool claimed_ = false;
};

}  // namespace bg
