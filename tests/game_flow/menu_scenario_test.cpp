// The menu scene ridden through the game program with input scripts: first launch, browsing
// and playing, the reward, the skin shop, the paint, failing advertisements and a kill during
// an advertisement. The ride scene is a small fixture with the three bicycles and the loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/sqlite_prefs.h"
#include "scenarios/run_game.h"
#include "support/file_text.h"

namespace bg::testing {
namespace {

using nlohmann::json;
using Edits = std::vector<std::pair<std::string, std::string>>;

// Edits run in order, each on the result of the one before, and each changes the first match only.
// Text that isn't found is recorded as a failure, so a test can't quietly run on an unchanged
// scene, but the remaining edits still go in.
std::string Replaced(std::string text, const Edits& edits) {
  for (const auto& [from, to] : edits) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "no \"" << from << "\" to replace";
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// The game's content with a ride scene of three bicycles, their loader and the paint restored
// the way the menu saves it.
std::string RideFixture(const std::string& strategy) {
  // Each entry ends with a comma because the Loader object always follows in the same array. The
  // bicycles stand 3 apart, at x = 0, 3 and 6.
  std::string bikes;
  const char* templates[] = {"bicycle_allround", "bicycle_mountain", "bicycle_road"};
  for (int i = 0; i < 3; ++i) {
    bikes += std::string(R"({"template": ")") + templates[i] + R"(", "name": "Bike)" +
             std::to_string(i) + R"(", "position": [)" + std::to_string(3 * i) + ", 0.33, 0]},";
  }
  // Bike0 to Bike2 are the names the Loader lists and kWatches traces, so a change to one of them
  // has to be made in all three places.
  return R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "size": [60, 1, 60],
      "center": [0, -0.5, 0]}]},)" +
         bikes + R"(
    {"name": "Loader", "components": [{"type": "CarregarMoto", "bike": ["Bike0", "Bike1", "Bike2"]}]},
    {"name": "Paint", "components": [{"type": "ColorPicker"},
      {"type": "ColorPersistence", "saveName": "BikePaint", "saveStrategy": ")" +
         strategy + R"("},
      {"type": "PaintColorBinding", "picker": "Paint", "material": "AllroundPaint"},
      {"type": "PaintColorBinding", "picker": "Paint", "material": "MountainPaint"},
      {"type": "PaintColorBinding", "picker": "Paint", "material": "RoadPaint"}]}]})";
}

// Call this once per GameRunner: without an overwrite option the recursive copy throws when a file
// is already there. Edits touch only the runner's own copy, never the source tree, and a run sees
// that copy only while a ContentFolder points to it.
void WriteContent(const GameRunner& g, const Edits& menuEdits = {},
                  const std::string& strategy = "File") {
  namespace fs = std::filesystem;
  fs::copy(BG_SOURCE_DIR "/content", g.Path("content"), fs::copy_options::recursive);
  // The copied menu scene says "File", so another strategy is one more edit. Menu and ride get the
  // same strategy, otherwise the ride would look for the paint in another place than the menu
  // saved it.
  Edits edits = menuEdits;
  if (strategy != "File")
    edits.push_back({R"("saveStrategy": "File")", R"("saveStrategy": ")" + strategy + R"(")"});
  g.WriteFile("content/scenes/Menu.json",
              Replaced(test::FileText(g.Path("content/scenes/Menu.json")), edits));
  g.WriteFile("content/scenes/Ride.json", RideFixture(strategy));
}

// The variable is set only while the object lives, so it has to be a named local declared before
// the first run. Removing it at the end keeps later tests that set no folder from being pointed at
// this test's copy.
struct ContentFolder {
  explicit ContentFolder(const std::string& path) { setenv("BIKEGAME_CONTENT", path.c_str(), 1); }
  ~ContentFolder() { unsetenv("BIKEGAME_CONTENT"); }
};

// Flag and value alternate, and the list is added to the command line whole. Each value is also
// the key under which a traced frame holds the reading. Tests read frames as const json, where
// operator[] on a missing key is undefined, so a key must be listed here before a test run through
// RunMenu reads it.
const std::vector<std::string> kWatches = {"--watch", "DinheiroCarteira.money",
                                           "--watch", "DinheiroCarteira.diamantes",
                                           "--watch", "SelectMoto.IdUnlocked",
                                           "--watch", "SelectMoto.selectedBikeIndex",
                                           "--watch", "@RewardButton.active",
                                           "--watch", "@SkinCover0.active",
                                           "--watch", "@AdOfferPanel.active",
                                           "--watch", "CarregarMoto.selectedBikeIndex",
                                           "--watch", "@Bike0.active",
                                           "--watch", "@Bike1.active",
                                           "--watch", "@Bike2.active",
                                           "--watch", "ColorPicker.color",
                                           "--watch", "BicycleLivery.worn",
                                           "--watch", "@ShopPanel.active",
                                           "--watch", "ColorPicker.controlsShown",
                                           "--watch", "KeyboardNavigation.focused"};

