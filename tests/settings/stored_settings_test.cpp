/*
 * Checks that settings written to the preference store take effect when the store is opened again.
 * Tests write with the Store functions or put raw values under the keys; Apply then reopens the
 * store and passes it to ApplyStoredSettings, which sets up the device and the input and reports
 * bad values to log_. An empty log is therefore part of the expected result wherever the stored
 * values are good.
 */
#include "settings/stored_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/desktop_device.h"
#include "engine/input/input_state.h"
#include "engine/prefs/sqlite_prefs.h"
#include "game_flow/pref_keys.h"
#include "support/quiet_device.h"
#include "support/temp_folder.h"

namespace bg {
namespace {

namespace keys = pref_keys;

// A real store in a fresh folder, reopened from its file, as the next start of the game sees it.
class StoredSettings : public ::testing::Test {
 protected:
  SqlitePrefs& Reopened() {
    // Saving comes first because the new store is built while the old one still exists, so nothing
    // may wait for the old one's destructor. References to the old store end with the assignment.
    prefs_->Save();
    prefs_ = std::make_unique<SqlitePrefs>(folder_.path(), [](std::string_view) {});
    return *prefs_;
  }
  void Apply() {
    ApplyStoredSettings(Reopened(), device_, input_,
                        [this](std::string_view l) { log_.emplace_back(l); });
  }

