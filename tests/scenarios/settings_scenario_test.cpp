// Settings as a player changes them: through the Controls and Display panels of the ride scene's
// pause panel, then a new start of the program with the same data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_prefs.h"
#include "run_game.h"

namespace bg::testing {
namespace {

using nlohmann::json;

struct PlayedRun {
  RunResult result;
  std::vector<json> frames;
  // The distinct values `expr` took, in order.
  std::vector<json> Values(const std::string& expr) const {
    std::vector<json> seen;
    for (const json& f : frames)
      if (seen.empty() || seen.back() != f[expr]) seen.push_back(f[expr]);
    return seen;
  }
};

PlayedRun Play(const GameRunner& g, const std::string& scene, double seconds,
               const std::string& script, const std::vector<std::string>& watches) {
  g.WriteFile("input.json", script);
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   scene,
                                   "--seconds",
                                   std::to_string(seconds),
                                   "--input",
                                   g.Path("input.json"),
                                   "--trace",
                                   g.Path("trace.jsonl")};
  for (const std::string& w : watches)
    args.insert(args.end(), {"--watch", w});
  PlayedRun run{g.Run(args), {}};
  EXPECT_EQ(run.result.exitCode, 0) << run.result.output;
  for (const std::string& line : g.ReadLines("trace.jsonl"))
    run.frames.push_back(json::parse(line));
  return run;
}

// The ride scene's pause panel opens once its interface shows (after the loading panel).
const char* const kOpenControls =
    R"({"t": 1.2, "click": "PauseButton"}, {"t": 1.4, "click": "ControlsButton"})";
const char* const kOpenDisplay =
    R"({"t": 1.2, "click": "PauseButton"}, {"t": 1.4, "click": "DisplayButton"})";

std::string Script(const char* open, const std::string& events) {
  return std::string("[") + open + (events.empty() ? "" : ", " + events) + "]";
}

// A key (or, with kind "pad", a gamepad button) pressed at t and let go 50 ms later.
std::string Tap(double t, const char* name, const char* kind = "key") {
  auto at = [&](double time, const char* down) {
    return R"({"t": )" + std::to_string(time) + R"(, ")" + kind + R"(": ")" + name +
           R"(", "down": )" + down + "}";
  };
  return at(t, "true") + ", " + at(t + 0.05, "false");
}

// Pedal moves from W to I in the panel (a taken key and a fixed key on the way are named, not
// taken); after a restart I pedals and W does nothing.
TEST(Settings, PedalMovedToAnotherKeyPedalsWithItAfterARestartAndNotWithTheOld) {
  GameRunner g;
  const PlayedRun setup =
      Play(g, "Ride", 2.8,
           Script(kOpenControls, R"({"t": 1.6, "click": "KeyPedal1"}, )" + Tap(1.8, "S") + ", " +
                                     Tap(2.0, "F11") + ", " + Tap(2.2, "I")),
           {"ControlsPanel.status", "ControlsPanel.awaiting"});
  const std::vector<json> said = setup.Values("ControlsPanel.status");
  const std::vector<json> expected = {
      "",
      "Press a key for Pedal / forward (Escape keeps it, Backspace leaves it empty)",
      "S is Brake / back's key: press S again to swap the two, or another key",
      "F11 switches fullscreen: press another key",
      "Pedal / forward: I or Up",
  };
  EXPECT_EQ(said, expected);
  EXPECT_EQ(setup.frames.back()["ControlsPanel.awaiting"], "");

  const PlayedRun ride =
      Play(g, "BikeLab", 3, "[" + Tap(0.3, "Space") + R"(, {"t": 0.5, "key": "W", "down": true},
                        {"t": 1.5, "key": "W", "down": false},
                        {"t": 1.6, "key": "I", "down": true}, {"t": 2.9, "key": "I", "down": false}])",
           {"BicycleController.rawCustomAccelerationAxis", "BicycleController.velocity"});
  ASSERT_GT(ride.frames.size(), 170u);
  for (const json& f : ride.frames) {
    const double t = f["time"];
    const double axis = f["BicycleController.rawCustomAccelerationAxis"];
    if (t > 0.55 && t < 1.5) {
      EXPECT_EQ(axis, 0) << "W pedals no more, t = " << t;
    }
    if (t > 1.65 && t < 2.9) {
      EXPECT_EQ(axis, 1) << "I pedals, t = " << t;
    }
  }
  auto speedAt = [&](double time) {
    for (const json& f : ride.frames)
      if (f["time"].get<double>() >= time) return f["BicycleController.velocity"][2].get<double>();
    return 0.0;
  };
  EXPECT_LT(std::abs(speedAt(1.5)), 0.05) << "standing still while W was held";
  EXPECT_GT(speedAt(2.9), 1.0) << "riding off with I";
}