// Frames keep the order of the trace: front() is the state at launch, back() the state when the
// run ended.
struct MenuRun {
  RunResult result;
  std::vector<json> frames;
};

// A headless run of the program (from the menu, build index 0), traced every frame.
MenuRun RunMenu(const GameRunner& g, const std::string& script, double seconds) {
  // Files go into the folder of g, and what the game has saved stays with g too. Calling this
  // again with the same g therefore stands for a restart of the game.
  std::vector<std::string> args = {"--headless", "--seconds", std::to_string(seconds), "--trace",
                                   g.Path("trace.jsonl")};
  // An empty script leaves out --input altogether, so an input.json left by an earlier run of the
  // same g isn't played again.
  if (!script.empty()) {
    g.WriteFile("input.json", script);
    args.insert(args.end(), {"--input", g.Path("input.json")});
  }
  args.insert(args.end(), kWatches.begin(), kWatches.end());
  // The exit code is checked without stopping, so the trace of a failed run is still read and the
  // caller's checks can tell more about it.
  MenuRun run{g.Run(args), {}};
  EXPECT_EQ(run.result.exitCode, 0) << run.result.output;
  for (const std::string& line : g.ReadLines("trace.jsonl"))
    run.frames.push_back(json::parse(line));
  // ASSERT macros can't be used in a function that returns a value, so this only records the
  // failure. Callers need their own ASSERT on frames before front() or back(), which are undefined
  // on an empty vector.
  if (run.frames.empty()) ADD_FAILURE() << "no frames traced";
  return run;
}

// One digit per bicycle, in order, with 1 for active: "010" means only Bike1 is shown. Comparing
// the whole string also catches a second bicycle left visible.
std::string Shown(const json& frame) {
  std::string s;
  for (int i = 0; i < 3; ++i)
    s += frame["@Bike" + std::to_string(i) + ".active"].get<bool>() ? '1' : '0';
  return s;
}

// The times leave room for the menu scene's advertisement settings. The two clicks on RewardButton
// are 1 s apart, more than its latency of 0.5, and the close comes 3.5 s after the second click,
// more than its rewardSeconds of 3.
const char* const kRewardScript = R"([
  {"t": 0.3, "click": "RightArrow"}, {"t": 0.5, "click": "RewardButton"},
  {"t": 1.5, "click": "RewardButton"}, {"t": 5.0, "click": "AdCloseButton"}])";

// The name becomes the last part of the test's name, so it may hold only letters and digits.
struct PlayCase {
  const char* name;
  const char* script;
};

class MenuPlay : public ::testing::TestWithParam<PlayCase> {};

// Both scripts have to end in the same state. Play is pressed at 0.6 and the run lasts 1.5 s,
// which leaves 0.9 s for the ride scene to load and show the bicycle.
TEST_P(MenuPlay, FirstLaunchBrowsesSelectsAndRidesTheChosenBicycle) {
  GameRunner g;
  WriteContent(g);
  ContentFolder content(g.Path("content"));
  const MenuRun run = RunMenu(g, GetParam().script, 1.5);
  ASSERT_FALSE(run.frames.empty());
  const json& first = run.frames.front();
  EXPECT_EQ(first["scene"], "Menu");
  EXPECT_EQ(first["DinheiroCarteira.money"], 0);
  EXPECT_EQ(first["DinheiroCarteira.diamantes"], 0);
  EXPECT_EQ(Shown(first), "100");
  const json& last = run.frames.back();
  EXPECT_EQ(last["scene"], "Ride");
  // The choice crosses from one scene to the other: SelectMoto picks it in the menu, and
  // CarregarMoto in the ride must come up with the same index and show that bicycle alone.
  EXPECT_EQ(last["CarregarMoto.selectedBikeIndex"], 1);
  EXPECT_EQ(Shown(last), "010");
}

