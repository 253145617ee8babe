#include <gtest/gtest.h>

#include <string>

#include "game_flow/ad_manager.h"
#include "game_flow/drop_down_settings.h"
#include "game_flow/menu_pause.h"
#include "game_flow/pause_toggle.h"
#include "game_flow/pref_keys.h"
#include "platform/device.h"
#include "platform/render.h"
#include "ride_world.h"
#include "support/log_lines.h"

namespace bg {
namespace {

using test::AnyLineContains;
using test::RideWorld;

std::string Button(const std::string& name, int row, const std::string& calls) {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "RectTransform", "sizeDelta": [160, 40], "anchoredPosition": [0, )" +
         std::to_string(250 - 50 * row) + R"(]},
      {"type": "Image"}, {"type": "Button", "onClick": [)" +
         calls + "]}]}";
}

std::string Dropdown(const std::string& name, int row, int value) {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "RectTransform", "sizeDelta": [160, 40], "anchoredPosition": [300, )" +
         std::to_string(250 - 50 * row) + R"(]},
      {"type": "Image"}, {"type": "Dropdown", "options": ["Ligado", "Desligado", "Outro"],
       "value": )" +
         std::to_string(value) + "}]}";
}

std::string Call(const std::string& method, int argument = 0) {
  return R"({"target": "Game", "method": ")" + method + R"(", "argument": )" +
         std::to_string(argument) + "}";
}

struct PauseOptions {
  std::string network = R"({"type": "SimulatedAdNetwork", "name": "Net", "latency": 0.1})";
  std::string link = "https://example.org/more-games";
  int soundValue = 0;
};

// A ride scene with the pause panel (open), its settings and a sun; the back-to-menu button is
// given a quality change in scene data, which the menu component must drop.
std::string PauseScene(const PauseOptions& o = {}) {
  const std::string buttons =
      Button("BackToMenuButton", 0, Call("DropDownSettings.SetQualityLevel", 5)) + ", " +
      Button("ReloadButton", 1, Call("MenuPause.LoadScene")) + ", " +
      Button("QualityLow", 2, Call("DropDownSettings.SetQualityLevel", 0)) + ", " +
      Button("QualityMedium", 3, Call("DropDownSettings.SetQualityLevel", 3)) + ", " +
      Button("QualityUltra", 4, Call("DropDownSettings.SetQualityLevel", 5)) + ", " +
      Button("MoreGamesButton", 5, Call("outrojogos.linkSend")) + ", " +
      Dropdown("SoundDropdown", 0, o.soundValue) + ", " + Dropdown("ShadowDropdown", 1, 0) + R"(,
      {"name": "QualityState", "components": [{"type": "RectTransform"},
        {"type": "Text", "text": "Quality"}]})";
  return R"({"assets": [)" + o.network + R"(], "objects": [
    {"name": "Sun", "components": [{"type": "Light", "shadows": "Hard"}]},
    {"name": "PausePanel", "components": [{"type": "Canvas"}], "children": [)" +
         buttons + R"(]},
    {"name": "Game", "components": [
      {"type": "AdManager", "bannerUnitId": "b", "interstitialUnitId": "i",
       "rewardedUnitId": "r"},
      {"type": "MenuPause", "BotaoVoltarAoMenu": "PausePanel/BackToMenuButton",
       "adManagerSt": "Game"},
      {"type": "DropDownSettings", "qualityState": "PausePanel/QualityState",
       "Som": "PausePanel/SoundDropdown", "Sombra": "PausePanel/ShadowDropdown",
       "DirectionalLight": "Sun"},
      {"type": "outrojogos", "link": ")" +
         o.link + R"("},
      {"type": "PauseToggle", "panel": "PausePanel"}]}]})";
}

struct PauseTest : ::testing::Test {
  RideWorld world;

  void SetUp() override { world.WriteScene("Menu", R"({"objects": [{"name": "MenuMarker"}]})"); }
  void Start(const PauseOptions& o = {}) {
    world.StartRide(PauseScene(o));
    world.Frame();
  }
  void Click(const std::string& name) {
    ASSERT_TRUE(world.Click(name)) << name;
    world.Frame();
  }
  void Choose(const std::string& name, int option) {
    std::string error;
    ASSERT_TRUE(world.ui.Choose(name, option, error)) << error;
    world.Frame();
  }
  Object& At(const std::string& name) const {
    return *world.engine.scene().FindByPath("PausePanel/" + name);
  }
  std::string Label() const { return At("QualityState").GetComponent<Text>()->text; }
  ShadowMode SunShadows() const { return world.Find("Sun").GetComponent<Light>()->shadows; }
  Object* ByName(const std::string& name) const {
    return world.engine.scene().FindByName(name, true);
  }
};

TEST_F(PauseTest, BackToMenuOnlyReturnsToTheMenuWhateverTheSceneDataBound) {
  Start();
  const int quality = world.device.qualityLevel();
  Click("BackToMenuButton");
  EXPECT_EQ(world.engine.scene().name(), "Menu");
  EXPECT_EQ(world.device.qualityLevel(), quality);
  EXPECT_FALSE(world.prefs().HasKey(pref_keys::kQuality));
}