// The pause panel and the Controls panel from the keyboard alone: Escape pauses, Down shows the
// focus and moves it to Controls, Return opens it; there Down twice reaches brake, Return waits
// for a key, K is brake's; Escape goes back to the pause panel, which stays open.
TEST(Settings, ThePanelsWorkFromTheKeyboardAndEscapeGoesBackOneLevel) {
  GameRunner g;
  std::string keys = Tap(1.3, "Escape");
  for (int i = 0; i < 5; ++i)
    keys += ", " + Tap(1.4 + 0.1 * i, "Down");
  keys += ", " + Tap(1.9, "Return") + ", " + Tap(2.0, "Down") + ", " + Tap(2.1, "Down") + ", " +
          Tap(2.2, "Return") + ", " + Tap(2.3, "K") + ", " + Tap(2.4, "Escape");
  const PlayedRun run =
      Play(g, "Ride", 2.6, "[" + keys + "]",
           {"ControlsPanel.status", "@ControlsPanel.active", "@PausePanel.active"});
  const std::vector<json> said = run.Values("ControlsPanel.status");
  const std::vector<json> expected = {
      "", "Press a key for Brake / back (Escape keeps it, Backspace leaves it empty)",
      "Brake / back: K or Down"};
  EXPECT_EQ(said, expected);
  const std::vector<json> open = run.Values("@ControlsPanel.active");
  EXPECT_EQ(open, (std::vector<json>{false, true, false}));
  EXPECT_EQ(run.frames.back()["@PausePanel.active"], true);
}

// The same from a gamepad: Start pauses, the pad moves the focus to Display, A opens it and
// switches fullscreen on, Start goes back to the pause panel.
TEST(Settings, ThePanelsWorkFromAGamepad) {
  GameRunner g;
  std::string presses = Tap(1.3, "start", "pad");
  const char* path[] = {"dpdown",  "dpdown", "dpdown", "dpdown", "dpdown",
                        "dpright", "a",      "dpdown", "a",      "start"};
  for (std::size_t i = 0; i < std::size(path); ++i)
    presses += ", " + Tap(1.4 + 0.1 * static_cast<double>(i), path[i], "pad");
  const PlayedRun run =
      Play(g, "Ride", 2.6, "[" + presses + "]",
           {"DisplayPanel.fullscreen", "@DisplayPanel.active", "@PausePanel.active"});
  EXPECT_EQ(run.Values("@DisplayPanel.active"), (std::vector<json>{false, true, false}));
  EXPECT_EQ(run.frames.back()["DisplayPanel.fullscreen"], true);
  EXPECT_EQ(run.frames.back()["@PausePanel.active"], true);
}

// The stored look settings turn the walking camera: twice the sensitivity turns it twice as far
// for the same pointer movement, inverted look turns it up where it turned down.
TEST(Settings, StoredLookSettingsTurnTheCameraAsThePlayerSetThem) {
  struct Look {
    int percent;
    bool inverted;
    double yaw = 0, pitch = 0;  // turned by the pointer movement, degrees
  };
  Look looks[] = {{100, false}, {200, false}, {100, true}};
  for (Look& look : looks) {
    GameRunner g;
    std::filesystem::create_directories(g.Path("data"));
    {
      SqlitePrefs prefs(g.Path("data"), {});
      prefs.SetInt("MouseSensitivity", look.percent);
      prefs.SetInt("InvertLook", look.inverted ? 1 : 0);
    }
    const PlayedRun run = Play(g, "WalkLab", 1,
                               R"([{"t": 0.5, "mouse": [3, 1]}, {"t": 0.52, "mouse": [3, 1]},
                                   {"t": 0.54, "mouse": [3, 1]}])",
                               {"OrbitCamera.yaw", "OrbitCamera.pitch"});
    const json* before = nullptr;
    for (const json& f : run.frames)
      if (f["time"].get<double>() < 0.45) before = &f;
    ASSERT_TRUE(before);
    look.yaw = run.frames.back()["OrbitCamera.yaw"].get<double>() -
               (*before)["OrbitCamera.yaw"].get<double>();
    look.pitch = run.frames.back()["OrbitCamera.pitch"].get<double>() -
                 (*before)["OrbitCamera.pitch"].get<double>();
  }
  ASSERT_GT(std::abs(looks[0].yaw), 5);
  ASSERT_GT(std::abs(looks[0].pitch), 2);
  EXPECT_NEAR(looks[1].yaw, 2 * looks[0].yaw, 0.01);
  EXPECT_NEAR(looks[2].yaw, looks[0].yaw, 0.01);
  EXPECT_NEAR(looks[2].pitch, -looks[0].pitch, 0.01);
}