// The two scripts act at the same times, Right standing for RightArrow, Return for SelectButton
// and Space for PlayButton. The earlier keys are released before the next one goes down; Space is
// the last and needs no release.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MenuPlay,
    ::testing::Values(PlayCase{"Pointer", R"([{"t": 0.2, "click": "RightArrow"},
          {"t": 0.4, "click": "SelectButton"}, {"t": 0.6, "click": "PlayButton"}])"},
                      PlayCase{"Keyboard", R"([{"t": 0.2, "key": "Right", "down": true},
          {"t": 0.25, "key": "Right", "down": false}, {"t": 0.4, "key": "Return", "down": true},
          {"t": 0.45, "key": "Return", "down": false}, {"t": 0.6, "key": "Space", "down": true}])"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(MenuScenario, RewardedAdPaysAndUnlocksTheBicycleForGood) {
  GameRunner g;
  WriteContent(g);
  ContentFolder content(g.Path("content"));
  const MenuRun run = RunMenu(g, kRewardScript, 5.5);
  ASSERT_FALSE(run.frames.empty());
  const json& last = run.frames.back();
  EXPECT_EQ(last["DinheiroCarteira.money"], 100);
  // The list is compared whole, so an unlock written to a further entry fails the test as well.
  EXPECT_EQ(last["SelectMoto.IdUnlocked"], json::parse("[0, 0, 1]"));
  EXPECT_EQ(last["@RewardButton.active"], false);
  EXPECT_NE(run.result.output.find("comprou100"), std::string::npos) << run.result.output;

  // The second run gets no input, so the money and the unlock it shows can only come from what the
  // first run stored.
  const MenuRun again = RunMenu(g, "", 0.1);
  ASSERT_FALSE(again.frames.empty());
  EXPECT_EQ(again.frames.back()["DinheiroCarteira.money"], 100);
  EXPECT_EQ(again.frames.back()["SelectMoto.IdUnlocked"], json::parse("[0, 0, 1]"));
}

// While the rewarded advertisement is up, nothing but its close button reaches the game: Space
// (Play), the arrows, Return (Select) and a click on Play behind the page change nothing, so
// the reward unlocks the bicycle that was on display when it began; once it is closed, Space
// plays again.
TEST(MenuScenario, NoKeyOrClickReachesTheMenuUnderARewardedAd) {
  GameRunner g;
  WriteContent(g);
  ContentFolder content(g.Path("content"));
  // Each press between 2.0 and 2.8 would leave its own trace if it got through: Space or
  // PlayButton would change the scene, Right or LeftArrow the bicycle on display, and Return the
  // selected one.
  const MenuRun run = RunMenu(g, R"([
    {"t": 0.3, "click": "RightArrow"}, {"t": 0.5, "click": "RewardButton"},
    {"t": 1.5, "click": "RewardButton"},
    {"t": 2.0, "key": "Space", "down": true}, {"t": 2.05, "key": "Space", "down": false},
    {"t": 2.2, "key": "Right", "down": true}, {"t": 2.25, "key": "Right", "down": false},
    {"t": 2.4, "key": "Return", "down": true}, {"t": 2.45, "key": "Return", "down": false},
    {"t": 2.6, "click": "PlayButton"}, {"t": 2.8, "click": "LeftArrow"},
    {"t": 5.0, "click": "AdCloseButton"},
    {"t": 5.5, "key": "Space", "down": true}])",
                              6);
  ASSERT_FALSE(run.frames.empty());
  json lastInMenu;
  // The loop stops at 5.4, between the close at 5.0 and the Space at 5.5 that is meant to start
  // the ride. The index is checked from 0.4 on, once the RightArrow click at 0.3 has taken effect.
  // Looking at every frame matters: Right followed by LeftArrow would end on bicycle 1 again and
  // hide the fault from a check of the last frame.
  for (const json& f : run.frames) {
    if (f["time"].get<double>() > 5.4) break;
    ASSERT_EQ(f["scene"], "Menu") << f.dump();
    lastInMenu = f;
    if (f["time"].get<double>() > 0.4) {
      EXPECT_EQ(f["SelectMoto.selectedBikeIndex"], 1) << f.dump();
    }
  }
  EXPECT_EQ(run.frames.back()["scene"], "Ride") << "Space plays once the page is gone";
  // Money is read from the last menu frame because the ride fixture has no DinheiroCarteira.
  EXPECT_EQ(lastInMenu["DinheiroCarteira.money"], 100) << "the reward was paid";
  // Bicycle 1 was on display during the advertisement, so a Return that got through would have
  // made this 1.
  EXPECT_EQ(run.frames.back()["CarregarMoto.selectedBikeIndex"], 0) << "Return selected nothing";
  // The ride has no SelectMoto either, so the unlock is read after a fresh start in the menu.
  const MenuRun again = RunMenu(g, "", 0.1);
  ASSERT_FALSE(again.frames.empty());
  EXPECT_EQ(again.frames.back()["SelectMoto.IdUnlocked"], json::parse("[0, 0, 1]"));
}

