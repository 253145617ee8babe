#include <gtest/gtest.h>
#include <stb_image.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_prefs.h"
#include "game_flow/pref_keys.h"
#include "scenarios/run_game.h"
#include "scenarios/trace_vectors.h"

namespace bg::testing {
namespace {

using nlohmann::json;

const std::vector<std::string> kWatches = {
    "--watch", "@Walker.active",       "--watch", "@Walker.position",
    "--watch", "#Motoqueiro.position", "--watch", "@RidingCameras.active",
    "--watch", "@WalkCamera.active",   "--watch", "BicycleCamera.target",
    "--watch", "@PausePanel.active",   "--watch", "@LoadingPanel.active",
    "--watch", "Light.shadows",        "--watch", "Ciclo.HoraAtual",
    "--watch", "Ciclo.MinutoAtual",    "--watch", "@Bike0.position"};

// The store of the runner's data folder (created when the game has not run yet).
std::string DataFolder(const GameRunner& g) {
  std::filesystem::create_directories(g.Path("data"));
  return g.Path("data");
}

struct Ride {
  std::vector<json> frames;
  std::string output;
};

Ride RunRide(const GameRunner& g, std::vector<std::string> args) {
  args.insert(args.end(), {"--headless", "--scene", "Ride", "--trace", g.Path("trace.jsonl")});
  args.insert(args.end(), kWatches.begin(), kWatches.end());
  RunResult r = g.Run(args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  Ride ride{{}, r.output};
  for (const std::string& line : g.ReadLines("trace.jsonl"))
    ride.frames.push_back(json::parse(line));
  return ride;
}

// The first frame at or after `t`.
const json& At(const Ride& ride, double t) {
  for (const json& f : ride.frames)
    if (f["time"].get<double>() >= t - 1e-6) return f;
  return ride.frames.back();
}

bool Walking(const json& f) {
  return f["@Walker.active"] == true && f["@WalkCamera.active"] == true &&
         f["#Motoqueiro.position"].is_null() && f["@RidingCameras.active"] == false;
}

bool Riding(const json& f) {
  return f["@Walker.active"] == false && f["@WalkCamera.active"] == false &&
         !f["#Motoqueiro.position"].is_null() && f["@RidingCameras.active"] == true;
}

// The spawn point rides with the bicycle: the walker stands on the ground 1.2 m beside it.
void ExpectBesideTheBicycle(const json& f) {
  EXPECT_NEAR(HorizontalDistance(f["@Walker.position"], f["@Bike0.position"]), 1.2, 0.01)
      << f.dump();
  EXPECT_NEAR(f["@Walker.position"][1].get<double>(), 0, 0.01) << "on the ground";
}

// The scene data starts with both sets on; the start-up dismount leaves walking at the spawn
// point, the mount button gives the bicycle and its camera, the dismount button takes them back.
TEST(RideScenario, StartsWalkingAndSwapsTheSetsOnTheButtons) {
  GameRunner g;
  g.WriteFile("input.json", R"([
    {"t": 1.2, "click": "MountButton"},
    {"t": 1.4, "key": "Up", "down": true}, {"t": 2.6, "key": "Up", "down": false},
    {"t": 3.0, "click": "DismountButton"}])");
  const Ride ride = RunRide(g, {"--seconds", "3.5", "--input", g.Path("input.json")});
  ASSERT_FALSE(ride.frames.empty());
  EXPECT_FALSE(Walking(ride.frames.front()));
  EXPECT_EQ(ride.frames.front()["@LoadingPanel.active"], true);
  EXPECT_TRUE(Walking(At(ride, 0.22)));
  ExpectBesideTheBicycle(At(ride, 0.22));
  EXPECT_EQ(At(ride, 1.1)["@LoadingPanel.active"], false);

  const json& riding = At(ride, 2.9);
  EXPECT_TRUE(Riding(riding)) << riding.dump();
  EXPECT_EQ(riding["BicycleCamera.target"], "Bike0");
  EXPECT_GT(riding["#Motoqueiro.position"][2].get<float>(), 1) << "pedalled forward";

  const json& back = ride.frames.back();
  EXPECT_TRUE(Walking(back)) << back.dump();
  ExpectBesideTheBicycle(back);
  EXPECT_GT(back["@Walker.position"][2].get<double>(), 1) << "beside it where it was ridden to";
}

// The pause panel's settings act at once, the link opens through the device, and the reload
// brings a fresh ride scene after the interstitial's 0.99 s; only the quality is stored.
TEST(RideScenario, PausePanelSettingsAndReload) {
  GameRunner g;
  g.WriteFile("input.json", R"([
    {"t": 1.2, "click": "PauseButton"}, {"t": 1.3, "click": "QualityUltra"},
    {"t": 1.4, "choose": "SoundDropdown", "option": 1},
    {"t": 1.5, "choose": "ShadowDropdown", "option": 1},
    {"t": 1.6, "click": "MoreGamesButton"},
    {"t": 1.7, "key": "Escape", "down": true}, {"t": 1.75, "key": "Escape", "down": false},
    {"t": 1.8, "key": "Escape", "down": true}, {"t": 1.85, "key": "Escape", "down": false},
    {"t": 2.0, "click": "ReloadButton"}])");
  const Ride ride = RunRide(g, {"--seconds", "4", "--input", g.Path("input.json")});
  ASSERT_FALSE(ride.frames.empty());
  EXPECT_EQ(At(ride, 1.25)["@PausePanel.active"], true);
  EXPECT_EQ(At(ride, 1.55)["Light.shadows"], "None");
  EXPECT_EQ(At(ride, 1.72)["@PausePanel.active"], false);
  EXPECT_EQ(At(ride, 1.82)["@PausePanel.active"], true);
  EXPECT_NE(ride.output.find("OpenUrl (headless, not opened): https://example.com/more-games"),
            std::string::npos)
      << ride.output;

