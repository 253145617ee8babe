// The window, look and key settings as the preference store keeps them (keys and defaults in
// game_flow/pref_keys.h). Reading is defensive: a damaged value (text where a number belongs, a
// number out of range, a key name that is no key) is logged in one line naming the store key, and
// the setting keeps its default.
#pragma once

#include <functional>
#include <string_view>

#include "platform/input.h"
#include "settings/key_rules.h"

namespace bg {

class Device;
class Prefs;

using SettingsLog = std::function<void(std::string_view)>;

// Mouse sensitivity steps, in percent of the pointer's own movement.
inline constexpr int kMinMouseSensitivity = 10;
inline constexpr int kMaxMouseSensitivity = 500;
inline constexpr int kDefaultMouseSensitivity = 100;
// The window's size when none is stored, in screen points.
inline constexpr int kDefaultWindowWidth = 1280;
inline constexpr int kDefaultWindowHeight = 720;

// At start: fullscreen, vertical sync, the frame-rate cap and the window size into the device;
// sensitivity, inverted look and every control's keys into the input.
void ApplyStoredSettings(const Prefs& prefs, Device& device, Input& input, const SettingsLog& log);
// The stored window size; false (and nothing changed) when none is stored or it is damaged.
bool ReadStoredWindowSize(const Prefs& prefs, int& width, int& height, const SettingsLog& log);
// The stored keys of every control; a control whose value is damaged keeps its defaults, and a
// key two controls claim stays with the first of them in the controls' order.
KeyTable ReadStoredKeys(const Prefs& prefs, const SettingsLog& log);

void StoreWindowSize(Prefs& prefs, int width, int height);
void StoreFullscreen(Prefs& prefs, bool on);
void StoreVsync(Prefs& prefs, bool on);
void StoreFrameRateCap(Prefs& prefs, int fps);
void StoreLook(Prefs& prefs, int sensitivityPercent, bool inverted);
void StoreKeys(Prefs& prefs, const KeyTable& keys);

// How the riding camera feels: each effect on or off.
struct CameraFeelFlags {
  bool shake = true;     // on hard landings and crashes
  bool speedFov = true;  // the view widens with speed
  bool lag = true;       // the look trails a little behind hops and drops
  friend bool operator==(const CameraFeelFlags&, const CameraFeelFlags&) = default;
};
// Absent or damaged (logged) flags are on.
CameraFeelFlags ReadStoredCameraFeel(const Prefs& prefs, const SettingsLog& log);
// Stores them and counts the change, so that the camera can follow a change made while it rides
// (it compares the count each frame instead of reading the store).
void StoreCameraFeel(Prefs& prefs, const CameraFeelFlags& flags);
int CameraFeelChanges();

// The look settings the input has, as stored (percent).
int SensitivityPercent(const Input& input);

}  // namespace bg
