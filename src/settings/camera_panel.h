// The Camera panel, opened from the pause panel: the riding camera's shake on hard landings,
// its field of view widening with speed and its lag behind hops and drops, each on or off,
// stored and followed by the camera at once. Usable with a mouse, the keyboard or a gamepad (a
// KeyboardNavigation on the same object).
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "settings/settings_panel.h"
#include "settings/stored_settings.h"

namespace bg {

class Button;

class CameraPanel : public SettingsPanel {
 public:
  Button* shakeButton = nullptr;  // each toggle's "Label" shows On or Off
  Button* speedFovButton = nullptr;
  Button* lagButton = nullptr;
  Button* backButton = nullptr;

  // State the trace reads: the settings as stored.
  bool shake = true;
  bool speedFov = true;
  bool lag = true;

  void ToggleShake();
  void ToggleSpeedFov();
  void ToggleLag();

  void OnCreate() override;
  void OnEnable() override;

  static void Describe(Fields<CameraPanel>& f);

 private:
  void Toggle(bool CameraFeelFlags::*flag);
  void Refresh(const CameraFeelFlags& flags);
};

}  // namespace bg