TEST(MenuScenario, SkinIsBoughtWithRewardMoneyAndStaysBought) {
  GameRunner g;
  WriteContent(g);
  ContentFolder content(g.Path("content"));
  // Short of money first (the ad offer appears), then the reward, then the purchase.
  const MenuRun run = RunMenu(g, R"([
    {"t": 0.2, "click": "ShopButton"}, {"t": 0.4, "click": "Skin0"},
    {"t": 1.5, "click": "AdOfferWatch"}, {"t": 5.0, "click": "AdCloseButton"},
    {"t": 5.3, "click": "Skin0"}])",
                              5.6);
  ASSERT_FALSE(run.frames.empty());
  EXPECT_EQ(run.frames.back()["BicycleLivery.worn"], 0) << "bought and put on";
  ASSERT_FALSE(run.frames.empty());
  // The offer is gone again by the end of the run, so it has to be looked for in every frame, not
  // just the last.
  bool offered = false;
  for (const json& f : run.frames)
    offered = offered || f["@AdOfferPanel.active"].get<bool>();
  EXPECT_TRUE(offered);
  EXPECT_NE(run.result.output.find("nao tem dinheiro"), std::string::npos) << run.result.output;
  const json& last = run.frames.back();
  // The wallet went from 0 to 100 with the reward and back to 0 with the skin, so the reward pays
  // for exactly one.
  EXPECT_EQ(last["DinheiroCarteira.money"], 0);
  EXPECT_EQ(last["@SkinCover0.active"], false);
  EXPECT_EQ(last["@AdOfferPanel.active"], false) << "the reward hides the offer";

  const MenuRun again = RunMenu(g, "", 0.1);
  ASSERT_FALSE(again.frames.empty());
  EXPECT_EQ(again.frames.back()["@SkinCover0.active"], false);
  EXPECT_EQ(again.frames.back()["BicycleLivery.worn"], 0) << "still worn after a restart";

  // And worn in the ride.
  const MenuRun ride = RunMenu(g, R"([{"t": 0.2, "click": "PlayButton"}])", 0.6);
  ASSERT_FALSE(ride.frames.empty());
  EXPECT_EQ(ride.frames.back()["scene"], "Ride");
  EXPECT_EQ(ride.frames.back()["BicycleLivery.worn"], 0);
}

// Escape (and the pad's Start, which presses it) closes what is open over the menu, the top one
// first: the offer of an advertisement over the shop, then the shop, then the paint picker. In
// a window the program's own Escape used to quit the game whatever was open.
TEST(MenuScenario, EscapeClosesTheOpenPanelsOneAtATimeTopFirst) {
  GameRunner g;
  WriteContent(g);
  ContentFolder content(g.Path("content"));
  // The offer comes from clicking a skin with an empty wallet. Each Escape is released before the
  // next press, so the two count as separate presses, and the pad's Start at 1.2 does the last
  // step in place of the key.
  const MenuRun run = RunMenu(g, R"([
    {"t": 0.2, "click": "ShopButton"}, {"t": 0.4, "click": "Skin1"},
    {"t": 0.6, "key": "Escape", "down": true}, {"t": 0.65, "key": "Escape", "down": false},
    {"t": 0.8, "key": "Escape", "down": true}, {"t": 0.85, "key": "Escape", "down": false},
    {"t": 1.0, "click": "PaintButton"},
    {"t": 1.2, "pad": "start", "down": true}, {"t": 1.25, "pad": "start", "down": false}])",
                              1.4);
  ASSERT_FALSE(run.frames.empty());
  struct Expected {
    double at;
    bool offer, shop, picker;
  };
  // Each time lies 0.15 to 0.2 s after an event and before the next one. For example 0.75 follows
  // the Escape at 0.6, when the offer must be gone and the shop still open; by 0.95 the second
  // Escape has closed the shop too.
  for (const Expected e : {Expected{0.55, true, true, false}, Expected{0.75, false, true, false},
                           Expected{0.95, false, false, false}, Expected{1.15, false, false, true},
                           Expected{1.4, false, false, false}}) {
    // Searching from the end finds the latest frame not after the wanted time, whatever the frame
    // rate.
    const auto f = std::find_if(run.frames.rbegin(), run.frames.rend(), [&](const json& frame) {
      return frame["time"].get<double>() <= e.at;
    });
    // rend() means that no frame is that early; it must be ruled out before f is dereferenced.
    ASSERT_NE(f, run.frames.rend());
    EXPECT_EQ((*f)["@AdOfferPanel.active"], e.offer) << "at " << e.at;
    EXPECT_EQ((*f)["@ShopPanel.active"], e.shop) << "at " << e.at;
    EXPECT_EQ((*f)["ColorPicker.controlsShown"], e.picker) << "at " << e.at;
  }
}

