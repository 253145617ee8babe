// The Display panel, opened from the pause panel: fullscreen, vertical sync, a frame-rate cap and
// the window's size, applied by the program's window at once and stored (a headless run keeps
// them and shows nothing). Usable with a mouse, the keyboard or a gamepad (a KeyboardNavigation on
// the same object).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "settings/settings_panel.h"

namespace bg {

class Button;
class Text;

class DisplayPanel : public SettingsPanel {
 public:
  Button* fullscreenButton = nullptr;  // each toggle's "Label" shows On or Off
  Button* vsyncButton = nullptr;
  Button* frameCapDown = nullptr;
  Button* frameCapUp = nullptr;
  Text* frameCapValue = nullptr;
  Button* windowSizeDown = nullptr;
  Button* windowSizeUp = nullptr;
  Text* windowSizeValue = nullptr;
  Button* resetButton = nullptr;
  Button* backButton = nullptr;
  // The caps the steps offer (0: none) and the window sizes, smallest first.
  std::vector<int> frameRateCaps{0, 30, 60, 90, 120, 144, 240};
  std::vector<Vec2> windowSizes{{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};

  // State the trace reads: the settings as the device has them.
  bool fullscreen = false;
  bool vsync = true;
  int frameRateCap = 0;
  std::string windowSize;  // "1280x720"

  void ToggleFullscreen();
  void ToggleVsync();
  void StepFrameRateCap(int direction);
  void StepWindowSize(int direction);
  void ResetToDefaults();

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;

  static void Describe(Fields<DisplayPanel>& f);
  // Frame-rate caps and window sizes the device would refuse are refused here, at the load.
  static bool Validate(const DisplayPanel& p, std::string& where, std::string& error);

 private:
  void Refresh();
};

}  // namespace bg