  // Declared before the store and the device, which use its path, so it is built before them and
  // destroyed after them.
  test::TempFolder folder_;
  std::unique_ptr<SqlitePrefs> prefs_ =
      std::make_unique<SqlitePrefs>(folder_.path(), [](std::string_view) {});
  std::vector<std::string> deviceLog_;
  DesktopDevice device_{folder_.path(), test::QuietDevice(deviceLog_)};
  InputState input_;
  std::vector<std::string> log_;
};

TEST_F(StoredSettings, AFreshStoreLeavesEveryDefault) {
  Apply();
  EXPECT_FALSE(device_.fullscreen());
  EXPECT_TRUE(device_.vsync());
  EXPECT_EQ(device_.frameRateCap(), 0);
  EXPECT_FLOAT_EQ(input_.lookSensitivity(), 1);
  EXPECT_FALSE(input_.lookInverted());
  EXPECT_EQ(KeysInForce(input_), DefaultKeyTable());
  int w = 1, h = 1;
  EXPECT_FALSE(ReadStoredWindowSize(Reopened(), w, h, {}));
  EXPECT_TRUE(log_.empty());
}

TEST_F(StoredSettings, WhatWasStoredIsInForceAtTheNextStart) {
  StoreFullscreen(*prefs_, true);
  StoreVsync(*prefs_, false);
  StoreFrameRateCap(*prefs_, 144);
  StoreLook(*prefs_, 250, true);
  StoreWindowSize(*prefs_, 1600, 900);
  KeyTable table = DefaultKeyTable();
  // Only Pedal's first place changes, so the stored text expected below is "I,Up", with the
  // default Up still second.
  PutKey(table, Control::Pedal, 0, Key::I);
  PutKey(table, Control::Hop, 1, Key::Num0);
  StoreKeys(*prefs_, table);
  Apply();
  EXPECT_TRUE(device_.fullscreen());
  EXPECT_FALSE(device_.vsync());
  EXPECT_EQ(device_.frameRateCap(), 144);
  // Sensitivity is stored in percent, with 100 for the default factor of 1.
  EXPECT_EQ(SensitivityPercent(input_), 250);
  EXPECT_TRUE(input_.lookInverted());
  EXPECT_EQ(KeysInForce(input_), table);
  EXPECT_EQ(device_.windowWidth(), 1600);
  EXPECT_EQ(device_.windowHeight(), 900);
  EXPECT_EQ(prefs_->GetString(keys::KeysKey("pedal")), "I,Up");
  int w = 0, h = 0;
  ASSERT_TRUE(ReadStoredWindowSize(*prefs_, w, h, {}));
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(h, 900);
  EXPECT_TRUE(log_.empty());
}

// Each damaged value is one line naming its key; the setting keeps its default and the others
// still apply.
TEST_F(StoredSettings, ADamagedValueIsLoggedAndItsSettingKeepsTheDefault) {
  struct Case {
    std::string key;
    int number;
    const char* text;  // null: store `number`
    const char* line;
  };
  // The rows stand in the order in which the lines are expected, since row i is compared with log
  // line i.
  const Case cases[] = {
      {std::string(keys::kFullscreen), 2, nullptr, "\"Fullscreen\" is 2, outside 0-1"},
      {std::string(keys::kVSync), 0, "yes", "\"VSync\" holds text, not a number"},
      {std::string(keys::kFrameRateCap), 5, nullptr, "\"FrameRateCap\" is 5 frames per second"},
      {std::string(keys::kMouseSensitivity), 9000, nullptr,
       "\"MouseSensitivity\" is 9000, outside 10-500"},
      {keys::KeysKey("brake"), 0, "Q,Q", "\"Keys.brake\" \"Q,Q\": Q is given twice"},
      {keys::KeysKey("camera"), 7, nullptr, "\"Keys.camera\" holds a number, not key names"},
      {keys::KeysKey("reset"), 0, "W", "\"Keys.reset\" gives W to reset, but it is pedal's"},
  };
  for (const Case& c : cases) {
    if (c.text)
      prefs_->SetString(c.key, c.text);
    else
      prefs_->SetInt(c.key, c.number);
  }
  // The width is out of range and the height is not. The window then stays at its default width,
  // and this line comes last in the log.
  StoreWindowSize(*prefs_, 100, 900);
  prefs_->SetInt(keys::kInvertLook, 1);  // good: still applied
  Apply();
  // The extra line is the window's. The count is asserted because the loop below indexes the log
  // by row.
  ASSERT_EQ(log_.size(), std::size(cases) + 1) << ::testing::PrintToString(log_);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NE(log_[i].find(cases[i].line), std::string::npos) << log_[i];
  EXPECT_NE(log_.back().find("\"WindowWidth\" is 100, outside 320-16384"), std::string::npos);
  EXPECT_FALSE(device_.fullscreen());
  EXPECT_TRUE(device_.vsync());
  EXPECT_EQ(device_.frameRateCap(), 0);
  EXPECT_EQ(device_.windowWidth(), 1280);
  EXPECT_EQ(SensitivityPercent(input_), 100);
  EXPECT_TRUE(input_.lookInverted());
  EXPECT_EQ(input_.KeysOf(Control::Brake), DefaultKeysOf(Control::Brake));
  EXPECT_EQ(input_.KeysOf(Control::Camera), DefaultKeysOf(Control::Camera));
  EXPECT_EQ(input_.KeysOf(Control::Reset), ControlKeys{}) << "W stays pedal's";
  EXPECT_EQ(input_.KeysOf(Control::Pedal), DefaultKeysOf(Control::Pedal));
}

// The camera's feel: each flag on unless stored off; a damaged flag is logged and stays on; a
// store counts as a change the riding camera follows.
TEST_F(StoredSettings, CameraFeelFlagsAreOnUnlessStoredOff) {
  const auto read = [this] {
    return ReadStoredCameraFeel(Reopened(), [this](std::string_view l) { log_.emplace_back(l); });
  };
  EXPECT_EQ(read(), CameraFeelFlags{});
  // Only the difference is compared, so changes counted before this point do not matter.
  const int changes = CameraFeelChanges();
  StoreCameraFeel(*prefs_, {false, true, false});
  EXPECT_EQ(CameraFeelChanges(), changes + 1);
  EXPECT_EQ(read(), (CameraFeelFlags{false, true, false}));
  prefs_->SetInt(keys::kCameraShake, 3);
  prefs_->SetString(keys::kSpeedFov, "off");
  // The two damaged flags read as on, though the first had been stored off; the third is undamaged
  // and stays off.
  EXPECT_EQ(read(), (CameraFeelFlags{true, true, false}));
  // Exactly two lines also means that the earlier reads, of an empty store and of good values,
  // logged nothing.
  ASSERT_EQ(log_.size(), 2u) << ::testing::PrintToString(log_);
  EXPECT_NE(log_[0].find("\"CameraShake\" is 3, outside 0-1"), std::string::npos) << log_[0];
  EXPECT_NE(log_[1].find("\"SpeedFov\" holds text"), std::string::npos) << log_[1];
}

}  // namespace
}  // namespace bg
