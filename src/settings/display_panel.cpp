/*
 * Steps and toggles the window's display settings, with the Device as the source of truth. A click
 * asks the Device for a change, stores the outcome in the preferences and refreshes the panel's
 * copies and labels. Refresh also runs on each of the panel's frames, so changes made elsewhere
 * show up without a notification. Without a Device the controls do nothing.
 */
#include "settings/display_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "settings/panel_widgets.h"
#include "settings/stored_settings.h"

namespace bg {
namespace {

std::string SizeText(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

std::string CapText(int fps) {
  return fps == 0 ? "None" : std::to_string(fps) + " fps";
}

// The index of the step nearest `value` in an ascending list of steps.
template <class T, class Distance>
int Nearest(const std::vector<T>& steps, Distance distance) {
  // A tie keeps the earlier, smaller step because the comparison is strict. An empty list also
  // gives 0, which is no valid index, so callers check for emptiness first.
  int best = 0;
  for (int i = 1; i < static_cast<int>(steps.size()); ++i)
    if (distance(steps[static_cast<std::size_t>(i)]) <
        distance(steps[static_cast<std::size_t>(best)]))
      best = i;
  return best;
}

}  // namespace

void DisplayPanel::Describe(Fields<DisplayPanel>& f) {
  using P = DisplayPanel;
  f("fullscreenButton", &P::fullscreenButton)("vsyncButton", &P::vsyncButton);
  f("frameCapDown", &P::frameCapDown)("frameCapUp", &P::frameCapUp);
  f("frameCapValue", &P::frameCapValue);
  f("windowSizeDown", &P::windowSizeDown)("windowSizeUp", &P::windowSizeUp);
  f("windowSizeValue", &P::windowSizeValue);
  f("resetButton", &P::resetButton)("backButton", &P::backButton);
  f("frameRateCaps", &P::frameRateCaps)("windowSizes", &P::windowSizes);
  f("fullscreen", &P::fullscreen)("vsync", &P::vsync)("frameRateCap", &P::frameRateCap);
  f("windowSize", &P::windowSize);
}

// Stops at the first bad entry, leaving its path in `where`, such as \"/frameRateCaps/2\", and the
// accepted range in `error`. Empty lists pass, and the step methods then do nothing.
bool DisplayPanel::Validate(const DisplayPanel& p, std::string& where, std::string& error) {
  for (std::size_t i = 0; i < p.frameRateCaps.size(); ++i) {
    const int fps = p.frameRateCaps[i];
    // 0 means no cap and is accepted although it lies outside the device's range.
    if (fps == 0 || (fps >= Device::kMinFrameRateCap && fps <= Device::kMaxFrameRateCap)) continue;
    where = "/frameRateCaps/" + std::to_string(i);
    error = "expected 0 (no cap) or " + std::to_string(Device::kMinFrameRateCap) + " to " +
            std::to_string(Device::kMaxFrameRateCap) + " frames per second";
    return false;
  }
  for (std::size_t i = 0; i < p.windowSizes.size(); ++i) {
    const Vec2 s = p.windowSizes[i];
    // Sides are floats here but StepWindowSize casts them to int, so a fractional side would be
    // cut silently if it were let through.
    const auto fits = [](float side) {
      return side == std::round(side) && side >= Device::kMinWindowSide &&
             side <= Device::kMaxWindowSide;
    };
    if (fits(s.x) && fits(s.y)) continue;
    where = "/windowSizes/" + std::to_string(i);
    error = "expected whole sides of " + std::to_string(Device::kMinWindowSide) + " to " +
            std::to_string(Device::kMaxWindowSide) + " points";
    return false;
  }
  return true;
}

void DisplayPanel::OnCreate() {
  OnClick(fullscreenButton, [this] { ToggleFullscreen(); });
  OnClick(vsyncButton, [this] { ToggleVsync(); });
  OnClick(frameCapDown, [this] { StepFrameRateCap(-1); });
  OnClick(frameCapUp, [this] { StepFrameRateCap(1); });
  OnClick(windowSizeDown, [this] { StepWindowSize(-1); });
  OnClick(windowSizeUp, [this] { StepWindowSize(1); });
  OnClick(resetButton, [this] { ResetToDefaults(); });
  OnClick(backButton, [this] { Close(); });
}

void DisplayPanel::OnEnable() {
  SettingsPanel::OnEnable();
  Refresh();
}

// F11 changes fullscreen behind the panel's back, and the player resizes the window.
void DisplayPanel::OnFrame() {
  SettingsPanel::OnFrame();
  Refresh();
}

void DisplayPanel::ToggleFullscreen() {
  Device* device = engine().services().device;
  if (!device) return;
  device->SetFullscreen(!device->fullscreen());
  // Stores what the device reports after the call rather than the value asked for, so the
  // preferences match the actual state.
  if (Prefs* prefs = engine().services().prefs) StoreFullscreen(*prefs, device->fullscreen());
  Refresh();
}

void DisplayPanel::ToggleVsync() {
  Device* device = engine().services().device;
  if (!device) return;
  device->SetVsync(!device->vsync());
  if (Prefs* prefs = engine().services().prefs) StoreVsync(*prefs, device->vsync());
  Refresh();
}

// Moves by list position from the entry nearest the current cap, which need not be in the list.
// With the default list and a cap of 100, 90 is nearest, so up gives 120 and down gives 60. Since
// 0 comes first, stepping down from 30 removes the cap.
void DisplayPanel::StepFrameRateCap(int direction) {
  Device* device = engine().services().device;
  if (!device || frameRateCaps.empty()) return;
  const int now = device->frameRateCap();
  const int at = Nearest(frameRateCaps, [now](int fps) { return std::abs(fps - now); });
  // Keeps the position inside the list, so a step past either end picks the end entry again.
  const int next = std::clamp(at + direction, 0, static_cast<int>(frameRateCaps.size()) - 1);
  // When the device refuses the cap, nothing is stored and the panel stays as it was.
  if (!device->SetFrameRateCap(frameRateCaps[static_cast<std::size_t>(next)])) return;
  if (Prefs* prefs = engine().services().prefs) StoreFrameRateCap(*prefs, device->frameRateCap());
  Refresh();
}

void DisplayPanel::StepWindowSize(int direction) {
  Device* device = engine().services().device;
  if (!device || windowSizes.empty()) return;
  // A window the player has resized is matched by area, which gives one number to compare whatever
  // its shape. For 1500x800 the area is 1,200,000; 1366x768 (1,049,088) is nearer than 1600x900
  // (1,440,000), so up gives 1600x900 and down 1280x720.
  const float area =
      static_cast<float>(device->windowWidth()) * static_cast<float>(device->windowHeight());
  const int at = Nearest(windowSizes, [area](Vec2 s) { return std::fabs(s.x * s.y - area); });
  const int next = std::clamp(at + direction, 0, static_cast<int>(windowSizes.size()) - 1);
  const Vec2 size = windowSizes[static_cast<std::size_t>(next)];
  if (!device->SetWindowSize(static_cast<int>(size.x), static_cast<int>(size.y))) return;
  if (Prefs* prefs = engine().services().prefs)
    StoreWindowSize(*prefs, device->windowWidth(), device->windowHeight());
  Refresh();
}

// Sets the device and the preferences from the same constants. The stored values are the defaults
// themselves, not read back from the device as in the toggles and steps.
void DisplayPanel::ResetToDefaults() {
  Device* device = engine().services().device;
  if (!device) return;
  device->SetFullscreen(false);
  device->SetVsync(true);
  device->SetFrameRateCap(0);
  device->SetWindowSize(kDefaultWindowWidth, kDefaultWindowHeight);
  if (Prefs* prefs = engine().services().prefs) {
    StoreFullscreen(*prefs, false);
    StoreVsync(*prefs, true);
    StoreFrameRateCap(*prefs, 0);
    StoreWindowSize(*prefs, kDefaultWindowWidth, kDefaultWindowHeight);
  }
  Refresh();
}

// Copies the device's state into the public fields and then the labels. Without a device the
// fields keep their last values.
void DisplayPanel::Refresh() {
  const Device* device = engine().services().device;
  if (!device) return;
  fullscreen = device->fullscreen();
  vsync = device->vsync();
  frameRateCap = device->frameRateCap();
  const std::string size = SizeText(device->windowWidth(), device->windowHeight());
  // This runs every frame, so the string is replaced only when the size has changed.
  if (windowSize != size) windowSize = size;
  SetButtonLabel(fullscreenButton, fullscreen ? "On" : "Off");
  SetButtonLabel(vsyncButton, vsync ? "On" : "Off");
  SetText(frameCapValue, CapText(frameRateCap));
  SetText(windowSizeValue, windowSize);
}

}  // namespace bg
