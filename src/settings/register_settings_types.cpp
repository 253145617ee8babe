/*
 * Registers the settings components, each under a string that matches its class name; the string
 * is separate, so renaming a class does not change the registered name.
 */
#include "settings/register_settings_types.h"

#include "settings/camera_panel.h"
#include "settings/controls_panel.h"
#include "settings/display_panel.h"
#include "settings/keyboard_navigation.h"
#include "settings/keys_in_text.h"

namespace bg {

void RegisterSettingsTypes(ComponentRegistry& components) {
  components.Add<CameraPanel>("CameraPanel");
  components.Add<ControlsPanel>("ControlsPanel");
  components.Add<DisplayPanel>("DisplayPanel");
  components.Add<KeyboardNavigation>("KeyboardNavigation");
  components.Add<KeysInText>("KeysInText");
}

}  // namespace bg
