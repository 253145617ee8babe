/*
 * Shows three camera settings as on/off buttons and stores each change. The preferences hold the
 * real state: opening the panel reads them, and a click reads them again, flips one flag, writes
 * the set back and refreshes the labels. The panel's own booleans are copies for display and never
 * feed a toggle.
 */
#include "settings/camera_panel.h"

#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "settings/panel_widgets.h"

namespace bg {
namespace {

CameraFeelFlags Stored(Engine& engine) {
  const Prefs* prefs = engine.services().prefs;
  // Without a preferences service the default flags stand in.
  if (!prefs) return {};
  Device* device = engine.services().device;
  return ReadStoredCameraFeel(*prefs, [device](std::string_view line) {
    if (device) device->Log(line);
  });
}

}  // namespace

void CameraPanel::Describe(Fields<CameraPanel>& f) {
  using P = CameraPanel;
  f("shakeButton", &P::shakeButton)("speedFovButton", &P::speedFovButton);
  f("lagButton", &P::lagButton)("backButton", &P::backButton);
  f("shake", &P::shake)("speedFov", &P::speedFov)("lag", &P::lag);
}

void CameraPanel::OnCreate() {
  OnClick(shakeButton, [this] { ToggleShake(); });
  OnClick(speedFovButton, [this] { ToggleSpeedFov(); });
  OnClick(lagButton, [this] { ToggleLag(); });
  OnClick(backButton, [this] { Close(); });
}

void CameraPanel::OnEnable() {
  SettingsPanel::OnEnable();
  Refresh(Stored(engine()));
}

void CameraPanel::ToggleShake() {
  Toggle(&CameraFeelFlags::shake);
}
void CameraPanel::ToggleSpeedFov() {
  Toggle(&CameraFeelFlags::speedFov);
}
void CameraPanel::ToggleLag() {
  Toggle(&CameraFeelFlags::lag);
}

// The pointer to member picks the flag, so all three buttons share this path. Starting from the
// stored values leaves the other two flags as they were.
void CameraPanel::Toggle(bool CameraFeelFlags::*flag) {
  CameraFeelFlags flags = Stored(engine());
  flags.*flag = !(flags.*flag);
  if (Prefs* prefs = engine().services().prefs) StoreCameraFeel(*prefs, flags);
  Refresh(flags);
}

void CameraPanel::Refresh(const CameraFeelFlags& flags) {
  shake = flags.shake;
  speedFov = flags.speedFov;
  lag = flags.lag;
  SetButtonLabel(shakeButton, shake ? "On" : "Off");
  SetButtonLabel(speedFovButton, speedFov ? "On" : "Off");
  SetButtonLabel(lagButton, lag ? "On" : "Off");
}

}  // namespace bg
