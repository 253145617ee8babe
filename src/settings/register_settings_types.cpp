#include "settings/register_settings_types.h"

#include "settings/controls_panel.h"
#include "settings/display_panel.h"
#include "settings/keyboard_navigation.h"
#include "settings/keys_in_text.h"

namespace bg {

void RegisterSettingsTypes(ComponentRegistry& components) {
  components.Add<ControlsPanel>("ControlsPanel");
  components.Add<DisplayPanel>("DisplayPanel");
  components.Add<KeyboardNavigation>("KeyboardNavigation");
  components.Add<KeysInText>("KeysInText");
}

}  // namespace bg
