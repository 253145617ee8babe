// The Controls panel, opened from the pause panel: each control's two keys, mouse sensitivity,
// inverted look and a reset to the defaults, usable with a mouse, the keyboard or a gamepad (a
// KeyboardNavigation on the same object), and stored at once.
//
// Moving a key: press a key's place (click it, or focus it and press Return), then the new key.
// Escape keeps the old one and Backspace leaves the place empty (a control keeps at least one
// key). A key with a meaning of its own (F1, F11, the walking keys) is refused; a key another
// control has is named, and pressing it again swaps the two controls' keys, so no key is ever
// taken from a control unseen.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "settings/key_rules.h"
#include "settings/settings_panel.h"

namespace bg {

class Button;
class KeyboardNavigation;
class Text;

class ControlsPanel : public SettingsPanel {
 public:
  // A row per control is made from `rowTemplate` under `rows`, `rowSpacing` apart downwards. The
  // row's "Label" shows the control, its buttons "First" and "Second" (each with a "Label") the
  // keys; they are named "Key<Control>1" and "Key<Control>2" ("KeyPedal1").
  Object* rows = nullptr;
  Template* rowTemplate = nullptr;
  float rowSpacing = 40;  // canvas units
  Button* sensitivityDown = nullptr;
  Button* sensitivityUp = nullptr;
  Text* sensitivityValue = nullptr;
  Button* invertLook = nullptr;  // its "Label" shows On or Off
  Button* resetButton = nullptr;
  Button* backButton = nullptr;
  Text* message = nullptr;
  int sensitivityStep = 10;  // percent per press

  // State the trace reads: what the message line says, "pedal 1" while a key is awaited, and
  // the look settings in force.
  std::string status;
  std::string awaiting;
  int sensitivity = 100;  // percent
  bool invertedLook = false;

  void Listen(Control control, int place);
  void StepSensitivity(int direction);
  void ToggleInvertLook();
  void ResetToDefaults();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  static void Describe(Fields<ControlsPanel>& f);

 protected:
  bool keepsEscape() const override { return listening_; }

 private:
  struct KeyRow {
    Button* first = nullptr;
    Button* second = nullptr;
  };
  void BuildRows();
  void Refresh();
  void Say(std::string text);
  void StopListening();
  void Take(Key key);
  void Commit(const KeyTable& table);

  std::vector<KeyRow> keyRows_;
  KeyboardNavigation* navigation_ = nullptr;
  bool listening_ = false;
  Control control_ = Control::Pedal;
  int place_ = 0;
  int64_t listenFrame_ = -1;        // the frame the wait began: its own key press is not the answer
  Key swapOffered_ = Key::Unknown;  // a key another control has, named once
};

}  // namespace bg