  // The reload: a new scene comes with its loading panel and its scene-data shadows.
  const json& before = At(ride, 2.95);
  EXPECT_EQ(before["@LoadingPanel.active"], false);
  const json& after = At(ride, 3.02);
  EXPECT_EQ(after["@LoadingPanel.active"], true);
  EXPECT_EQ(after["@PausePanel.active"], false);
  EXPECT_EQ(after["Light.shadows"], "Soft");
  EXPECT_EQ(after["scene"], "Ride");

  SqlitePrefs prefs(DataFolder(g), [](std::string_view) {});
  EXPECT_EQ(prefs.GetInt(pref_keys::kQuality), 5);
}

// Walking up the kicker lane from the spawn crosses four hint zones: each shows its message while
// the character is inside and is gone once it has left, and each tells the walker how to get on.
// The help button shows the commands while held.
TEST(RideScenario, HintZonesAlongThePathSpeakOnceEach) {
  GameRunner g;
  g.WriteFile("input.json", R"([
    {"t": 1.2, "key": "W", "down": true}, {"t": 9.5, "key": "W", "down": false},
    {"t": 10.0, "pointer": "down", "id": 0, "at": "SubmitButton"},
    {"t": 10.5, "pointer": "up", "id": 0}])");
  const Ride ride =
      RunRide(g, {"--seconds", "11", "--touch", "--input", g.Path("input.json"), "--watch",
                  "ControlsTutorial.showMessage", "--watch", "ControlsTutorial.currentMessage",
                  "--watch", "@CommandsPanel.active", "--watch", "@HintWalk.active"});
  std::vector<std::string> shown;
  bool wasShowing = false;
  for (const json& f : ride.frames) {
    const bool showing = f["ControlsTutorial.showMessage"];
    if (showing && !wasShowing) shown.push_back(f["ControlsTutorial.currentMessage"]);
    wasShowing = showing;
  }
  ASSERT_EQ(shown.size(), 4u);
  const char* starts[] = {"Walk with", "Get on the bicycle", "On the bicycle", "Kickers ahead"};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].rfind(starts[i], 0), 0u) << shown[i];
    // They answer a walker, who must get on before any riding lesson is of use.
    EXPECT_NE(shown[i].find("{mount}"), std::string::npos) << shown[i];
  }
  EXPECT_TRUE(At(ride, 1.0)["@HintWalk.active"] == true);
  EXPECT_TRUE(ride.frames.back()["@HintWalk.active"].is_null()) << "the zone is gone";
  EXPECT_EQ(At(ride, 9.9)["@CommandsPanel.active"], false);
  EXPECT_EQ(At(ride, 10.2)["@CommandsPanel.active"], true);
  EXPECT_EQ(ride.frames.back()["@CommandsPanel.active"], false);
}