// On a phone held upright the shop hung over Paint and Challenges, which showed through it and
// looked pressable while the shop took every press there; it sits between them and Select and
// Play now, with or without the touch controls' layout.
// Two screen rectangles [x, y, width, height] that do not overlap.
bool Apart(const json& a, const json& b) {
  auto at = [](const json& r, int i) { return r[i].get<double>(); };
  // Being clear on one side is enough, and rectangles that only touch count as apart. With a = [0,
  // 0, 100, 50] and b = [100, 0, 80, 50] the second test gives 100 >= 0 + 100, so the result is
  // true.
  return at(a, 0) >= at(b, 0) + at(b, 2) || at(b, 0) >= at(a, 0) + at(a, 2) ||
         at(a, 1) >= at(b, 1) + at(b, 3) || at(b, 1) >= at(a, 1) + at(a, 3);
}

TEST(MenuScenario, TheShopCoversNoneOfTheMenuButtonsOnAPhoneHeldUpright) {
  const std::vector<std::string> buttons = {"QuitButton",       "ShopButton",   "PaintButton",
                                            "ChallengesButton", "SelectButton", "PlayButton"};
  for (const bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "touch" : "no touch");
    // Each pass has a runner of its own, so nothing saved in the first can change the second. No
    // content is written either: the layout is judged on the scene the program loads by itself.
    GameRunner g;
    g.WriteFile("shop.json", R"([{"t": 0.2, "click": "ShopButton"}])");
    std::vector<std::string> args = {"--headless",
                                     "--scene",
                                     "Menu",
                                     "--seconds",
                                     "0.5",
                                     "--size",
                                     "1080x2340",
                                     "--input",
                                     g.Path("shop.json"),
                                     "--trace",
                                     g.Path("t.jsonl"),
                                     "--watch",
                                     "@ShopPanel.screenRect"};
    if (touch) args.push_back("--touch");
    for (const std::string& b : buttons)
      args.insert(args.end(), {"--watch", "@" + b + ".screenRect"});
    const RunResult r = g.Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Only the last frame counts, 0.3 s after the click that opens the shop.
    const json f = json::parse(g.ReadLines("t.jsonl").back());
    const json& shop = f["@ShopPanel.screenRect"];
    // Apart reads four numbers by index, and json throws when the value isn't an array, so both
    // rectangles are checked for that first.
    ASSERT_TRUE(shop.is_array()) << "the shop is open";
    for (const std::string& b : buttons) {
      const json& rect = f["@" + b + ".screenRect"];
      ASSERT_TRUE(rect.is_array()) << b;
      EXPECT_TRUE(Apart(rect, shop)) << b << " " << rect << " under the shop " << shop;
    }
  }
}

// On a phone held upright the paint picker's keys and presets were 3 mm tall; they are thumb
// sized now (140 px: 9 mm at the 400 dpi of a phone this size), and the picker leaves every menu
// button free, the reward button of a locked bicycle too.
TEST(MenuScenario, ThePaintPickerOnAPhoneHeldUprightHasThumbSizedKeys) {
  // RewardButton shows only for a locked bicycle, which is why the script clicks RightArrow before
  // it opens the picker.
  const std::vector<std::string> buttons = {"QuitButton",       "ShopButton",   "PaintButton",
                                            "ChallengesButton", "SelectButton", "PlayButton",
                                            "RewardButton"};
  const std::vector<std::string> keys = {"Hex0", "HexEnter", "PickerPreset0", "PickerPreset5"};
  GameRunner g;
  g.WriteFile("paint.json", R"([{"t": 0.1, "click": "RightArrow"},
                               {"t": 0.2, "click": "PaintButton"}])");
  std::vector<std::string> args = {
      "--headless", "--seconds",       "0.5",     "--size",
      "1080x2340",  "--touch",         "--input", g.Path("paint.json"),
      "--trace",    g.Path("t.jsonl"), "--watch", "@PaintPicker.screenRect"};
  // The lists are passed as pointers, since an initializer list of vectors would copy both.
  for (const std::vector<std::string>* names : {&buttons, &keys})
    for (const std::string& n : *names)
      args.insert(args.end(), {"--watch", "@" + n + ".screenRect"});
  const RunResult r = g.Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json f = json::parse(g.ReadLines("t.jsonl").back());
  const json& picker = f["@PaintPicker.screenRect"];
  for (const std::string& k : keys) {
    const json& rect = f["@" + k + ".screenRect"];
    ASSERT_TRUE(rect.is_array()) << k << " shown";
    // The rectangle is [x, y, width, height], so index 3 is the height and index 2 the width. Both
    // must reach the limit, as a wide but flat key would still be hard to hit.
    EXPECT_GE(rect[3].get<double>(), 140) << k << " " << rect;
    EXPECT_GE(rect[2].get<double>(), 140) << k << " " << rect;
  }
  for (const std::string& b : buttons) {
    const json& rect = f["@" + b + ".screenRect"];
    ASSERT_TRUE(rect.is_array()) << b;
    EXPECT_TRUE(Apart(rect, picker)) << b << " " << rect << " under the picker " << picker;
  }
}