// Whether the interstitial shows, failed to load or is not back yet, the ride scene comes again
// 0.99 s after the press, also when it is the scene already running.
struct ReloadCase {
  const char* name;
  const char* network;
  bool shown;
};

class ReloadRide : public PauseTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadRide, LoadsTheRideScene099SecondsAfterThePress) {
  PauseOptions o;
  o.network = GetParam().network;
  Start(o);
  world.RunUntil(0.5);  // the interstitial's load has had time to finish or fail
  const Object* before = ByName("Sun");
  Click("ReloadButton");
  const double pressed = world.engine.time().time();
  const AdManager& ads = *world.engine.scene().FindObjectOfType<AdManager>();
  EXPECT_EQ(ads.interstitial->isShowing(), GetParam().shown);
  while (ByName("Sun") == before && world.engine.time().time() < pressed + 2) {
    EXPECT_EQ(world.engine.scene().name(), "Ride");
    world.Frame();
  }
  const double reloaded = world.engine.time().time();
  EXPECT_NE(ByName("Sun"), before) << "a new ride scene";
  EXPECT_EQ(world.engine.scene().buildIndex(), MenuPause::kRideSceneIndex);
  EXPECT_GE(reloaded, pressed - 1.0 / 60 + MenuPause::kReloadDelay - 1e-4);
  EXPECT_LT(reloaded, pressed + MenuPause::kReloadDelay + 1.0 / 60);
}

INSTANTIATE_TEST_SUITE_P(
    Interstitial, ReloadRide,
    ::testing::Values(ReloadCase{"Ready",
                                 R"({"type": "SimulatedAdNetwork", "name": "Net", "latency": 0.1})",
                                 true},
                      ReloadCase{"FailedToLoad",
                                 R"({"type": "SimulatedAdNetwork", "name": "Net", "latency": 0.1,
                      "failureRate": 1})",
                                 false},
                      ReloadCase{"StillLoading",
                                 R"({"type": "SimulatedAdNetwork", "name": "Net", "latency": 30})",
                                 false}),
    [](const auto& param) { return std::string(param.param.name); });

// The label read the stored value: a first launch said "Baixo" (the absent key's 0) while the
// device drew its own level 3, and a level without a name kept the last name shown. It shows
// the level in force, by name, or by number for the levels without one.
TEST_F(PauseTest, QualityIsStoredAppliedAndTheLabelShowsTheLevelInForce) {
  Start();
  ASSERT_EQ(world.device.qualityLevel(), 3);
  EXPECT_EQ(Label(), "Medio") << "a first launch draws the device's own level";
  Click("QualityUltra");
  EXPECT_EQ(Label(), "Ultra");
  EXPECT_EQ(world.device.qualityLevel(), 5);

  world.engine.scene().FindObjectOfType<DropDownSettings>()->SetQualityLevel(1);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kQuality), 1);
  EXPECT_EQ(world.device.qualityLevel(), 1);
  EXPECT_EQ(Label(), "Quality 1") << "level 1 has no name";

  // A launch applies the stored level before the first scene, as the program does.
  auto relaunch = [&] {
    world.Restart();
    DropDownSettings::ApplyStoredQuality(world.prefs(), world.device);
    world.StartRide(PauseScene());
    world.Frame();
  };
  relaunch();
  EXPECT_EQ(Label(), "Quality 1");
  Click("QualityMedium");
  relaunch();
  EXPECT_EQ(Label(), "Medio");
}

// A level the renderer lacks would be stored, then clamped to another one on screen.
TEST_F(PauseTest, QualityOutsideTheRendererLevelsChangesNothing) {
  Start();
  Click("QualityMedium");
  for (int index : {-1, 6}) {
    world.engine.scene().FindObjectOfType<DropDownSettings>()->SetQualityLevel(index);
    EXPECT_EQ(world.prefs().GetInt(pref_keys::kQuality), 3);
    EXPECT_EQ(world.device.qualityLevel(), 3);
    EXPECT_EQ(Label(), "Medio");
  }
  EXPECT_TRUE(AnyLineContains(
      world.log, "DropDownSettings on 'Game': SetQualityLevel: 6 is not a quality level (0-5)"));
}

// The next launch draws at the stored level; damaged or absent values leave the device's own.
TEST(StoredQuality, AppliesAtLaunchOnlyWhenItIsALevel) {
  RideWorld world;
  const int own = world.device.qualityLevel();
  const struct {
    const char* text;
    int value;
    int applied;
  } cases[] = {{nullptr, 5, 5}, {nullptr, 0, 0}, {nullptr, 9, 0},
               {"Ultra", 0, 0}, {nullptr, 5, 5}, {"", 0, 5}};
  DropDownSettings::ApplyStoredQuality(world.prefs(), world.device);
  EXPECT_EQ(world.device.qualityLevel(), own) << "nothing stored";
  for (const auto& c : cases) {
    world.prefs().SetInt(pref_keys::kQuality, c.value);
    if (c.text) world.prefs().SetString(pref_keys::kQuality, c.text);
    DropDownSettings::ApplyStoredQuality(world.prefs(), world.device);
    EXPECT_EQ(world.device.qualityLevel(), c.applied) << c.value;
  }
}

