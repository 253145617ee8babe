/*
 * Carries settings between the preference store and the running game: ApplyStoredSettings reads
 * them into the device and the input, and the Store functions write them to the store. Numbers and
 * flags are read through StoredInt, which yields nothing for an absent or damaged value, so that
 * the caller's default stands. Key texts go through StoredKeysOf, then a second pass settles
 * clashes between controls. Camera feel goes its own way: its reader returns flags, and a counter
 * in memory tells of changes.
 */
#include "settings/stored_settings.h"

#include <cmath>
#include <optional>
#include <string>

#include "game_flow/pref_keys.h"
#include "platform/device.h"
#include "platform/prefs.h"

namespace bg {
namespace {

namespace keys = pref_keys;

void Damaged(const SettingsLog& log, std::string_view key, const std::string& what,
             std::string_view instead) {
  // An empty log function only silences the message; the caller falls back all the same.
  if (log)
    log("settings: stored \"" + std::string(key) + "\" " + what + "; " + std::string(instead));
}

// The integer stored under `key` when it is one within [lo, hi]; nothing when absent or damaged
// (logged).
std::optional<int> StoredInt(const Prefs& prefs, std::string_view key, int lo, int hi,
                             const SettingsLog& log, std::string_view instead) {
  if (!prefs.HasKey(key)) return std::nullopt;
  // Checked before GetInt, so that text under the key is reported as text and not as a number out
  // of range.
  if (!prefs.GetString(key).empty()) {
    Damaged(log, key, "holds text, not a number", instead);
    return std::nullopt;
  }
  const int value = prefs.GetInt(key);
  if (value < lo || value > hi) {
    Damaged(log, key,
            "is " + std::to_string(value) + ", outside " + std::to_string(lo) + "-" +
                std::to_string(hi),
            instead);
    return std::nullopt;
  }
  return value;
}

std::optional<bool> StoredFlag(const Prefs& prefs, std::string_view key, const SettingsLog& log,
                               std::string_view instead) {
  // A flag is an integer limited to 0 and 1, so a stored 2 is logged as damaged, not taken for
  // true.
  const std::optional<int> v = StoredInt(prefs, key, 0, 1, log, instead);
  if (!v) return std::nullopt;
  return *v == 1;
}

// A stored control's keys; its defaults when absent or damaged (logged).
ControlKeys StoredKeysOf(const Prefs& prefs, Control control, const SettingsLog& log) {
  const std::string key = keys::KeysKey(ControlName(control));
  if (!prefs.HasKey(key)) return DefaultKeysOf(control);
  const std::string defaults = "keeping " + KeysLabel(DefaultKeysOf(control));
  // Only a nonzero number is caught here; a stored 0 goes on to ParseKeysText as an empty text.
  if (prefs.GetString(key).empty() && prefs.GetInt(key) != 0) {
    Damaged(log, key, "holds a number, not key names", defaults);
    return DefaultKeysOf(control);
  }
  ControlKeys parsed;
  std::string why;
  // Parsed into a local, so whatever a failed parse left in it is dropped and the defaults are
  // returned whole.
  if (!ParseKeysText(prefs.GetString(key), parsed, why)) {
    Damaged(log, key, "\"" + prefs.GetString(key) + "\": " + why, defaults);
    return DefaultKeysOf(control);
  }
  return parsed;
}

}  // namespace

KeyTable ReadStoredKeys(const Prefs& prefs, const SettingsLog& log) {
  // The table is filled for all controls before clashes are looked for. Defaults count as claims
  // too: a control left at its default loses that key to an earlier control that stored it.
  KeyTable table = DefaultKeyTable();
  for (int c = 0; c < kControlCount; ++c)
    KeysOf(table, static_cast<Control>(c)) = StoredKeysOf(prefs, static_cast<Control>(c), log);
  // Two controls on one key would leave one of them dead; the later one gives it up.
  for (int c = 1; c < kControlCount; ++c) {
    const Control control = static_cast<Control>(c);
    ControlKeys& mine = KeysOf(table, control);
    for (int place = 0; place < 2; ++place) {
      Key& k = KeyAt(mine, place);
      const KeyUse use = UseOf(table, k, control);
      // Only a claim by an earlier control counts. With controls 2 and 5 on one key, the clash is
      // passed over at 2 (5 >= 2) and settled at 5, which gives the key up.
      if (use.kind != KeyUse::Kind::OtherControl || static_cast<int>(use.control) >= c) continue;
      Damaged(log, keys::KeysKey(ControlName(control)),
              "gives " + KeyLabel(k) + " to " + std::string(ControlName(control)) + ", but it is " +
                  std::string(ControlName(use.control)) + "'s",
              "it stays " + std::string(ControlName(use.control)) + "'s");
      // `k` refers into the table, so the lookups that follow no longer see this claim.
      k = Key::Unknown;
    }
  }
  return table;
}

void ApplyStoredSettings(const Prefs& prefs, Device& device, Input& input, const SettingsLog& log) {
  // Nothing stored, or a damaged value, means no call: the device keeps the state it has.
  if (auto on = StoredFlag(prefs, keys::kFullscreen, log, "a window, not fullscreen"))
    device.SetFullscreen(*on);
  if (auto on = StoredFlag(prefs, keys::kVSync, log, "vertical sync stays on"))
    device.SetVsync(*on);
  if (auto fps = StoredInt(prefs, keys::kFrameRateCap, 0, Device::kMaxFrameRateCap, log,
                           "no frame-rate cap")) {
    // Being in range is not enough: the device can still refuse the cap, and that is logged like a
    // damaged value.
    if (!device.SetFrameRateCap(*fps))
      Damaged(log, keys::kFrameRateCap, "is " + std::to_string(*fps) + " frames per second",
              "no frame-rate cap");
  }
  const int percent = StoredInt(prefs, keys::kMouseSensitivity, kMinMouseSensitivity,
                                kMaxMouseSensitivity, log, "sensitivity 100%")
                          .value_or(kDefaultMouseSensitivity);
  const bool inverted =
      StoredFlag(prefs, keys::kInvertLook, log, "looking is not inverted").value_or(false);
  // Set even when nothing is stored, from the defaults. Percent becomes a factor: 250 gives 2.5.
  input.SetLook(static_cast<float>(percent) / 100, inverted);
  ApplyKeys(input, ReadStoredKeys(prefs, log));
  int width = 0, height = 0;
  if (ReadStoredWindowSize(prefs, width, height, log)) device.SetWindowSize(width, height);
}

bool ReadStoredWindowSize(const Prefs& prefs, int& width, int& height, const SettingsLog& log) {
  const char* instead = "the window opens at its default size";
  const auto w = StoredInt(prefs, keys::kWindowWidth, Device::kMinWindowSide,
                           Device::kMaxWindowSide, log, instead);
  const auto h = StoredInt(prefs, keys::kWindowHeight, Device::kMinWindowSide,
                           Device::kMaxWindowSide, log, instead);
  // Both sides are read before this test, so each damaged one gets its log line. One good side
  // alone is not used, and the caller's width and height stay untouched.
  if (!w || !h) return false;
  width = *w;
  height = *h;
  return true;
}

// No range check on writing: a side outside the device's limits is stored as it is, then logged
// and ignored at the next read.
void StoreWindowSize(Prefs& prefs, int width, int height) {
  prefs.SetInt(keys::kWindowWidth, width);
  prefs.SetInt(keys::kWindowHeight, height);
}

void StoreFullscreen(Prefs& prefs, bool on) {
  prefs.SetInt(keys::kFullscreen, on ? 1 : 0);
}

void StoreVsync(Prefs& prefs, bool on) {
  prefs.SetInt(keys::kVSync, on ? 1 : 0);
}

void StoreFrameRateCap(Prefs& prefs, int fps) {
  prefs.SetInt(keys::kFrameRateCap, fps);
}

void StoreLook(Prefs& prefs, int sensitivityPercent, bool inverted) {
  prefs.SetInt(keys::kMouseSensitivity, sensitivityPercent);
  prefs.SetInt(keys::kInvertLook, inverted ? 1 : 0);
}

void StoreKeys(Prefs& prefs, const KeyTable& table) {
  for (int c = 0; c < kControlCount; ++c) {
    const Control control = static_cast<Control>(c);
    // Writes each control, changed or not, so from then on a later change of the defaults does not
    // reach these controls.
    prefs.SetString(keys::KeysKey(ControlName(control)), KeysText(KeysOf(table, control)));
  }
}

int SensitivityPercent(const Input& input) {
  // Undoes the division by 100 in ApplyStoredSettings. A factor such as 1.15 has no exact float,
  // so it is rounded: a bare cast could turn 114.99 into 114.
  return static_cast<int>(std::lround(input.lookSensitivity() * 100));
}

namespace {
// A count and not a flag, so that several readers can each compare it with the last value they saw
// and none has to reset it.
int cameraFeelChanges = 0;  // class-wide: the camera of the next scene starts from the store
}  // namespace

CameraFeelFlags ReadStoredCameraFeel(const Prefs& prefs, const SettingsLog& log) {
  CameraFeelFlags f;
  if (auto on = StoredFlag(prefs, keys::kCameraShake, log, "the camera shakes")) f.shake = *on;
  if (auto on = StoredFlag(prefs, keys::kSpeedFov, log, "the view widens with speed"))
    f.speedFov = *on;
  if (auto on = StoredFlag(prefs, keys::kCameraLag, log, "the camera lags")) f.lag = *on;
  return f;
}

void StoreCameraFeel(Prefs& prefs, const CameraFeelFlags& flags) {
  prefs.SetInt(keys::kCameraShake, flags.shake ? 1 : 0);
  prefs.SetInt(keys::kSpeedFov, flags.speedFov ? 1 : 0);
  prefs.SetInt(keys::kCameraLag, flags.lag ? 1 : 0);
  // Raised after the three writes, so a reader that sees the new count finds the new flags in the
  // store. It rises even when the flags are the same as before.
  ++cameraFeelChanges;
}

int CameraFeelChanges() {
  return cameraFeelChanges;
}

}  // namespace bg
