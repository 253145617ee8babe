// Opens and closes the pause panel with Escape (the gamepad's Start) and the pause button. While
// it is live it claims Escape, so that in a window Escape pauses instead of quitting (the
// window's close button still quits). Game time keeps running under the panel.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class PauseToggle : public Component {
 public:
  Object* panel = nullptr;

  void Toggle();
  void Open();
  void Close();
  bool open() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  static void Describe(Fields<PauseToggle>& f);

 private:
  bool claimed_ = false;
};

}  // namespace bg
