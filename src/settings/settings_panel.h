// What the Controls and Display panels share: opened over the pause panel, each is the input's
// modal layer while it shows (pointers and keys reach it alone), and Escape (the pause control's
// keys, the gamepad's Start) goes back to the pause panel, which stays open beneath.
#pragma once

#include "platform/engine.h"
#include "platform/input.h"

namespace bg {

class Input;

class SettingsPanel : public Component {
 public:
  // Hides the panel at the end of this frame, so that the Escape that closed it does not reach
  // the pause panel too once this layer is gone.
  void Close();

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

 protected:
  // While true, Escape is the panel's own (a key being awaited), not a way back.
  virtual bool keepsEscape() const { return false; }
  // The owner's key reads: as GetKeyDown for the topmost layer.
  bool KeyDown(Key key) const;

 private:
  void LeaveLayer();
  Input* layer_ = nullptr;  // while the panel is the input's modal layer
  bool closing_ = false;
};

}  // namespace bg
