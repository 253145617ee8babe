// Opens and closes the pause panel with Escape (the gamepad's Start) and the pause button. While
// it is live it claims Escape, so that in a window Escape pauses instead of quitting (the
// window's close button still quits). Game time keeps running under the panel, but the panel
// is the input's modal layer: keys, sticks and pointers reach nothing behind it.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class Input;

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
  void OnDestroy() override;

  static void Describe(Fields<PauseToggle>& f);

 private:
  void SetModal(bool on);

  bool claimed_ = false;
  Input* modalInput_ = nullptr;  // while the panel is the input's modal layer
};

}  // namespace bg