// The pause panel takes the keys and the touch controls: nothing behind it is pedalled or
// steered, while game time (the clock) runs on. Keys still held when it closes count again; a
// finger the panel made let go must press again.
struct PauseCase {
  const char* name;
  const char* script;
  std::vector<std::string> args;
  double accelerationAfter;  // the raw pedalling input once the panel is closed
};

class PauseTakesInput : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseTakesInput, NothingBehindThePanelIsPedalledOrSteered) {
  GameRunner g;
  g.WriteFile("input.json", GetParam().script);
  std::vector<std::string> args = {"--seconds", "6",
                                   "--input",   g.Path("input.json"),
                                   "--watch",   "BicycleController.rawCustomAccelerationAxis",
                                   "--watch",   "BicycleController.customSteerAxis",
                                   "--watch",   "BicycleController.customAccelerationAxis"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const Ride ride = RunRide(g, args);
  ASSERT_FALSE(ride.frames.empty());
  const json& before = At(ride, 2.9);
  EXPECT_GT(before["BicycleController.rawCustomAccelerationAxis"].get<double>(), 0);
  for (const json& f : ride.frames) {
    const double t = f["time"].get<double>();
    if (t < 3.2 || t > 4.9) continue;
    ASSERT_EQ(f["@PausePanel.active"], true) << t;
    EXPECT_EQ(f["BicycleController.rawCustomAccelerationAxis"].get<double>(), 0) << t;
    EXPECT_EQ(f["BicycleController.customSteerAxis"].get<double>(), 0) << t;
    // The smoothed pedalling falls back to nothing within a second and stays there.
    if (t > 4.2) {
      EXPECT_EQ(f["BicycleController.customAccelerationAxis"].get<double>(), 0) << t;
    }
  }
  EXPECT_NE(At(ride, 4.9)["Ciclo.MinutoAtual"], At(ride, 3.2)["Ciclo.MinutoAtual"])
      << "time runs on";
  const json& after = At(ride, 5.8);
  EXPECT_EQ(after["@PausePanel.active"], false);
  EXPECT_EQ(after["BicycleController.rawCustomAccelerationAxis"].get<double>(),
            GetParam().accelerationAfter);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PauseTakesInput,
                         ::testing::Values(PauseCase{"Keys",
                                                     R"([{"t": 1.2, "click": "MountButton"},
          {"t": 1.5, "key": "Up", "down": true},
          {"t": 3.0, "key": "Escape", "down": true}, {"t": 3.05, "key": "Escape", "down": false},
          {"t": 3.5, "key": "Left", "down": true},
          {"t": 5.0, "key": "Escape", "down": true}, {"t": 5.05, "key": "Escape", "down": false}])",
                                                     {},
                                                     1},
                                           PauseCase{"Touch",
                                                     R"([{"t": 1.2, "click": "MountButton"},
          {"t": 1.5, "pointer": "down", "id": 0, "at": "Forward"},
          {"t": 3.0, "click": "PauseButton"},
          {"t": 3.5, "pointer": "down", "id": 1, "at": [110, 590]},
          {"t": 5.0, "click": "ResumeButton"}])",
                                                     {"--touch"},
                                                     0}),
                         [](const auto& param) { return std::string(param.param.name); });

void StoreHour(const GameRunner& g, int hour) {
  SqlitePrefs prefs(DataFolder(g), [](std::string_view) {});
  prefs.SetInt(pref_keys::kHora, hour);
  prefs.SetInt(pref_keys::kMinuto, 0);
  prefs.Save();
}

int StoredMinutes(const GameRunner& g) {
  SqlitePrefs prefs(DataFolder(g), [](std::string_view) {});
  return prefs.GetInt(pref_keys::kHora) * 60 + prefs.GetInt(pref_keys::kMinuto);
}