// The advertisement offered by the shop closes on Escape once its close button shows; that
// press is the advertisement's, and the shop under it stays open for the purchase.
TEST(MenuScenario, EscapeOnAnAdvertisementClosesOnlyTheAdvertisement) {
  GameRunner g;
  WriteContent(g);
  ContentFolder content(g.Path("content"));
  // Escape is pressed once, 3.5 s after the advertisement was asked for and so past its 3 s. If
  // the same press also reached the menu, the shop would be closed in the last frame.
  const MenuRun run = RunMenu(g, R"([
    {"t": 0.2, "click": "ShopButton"}, {"t": 0.4, "click": "Skin1"},
    {"t": 1.5, "click": "AdOfferWatch"},
    {"t": 5.0, "key": "Escape", "down": true}, {"t": 5.05, "key": "Escape", "down": false}])",
                              5.5);
  ASSERT_FALSE(run.frames.empty());
  const json& last = run.frames.back();
  EXPECT_EQ(last["DinheiroCarteira.money"], 100) << "the reward was paid";
  EXPECT_EQ(last["@ShopPanel.active"], true);
}

// The menu worked from the keys alone, or from a pad alone: the first press shows the focus on
// Play, two more reach Shop, the next opens it with the focus on the first skin, which the next
// buys and puts on; Escape (Start) closes the shop and the focus is back on Shop.
struct FocusCase {
  const char* name;
  const char* kind;  // "key" or "pad"
  // The controls that move the focus, press the focused button and close the panel, written in the
  // names that kind uses in a script.
  const char *down, *press, *back;
};

class MenuFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(MenuFocus, TheMenuBuysASkinWithoutAPointer) {
  const FocusCase& c = GetParam();
  GameRunner g;
  WriteContent(g);
  ContentFolder content(g.Path("content"));
  // The folder has to exist before the store is opened in it, because the game hasn't run yet to
  // make it.
  std::filesystem::create_directories(g.Path("data"));
  // The store is a temporary, destroyed at the end of this statement, so it is closed before the
  // game opens the same data. The amount is exactly the price of the skin.
  SqlitePrefs(g.Path("data"), {}).SetInt("money", 100);
  std::string script = "[";
  double t = 0.2;
  // Six presses start at 0.2 and follow every 0.15 s, the last at 0.95, each held for 0.05 s. The
  // loop leaves t at 1.1, so the run ends at 1.2, after the last release. Only the first press has
  // no comma before it.
  for (const char* name : {c.down, c.down, c.down, c.press, c.press, c.back}) {
    script += std::string(t > 0.2 ? ", " : "") + R"({"t": )" + std::to_string(t) + R"(, ")" +
              c.kind + R"(": ")" + name + R"(", "down": true}, {"t": )" + std::to_string(t + 0.05) +
              R"(, ")" + c.kind + R"(": ")" + name + R"(", "down": false})";
    t += 0.15;
  }
  const MenuRun run = RunMenu(g, script + "]", t + 0.1);
  ASSERT_FALSE(run.frames.empty());
  std::vector<json> focus, shop;
  // Repeated values are folded into one, leaving just the changes in order, so the checks don't
  // depend on how many frames each state lasted.
  for (const json& f : run.frames) {
    if (focus.empty() || focus.back() != f["KeyboardNavigation.focused"])
      focus.push_back(f["KeyboardNavigation.focused"]);
    if (shop.empty() || shop.back() != f["@ShopPanel.active"])
      shop.push_back(f["@ShopPanel.active"]);
  }
  // The leading null is the time before any press, when nothing has the focus. The second press of
  // the button buys the skin and moves no focus, so Skin0 appears once.
  EXPECT_EQ(focus, (std::vector<json>{nullptr, "PlayButton", "QuitButton", "ShopButton", "Skin0",
                                      "ShopButton"}));
  EXPECT_EQ(shop, (std::vector<json>{false, true, false}));
  const json& last = run.frames.back();
  EXPECT_EQ(last["scene"], "Menu");
  EXPECT_EQ(last["DinheiroCarteira.money"], 0);
  EXPECT_EQ(last["@SkinCover0.active"], false);
  EXPECT_EQ(last["BicycleLivery.worn"], 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, MenuFocus,
                         ::testing::Values(FocusCase{"Keys", "key", "Down", "Return", "Escape"},
                                           FocusCase{"Pad", "pad", "dpdown", "a", "start"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Up from Play goes once round every button the menu shows (the reward button of the locked
// bicycle on display too) and back to Play, whatever the window's shape.
TEST(MenuScenario, TheFocusGoesRoundEveryMenuButtonAtEverySize) {
  // The order is the one that pressing Up gives from Play, and the landscape sizes are compared
  // with it entry by entry.
  const std::vector<std::string> buttons = {"PlayButton",       "SelectButton", "RewardButton",
                                            "RightArrow",       "LeftArrow",    "PaintButton",
                                            "ChallengesButton", "ShopButton",   "QuitButton"};
  for (const char* size : {"1280x720", "800x600", "1080x2340"}) {
    SCOPED_TRACE(size);
    GameRunner g;
    WriteContent(g);
    ContentFolder content(g.Path("content"));
    std::string script = R"([{"t": 0.1, "key": "Right", "down": true},
                             {"t": 0.15, "key": "Right", "down": false})";
    // One press more than there are buttons: the first only shows the focus on Play, the next
    // eight visit the others and the tenth returns to Play. They run from 0.2 to 1.1, inside the
    // 1.4 s of the run.
    for (std::size_t i = 0; i <= buttons.size(); ++i) {
      const double t = 0.2 + 0.1 * static_cast<double>(i);
      script += R"(, {"t": )" + std::to_string(t) + R"(, "key": "Up", "down": true}, {"t": )" +
                std::to_string(t + 0.05) + R"(, "key": "Up", "down": false})";
    }
    g.WriteFile("input.json", script + "]");
    std::vector<std::string> args = {"--headless",
                                     "--seconds",
                                     "1.4",
                                     "--size",
                                     size,
                                     "--input",
                                     g.Path("input.json"),
                                     "--trace",
                                     g.Path("t.jsonl"),
                                     "--watch",
                                     "KeyboardNavigation.focused"};
    if (std::string(size) == "1080x2340") args.push_back("--touch");
    const RunResult r = g.Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> seen;
    for (const std::string& line : g.ReadLines("t.jsonl")) {
      const json focused = json::parse(line)["KeyboardNavigation.focused"];
      // Frames before the first press hold null and are skipped; frames in which the focus stays
      // put add nothing.
      if (focused.is_string() && (seen.empty() || seen.back() != focused)) seen.push_back(focused);
    }
    // Nine buttons and the return to Play make ten. This has to stop the test on a mismatch,
    // because front(), back() and end() - 1 below need a list that isn't empty.
    ASSERT_EQ(seen.size(), buttons.size() + 1) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen.front(), "PlayButton");
    EXPECT_EQ(seen.back(), "PlayButton");
    std::vector<std::string> round(seen.begin(), seen.end() - 1);
    // Upright, the buttons are placed elsewhere and the order may differ, so that size is held
    // only to the sorted comparison below: every button once, none twice and none missed.
    if (std::string(size) != "1080x2340") {
      EXPECT_EQ(round, buttons) << "in reading order, backwards";
    }
    std::sort(round.begin(), round.end());
    std::vector<std::string> all = buttons;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(round, all);
  }
}

class MenuPaint : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuPaint, ColourTypedInThePickerReachesTheRideAndSurvivesARestart) {
  GameRunner g;
  // The parameter goes into both scenes, so the menu and the ride use the same store for the
  // paint.
  WriteContent(g, {}, GetParam());
  ContentFolder content(g.Path("content"));
  // The script types F, 0, 0 and Enter, the short form of pure red: full red, no green, no blue,
  // and an opaque alpha of 1.
  const json red = json::parse("[1, 0, 0, 1]");
  const MenuRun run = RunMenu(g, R"([
    {"t": 0.2, "click": "PaintButton"}, {"t": 0.3, "click": "HexF"}, {"t": 0.4, "click": "Hex0"},
    {"t": 0.5, "click": "Hex0"}, {"t": 0.6, "click": "HexEnter"},
    {"t": 0.8, "click": "PlayButton"}])",
                              1.2);
  ASSERT_FALSE(run.frames.empty());
  EXPECT_EQ(run.frames.back()["scene"], "Ride");
  EXPECT_EQ(run.frames.back()["ColorPicker.color"], red);

  const MenuRun again = RunMenu(g, "", 0.1);
  ASSERT_FALSE(again.frames.empty());
  EXPECT_EQ(again.frames.back()["scene"], "Menu");
  EXPECT_EQ(again.frames.back()["ColorPicker.color"], red);
}