// After a scene change the sound dropdown showed its scene option ("on") while the game was
// silent, and the player had to choose twice. It shows the volume in force; one choice acts.
TEST_F(PauseTest, SoundSwitchOutlivesTheSceneAndTheDropdownShowsIt) {
  Start();
  Choose("SoundDropdown", 1);
  EXPECT_EQ(world.device.audioVolume(), 0);
  Choose("SoundDropdown", 2);  // no meaning: the volume stays
  EXPECT_EQ(world.device.audioVolume(), 0);

  world.StartRide(PauseScene());
  world.Frame();
  EXPECT_EQ(world.device.audioVolume(), 0);
  EXPECT_EQ(At("SoundDropdown").GetComponent<bg::Dropdown>()->value, 1);
  Choose("SoundDropdown", 0);
  EXPECT_EQ(world.device.audioVolume(), 1);
  world.StartRide(PauseScene());
  world.Frame();
  EXPECT_EQ(At("SoundDropdown").GetComponent<bg::Dropdown>()->value, 0);
}

// The dropdowns' scene values are not applied at start: only a change acts, and they show what
// is in force instead.
TEST_F(PauseTest, ShadowSwitchSetsTheSunAndStartsFromTheSceneLight) {
  PauseOptions o;
  o.soundValue = 1;
  Start(o);
  EXPECT_EQ(SunShadows(), ShadowMode::Hard);
  EXPECT_EQ(world.device.audioVolume(), 1);
  EXPECT_EQ(At("SoundDropdown").GetComponent<bg::Dropdown>()->value, 0) << "sound on";
  EXPECT_EQ(At("ShadowDropdown").GetComponent<bg::Dropdown>()->value, 0) << "shadows on";
  Choose("ShadowDropdown", 1);
  EXPECT_EQ(SunShadows(), ShadowMode::None);
  Choose("ShadowDropdown", 2);
  EXPECT_EQ(SunShadows(), ShadowMode::None);
  Choose("ShadowDropdown", 0);
  EXPECT_EQ(SunShadows(), ShadowMode::Soft);
}

struct LinkCase {
  const char* link;
  const char* logged;
};

class MoreGames : public PauseTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MoreGames, OpensOnlyWebAddressesWithOneLine) {
  PauseOptions o;
  o.link = GetParam().link;
  Start(o);
  world.log.clear();
  Click("MoreGamesButton");
  ASSERT_EQ(world.log.size(), 1u);
  EXPECT_EQ(world.log[0].rfind(GetParam().logged, 0), 0u) << world.log[0];
}

INSTANTIATE_TEST_SUITE_P(
    Links, MoreGames,
    ::testing::Values(LinkCase{"https://example.org/more-games", "OpenUrl (headless, not opened)"},
                      LinkCase{"market://details?id=some.game", "OpenUrl: refused"},
                      LinkCase{"https://example.org/a; rm -rf ~", "OpenUrl: refused"},
                      LinkCase{"", "OpenUrl: refused"}));

// Escape opens and closes the panel; game time runs on underneath, and the claim that keeps the
// window from quitting lasts exactly while the toggle is live.
TEST_F(PauseTest, EscapeTogglesThePanelWithoutStoppingTime) {
  Start();
  PauseToggle& pause = *world.engine.scene().FindObjectOfType<PauseToggle>();
  EXPECT_TRUE(world.input.claimed(Key::Escape));
  pause.Close();
  world.Frame({Key::Escape});
  EXPECT_TRUE(world.Active("PausePanel"));
  const double t = world.engine.time().time();
  world.Frames(30);
  EXPECT_NEAR(world.engine.time().time(), t + 0.5, 1e-3);
  world.Frame();
  world.Frame({Key::Escape});
  EXPECT_FALSE(world.Active("PausePanel"));

  world.Start("Menu");
  EXPECT_FALSE(world.input.claimed(Key::Escape));
}

// A dropdown's list opened with the mouse is the top layer: the first Escape closes only the
// list (it closed the pause panel, and the game resumed under a player who meant to dismiss the
// list), the next one the panel.
TEST_F(PauseTest, EscapeClosesAnOpenDropdownListBeforeThePanel) {
  Start();
  const bg::Dropdown& sound = *At("SoundDropdown").GetComponent<bg::Dropdown>();
  Click("SoundDropdown");
  ASSERT_TRUE(sound.expanded());
  world.Frame({Key::Escape});
  EXPECT_FALSE(sound.expanded());
  EXPECT_TRUE(world.Active("PausePanel"));
  EXPECT_EQ(sound.value, 0) << "closing the list picks nothing";
  world.Frame();
  world.Frame({Key::Escape});
  EXPECT_FALSE(world.Active("PausePanel"));
}

}  // namespace
}  // namespace bg