// A game minute is six 0.02 s steps, so 10 s of play move the clock 83 minutes; the next launch
// resumes there. A kill -9 loses at most the store's last second of flushing.
TEST(RideScenario, ClockSurvivesARestartAndAKill) {
  GameRunner g;
  StoreHour(g, 23);
  RunRide(g, {"--seconds", "10"});
  EXPECT_EQ(StoredMinutes(g), 23) << "23:00 and 83 minutes is 00:23";
  const Ride again = RunRide(g, {"--frames", "2"});
  ASSERT_FALSE(again.frames.empty());
  EXPECT_EQ(again.frames.front()["Ciclo.HoraAtual"], 0);
  EXPECT_EQ(again.frames.front()["Ciclo.MinutoAtual"], 23);

  const int start = StoredMinutes(g);
  RunResult r = g.RunAndSignal({"--headless", "--scene", "Ride", "--seconds", "100000",
                                "--screenshot", g.Path("mark.png@5")},
                               SIGKILL, "mark.png");
  EXPECT_EQ(r.exitCode, 128 + SIGKILL) << r.output;
  const int reached = StoredMinutes(g) - start;
  EXPECT_GE(reached, static_cast<int>((5 - 1) / 0.12)) << "at most the last second lost";
}

double MeanBrightness(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
  if (!data) return -1;
  double sum = 0;
  for (int i = 0; i < w * h * 3; ++i)
    sum += data[i];
  stbi_image_free(data);
  return sum / (w * h * 3);
}

// The ride opens on foot inside the first hint zone, under the loading screen: the hint fades in
// behind it, and nothing of it shows through between the banner and "Loading...".
TEST(RideScenario, TheLoadingScreenCoversTheWalkingHint) {
  GameRunner g;
  const Ride ride =
      RunRide(g, {"--seconds", "1", "--size", "320x180", "--watch", "ControlsTutorial.showMessage",
                  "--screenshot", g.Path("shot.png@0.9")});
  const json& shot = At(ride, 0.9);
  ASSERT_EQ(shot["ControlsTutorial.showMessage"], true) << "the hint is fading in";
  ASSERT_EQ(shot["@LoadingPanel.active"], true);
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(g.Path("shot.png").c_str(), &w, &h, &channels, 3);
  ASSERT_NE(data, nullptr);
  auto at = [&](int x, int y, int c) { return int{data[(y * w + x) * 3 + c]}; };
  int showing = 0;  // pixels of the band that are not the backdrop's colour
  for (int y = h * 13 / 100; y < h * 40 / 100; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        showing += std::abs(at(x, y, c) - at(2, h - 3, c)) > 8 ? 1 : 0;
  stbi_image_free(data);
  EXPECT_EQ(showing, 0);
}

TEST(RideScenario, DayAndNightScreenshotsDiffer) {
  GameRunner day, night;
  StoreHour(day, 12);
  StoreHour(night, 22);
  for (const GameRunner* g : {&day, &night}) {
    RunResult r = g->Run({"--headless", "--scene", "Ride", "--seconds", "2", "--size", "320x180",
                          "--screenshot", g->Path("shot.png@1.9")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  const double dayLight = MeanBrightness(day.Path("shot.png"));
  const double nightLight = MeanBrightness(night.Path("shot.png"));
  EXPECT_GT(nightLight, 5) << "the night is dark, not black";
  EXPECT_GT(dayLight, 2 * nightLight);
}

// The night flag outlives the ride scene, and the menu's display bicycles are the ridden ones'
// templates: back in the menu after a ride at night, the bicycle shone its headlight on the
// menu's daylit ground. The menu is lit by day whatever the park's clock says.
TEST(RideScenario, TheMenuIsLitByDayAfterANightRide) {
  GameRunner g;
  StoreHour(g, 22);
  g.WriteFile("back.json", R"([{"t": 1.2, "key": "Return", "down": true},
    {"t": 1.3, "key": "Return", "down": false}, {"t": 2.0, "key": "Escape", "down": true},
    {"t": 2.05, "key": "Escape", "down": false}, {"t": 2.5, "click": "BackToMenuButton"}])");
  const RunResult r =
      g.Run({"--headless", "--scene", "Ride", "--seconds", "3.5", "--input", g.Path("back.json"),
             "--trace", g.Path("t.jsonl"), "--watch", "@Headlight.active"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  bool litInThePark = false;
  int menuFrames = 0;
  for (const std::string& line : g.ReadLines("t.jsonl")) {
    const json f = json::parse(line);
    if (f["scene"] == "Ride") litInThePark = litInThePark || f["@Headlight.active"] == true;
    if (f["scene"] != "Menu") continue;
    ++menuFrames;
    EXPECT_EQ(f["@Headlight.active"], false) << "at " << f["time"];
  }
  EXPECT_TRUE(litInThePark) << "a ride at 22:00 is a ride at night";
  EXPECT_GT(menuFrames, 10);
}

}  // namespace
}  // namespace bg::testing