INSTANTIATE_TEST_SUITE_P(Strategies, MenuPaint, ::testing::Values("File", "PreferenceStore"),
                         [](const auto& param) { return std::string(param.param); });

class MenuWithoutAds : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuWithoutAds, EveryFlowStaysUsable) {
  GameRunner g;
  // The parameter repeats the latency and adds one setting after it, so the advertisement still
  // takes its usual time before it fails.
  WriteContent(g, {{R"("latency": 0.5)", GetParam()}});
  ContentFolder content(g.Path("content"));
  const MenuRun run = RunMenu(g, R"([
    {"t": 0.2, "click": "RightArrow"}, {"t": 0.3, "click": "RewardButton"},
    {"t": 1.3, "click": "RewardButton"}, {"t": 2.0, "click": "ShopButton"},
    {"t": 2.2, "click": "Skin0"}, {"t": 2.4, "click": "AdOfferWatch"},
    {"t": 3.0, "click": "AdOfferClose"}, {"t": 3.2, "click": "ShopButton"},
    {"t": 3.4, "click": "SelectButton"}, {"t": 3.6, "click": "PlayButton"}])",
                              4);
  ASSERT_FALSE(run.frames.empty());
  const json& last = run.frames.back();
  EXPECT_EQ(last["scene"], "Ride");
  // Bicycle 1 can be ridden without the reward, so the failed advertisements must not stand in the
  // way of Select and Play.
  EXPECT_EQ(last["CarregarMoto.selectedBikeIndex"], 1);
  EXPECT_NE(run.result.output.find("HandleFailedToReceiveAd event received with message: "),
            std::string::npos)
      << run.result.output;
}

INSTANTIATE_TEST_SUITE_P(Networks, MenuWithoutAds,
                         ::testing::Values(R"("latency": 0.5, "failureRate": 1)",
                                           R"("latency": 0.5, "fillRate": 0)"),
                         [](const auto& param) {
                           // The parameters hold quotes and spaces, which test names can't, so the
                           // name comes from the position. It must follow the order of the values
                           // above.
                           return std::string(param.index == 0 ? "Failing" : "Unfilled");
                         });

TEST(MenuScenario, KillDuringAnAdLosesNothingStoredBeforeIt) {
  GameRunner g;
  WriteContent(g);
  ContentFolder content(g.Path("content"));
  // The result isn't needed, since RunMenu checks the exit code itself; this run is here for what
  // it stores.
  RunMenu(g, kRewardScript, 5.5);  // stores 100 money and the unlock of bicycle 1

  // Now an advertisement that never ends, and the program killed while it shows.
  const std::string menu = g.Path("content/scenes/Menu.json");
  // The scene is edited in place, keeping the folder and the data of the first run. The
  // advertisement now outlasts the test, so no second reward can be paid.
  g.WriteFile(
      "content/scenes/Menu.json",
      Replaced(test::FileText(menu), {{R"("rewardSeconds": 3)", R"("rewardSeconds": 100000)"}}));
  g.WriteFile("input.json", R"([{"t": 0.2, "click": "RewardButton"},
    {"t": 1.2, "click": "RightArrow"}, {"t": 1.4, "click": "RightArrow"},
    {"t": 1.6, "click": "RewardButton"}, {"t": 2.2, "click": "RewardButton"}])");
  // SIGKILL can't be caught, so the program has no chance to save anything on its way out: what
  // the next run finds had been stored before. The long --seconds keeps the program from ending by
  // itself first.
  const RunResult killed = g.RunAndSignal({"--headless", "--seconds", "100000", "--input",
                                           g.Path("input.json"), "--screenshot", g.Path("k.png@3")},
                                          SIGKILL, "k.png");
  EXPECT_NE(killed.exitCode, 0) << killed.output;

  const MenuRun after = RunMenu(g, "", 0.1);
  ASSERT_FALSE(after.frames.empty());
  EXPECT_EQ(after.frames.back()["DinheiroCarteira.money"], 100);
  // The list is the same as after the first run: that unlock has survived, and the interrupted
  // advertisement has added none.
  EXPECT_EQ(after.frames.back()["SelectMoto.IdUnlocked"], json::parse("[0, 0, 1]"));
  // The output must not mention prefs at all, so a message with that word about the stored data
  // fails the test even when the values read back correctly.
  EXPECT_EQ(after.result.output.find("prefs"), std::string::npos) << after.result.output;
}

}  // namespace
}  // namespace bg::testing