// Sensitivity, inverted look and the window settings, changed in their panels, are what the next
// start has; Reset to defaults brings the keys back.
TEST(Settings, LookAndDisplaySettingsStickAndResetBringsTheDefaultsBack) {
  GameRunner g;
  Play(g, "Ride", 2.4,
       Script(kOpenControls, R"({"t": 1.6, "click": "SensitivityUp"},
              {"t": 1.7, "click": "SensitivityUp"}, {"t": 1.8, "click": "InvertLookButton"},
              {"t": 1.9, "click": "KeyCamera1"})" +
                                 std::string(", ") + Tap(2.1, "V")),
       {});
  EXPECT_EQ(SqlitePrefs(g.Path("data"), {}).GetString("Keys.camera"), "V");
  Play(g, "Ride", 2.4, Script(kOpenDisplay, R"({"t": 1.6, "click": "FullscreenButton"},
              {"t": 1.7, "click": "VSyncButton"}, {"t": 1.8, "click": "FrameCapUp"},
              {"t": 1.9, "click": "FrameCapUp"}, {"t": 2.0, "click": "WindowSizeUp"})"),
       {});

  const PlayedRun display = Play(g, "Ride", 1.6, Script(kOpenDisplay, ""),
                                 {"DisplayPanel.fullscreen", "DisplayPanel.vsync",
                                  "DisplayPanel.frameRateCap", "DisplayPanel.windowSize"});
  const json& shown = display.frames.back();
  EXPECT_EQ(shown["DisplayPanel.fullscreen"], true);
  EXPECT_EQ(shown["DisplayPanel.vsync"], false);
  EXPECT_EQ(shown["DisplayPanel.frameRateCap"], 60);
  EXPECT_EQ(shown["DisplayPanel.windowSize"], "1366x768");

  const PlayedRun controls =
      Play(g, "Ride", 2.0, Script(kOpenControls, R"({"t": 1.8, "click": "ResetControlsButton"})"),
           {"ControlsPanel.sensitivity", "ControlsPanel.invertedLook", "ControlsPanel.status"});
  const json* before = nullptr;
  for (const json& f : controls.frames)
    if (f["time"].get<double>() < 1.75 && f["ControlsPanel.sensitivity"] != nullptr) before = &f;
  ASSERT_TRUE(before);
  EXPECT_EQ((*before)["ControlsPanel.sensitivity"], 120);
  EXPECT_EQ((*before)["ControlsPanel.invertedLook"], true);
  const json& after = controls.frames.back();
  EXPECT_EQ(after["ControlsPanel.sensitivity"], 100);
  EXPECT_EQ(after["ControlsPanel.invertedLook"], false);
  EXPECT_EQ(after["ControlsPanel.status"], "Every control has its default keys again");
  EXPECT_EQ(SqlitePrefs(g.Path("data"), {}).GetString("Keys.camera"), "C");
}

// The Camera panel's switches reach the riding camera at once and are where the next start
// finds them (the riding camera starts with the first ride); the one left alone stays on.
TEST(Settings, CameraFeelSwitchesApplyWhileRidingAndStickAfterARestart) {
  GameRunner g;
  const PlayedRun changed =
      Play(g, "Ride", 3.0,
           R"([{"t": 1.2, "click": "MountButton"}, {"t": 2.0, "click": "PauseButton"},
          {"t": 2.2, "click": "CameraFeelButton"}, {"t": 2.4, "click": "ShakeButton"},
          {"t": 2.6, "click": "LagButton"}])",
           {"CameraFeel.shake", "CameraFeel.lag", "CameraFeel.speedFov", "@CameraPanel.active"});
  EXPECT_EQ(changed.Values("@CameraPanel.active"), (std::vector<json>{false, true}));
  EXPECT_EQ(changed.Values("CameraFeel.shake"), (std::vector<json>{true, false}));
  EXPECT_EQ(changed.Values("CameraFeel.lag"), (std::vector<json>{true, false}));
  EXPECT_EQ(changed.Values("CameraFeel.speedFov"), (std::vector<json>{true}));
  const PlayedRun restarted = Play(g, "Ride", 2.0, R"([{"t": 1.2, "click": "MountButton"}])",
                                   {"CameraFeel.shake", "CameraFeel.lag", "CameraFeel.speedFov"});
  ASSERT_FALSE(restarted.frames.empty());
  EXPECT_EQ(restarted.frames.back()["CameraFeel.shake"], false);
  EXPECT_EQ(restarted.frames.back()["CameraFeel.lag"], false);
  EXPECT_EQ(restarted.frames.back()["CameraFeel.speedFov"], true);
}

}  // namespace
}  // namespace bg::testing
