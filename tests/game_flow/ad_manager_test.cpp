/*
 * Runs the advertising component inside a small menu scene with a simulated ad network, and checks
 * what reaches the player: wallet money, the purchase panel, bicycle lock flags, banners and log
 * lines. A scene is assembled as JSON text, started by the fixture, and then driven frame by
 * frame, because loads and countdowns finish only as frames pass. A rewarded ad takes two calls,
 * the first to load and the second to show, and its payment is looked for in the scene and in the
 * stored preferences. The failure cases run the same flows on a network that delivers nothing.
 */
#include "game_flow/ad_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/dinheiro_carteira.h"
#include "game_flow/pref_keys.h"
#include "game_flow/select_moto.h"
#include "menu_world.h"
#include "platform/ui.h"
#include "support/log_lines.h"

namespace bg {
namespace {

using test::AnyLineContains;
using test::MenuWorld;

// The parts of the scene a test may vary. The two JSON members are pasted into the scene text as
// they stand, so each has to be valid JSON: `flags` an array with one entry per bicycle, `network`
// a single asset object.
struct SceneOptions {
  bool bikeMenu = true;
  std::string flags = "[0, 1, 1]";
  std::string network = R"({"type": "SimulatedAdNetwork", "name": "Net", "latency": 0.5,
    "rewardSeconds": 2})";
};

// A wallet, a purchase panel, the advertising component and (optionally) a bike menu.
std::string AdScene(const SceneOptions& o = {}) {
  // This piece leaves the "objects" array open, so the bike menu can be appended after a comma;
  // the return statement closes the array and the document in either case.
  std::string scene = R"({"assets": [)" + o.network + R"(], "objects": [
    {"name": "Wallet", "components": [{"type": "DinheiroCarteira"}]},
    {"name": "Panel"},
    {"name": "Ads", "components": [{"type": "AdManager", "bannerUnitId": "unit-banner",
      "interstitialUnitId": "unit-interstitial", "rewardedUnitId": "unit-rewarded",
      "PAINELCOMPRA": "Panel"}]})";
  if (o.bikeMenu) {
    scene += R"(, {"name": "Bike0"}, {"name": "Bike1"}, {"name": "Bike2"}, {"name": "RewardButton"},
      {"name": "Menu", "components": [{"type": "SelectMoto", "bike": ["Bike0", "Bike1", "Bike2"],
        "buttonReward": "RewardButton", "IdUnlocked": )" +
             o.flags + "}]}";
  }
  return scene + "]}";
}

// Holds the world and looks the components up anew on each call, since a restart or a scene load
// replaces the objects. `ads()`, `wallet()` and `menu()` dereference the result unchecked, so they
// may be called only in a scene that has that component.
struct AdManagerTest : ::testing::Test {
  MenuWorld world;

  void Start(const SceneOptions& o = {}) {
    world.WriteScene("Menu", AdScene(o));
    world.Start("Menu");
    // One frame is run so that the components have started before a test touches them.
    world.Frame();
  }
  AdManager& ads() const { return *world.engine.scene().FindObjectOfType<AdManager>(); }
  DinheiroCarteira& wallet() const { return *DinheiroCarteira::dinheiro(); }
  SelectMoto& menu() const { return *world.engine.scene().FindObjectOfType<SelectMoto>(); }
  // Counts lines equal to `line` as a whole; a line that merely contains the text is not counted.
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : world.log)
      n += l == line;
    return n;
  }
  // The player's two presses of the reward button, the countdown, and the close button.
  void WatchWholeRewardedAd() {
    // The order matters: the first call starts the load and shows nothing, so the helper waits for
    // `IsLoaded()` before the second call, which shows the ad.
    ads().WatchAd();
    ASSERT_FALSE(ads().rewardedAd->isShowing()) << "the first press only loads";
    world.FramesUntil([&] { return ads().rewardedAd->IsLoaded(); });
    ads().WatchAd();
    ASSERT_TRUE(ads().rewardedAd->isShowing());
    world.FramesUntil([&] { return world.Visible("AdCloseButton"); });
    ASSERT_TRUE(world.Click("AdCloseButton"));
    // Callers check the money and the panel straight after this helper, so it returns only when
    // the ad has left the screen.
    world.FramesUntil([&] { return !ads().rewardedAd->isShowing(); });
  }
};

TEST_F(AdManagerTest, RewardAddsMoneyHidesThePanelAndUnlocksTheBikeOnDisplayForGood) {
  Start();
  // Bicycle 0 is unlocked in the default flags [0, 1, 1], so the test steps to bicycle 1, whose
  // flag of 1 brings up the reward button. The reward then clears that one flag, giving [0, 0, 1].
  menu().RightArrowButton();
  world.Frame();
  ASSERT_TRUE(world.Find("RewardButton").activeSelf());

  WatchWholeRewardedAd();
  EXPECT_EQ(wallet().money, 100);
  EXPECT_EQ(Count("comprou100"), 1);
  EXPECT_FALSE(world.Find("Panel").activeSelf());
  EXPECT_EQ(menu().IdUnlocked, (std::vector{0, 0, 1}));
  EXPECT_FALSE(world.Find("RewardButton").activeSelf());

  // The scene text still says [0, 1, 1] and names no money, so after a restart the 100 and the [0,
  // 0, 1] can come only from the stored preferences.
  world.Restart();
  world.Start("Menu");
  world.Frame();
  EXPECT_EQ(wallet().money, 100);
  EXPECT_EQ(menu().IdUnlocked, (std::vector{0, 0, 1}));
}

TEST_F(AdManagerTest, RewardWithoutABikeMenuStillPaysAndHidesThePanel) {
  SceneOptions o;
  o.bikeMenu = false;
  Start(o);
  EXPECT_EQ(ads().SelectMotoSt, nullptr);
  WatchWholeRewardedAd();
  EXPECT_EQ(wallet().money, 100);
  EXPECT_FALSE(world.Find("Panel").activeSelf());
  // The lock table is written by way of the bike menu; with no menu in the scene the reward must
  // not leave a table behind.
  EXPECT_FALSE(world.prefs().HasKey(pref_keys::kIdUnlockLength));
}

TEST_F(AdManagerTest, RewardInASceneWithoutAWalletGoesIntoTheStoredBalance) {
  // A balance is stored beforehand to show that the reward is added and does not replace it: 40 +
  // 100 = 140.
  world.prefs().SetInt(pref_keys::kMoney, 40);
  world.WriteScene("Menu", R"({"objects": [{"name": "Ads", "components": [{"type": "AdManager",
    "bannerUnitId": "b", "interstitialUnitId": "i", "rewardedUnitId": "r"}]}]})");
  world.Start("Menu");
  world.Frame();
  ASSERT_EQ(DinheiroCarteira::dinheiro(), nullptr);
  WatchWholeRewardedAd();
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kMoney), 140);
  EXPECT_EQ(Count("comprou100"), 1);
}

TEST_F(AdManagerTest, RewardOnAnUnlockedBikeStoresTheFlagsAgainAndShowsTheButtonForAFrame) {
  Start();  // bicycle 0 is unlocked
  // Calls the reward handler directly, with no ad shown, while bicycle 0 is on display. Its flag
  // is already 0, so the table stored is the unchanged one: length 3, with bicycle 1 still at 1.
  ads().OnRewardEarned({});
  EXPECT_TRUE(world.Find("RewardButton").activeSelf());
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kIdUnlockLength), 3);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::IdUnlockKey(1)), 1);
  world.Frame();
  EXPECT_FALSE(world.Find("RewardButton").activeSelf());
  EXPECT_EQ(menu().IdUnlocked, (std::vector{0, 1, 1}));
}

TEST_F(AdManagerTest, SecondBannerLeavesTheFirstAndHideRemovesOnlyTheNewest) {
  Start();
  // The component brings up one banner by itself after the start. Waiting for it first makes the
  // count exact: one plus the two calls below gives three.
  world.FramesUntil([&] { return world.CountAlive("AdBanner") == 1; });
  ads().ShowBanner();
  ads().ShowBanner();
  world.FramesUntil([&] { return world.CountAlive("AdBanner") == 3; });
  EXPECT_EQ(world.CountAlive("AdBanner"), 3);
  EXPECT_EQ(Count("HandleAdLoaded event received"), 3);

  // The first hide takes the count from 3 to 2. The second has no newer banner to act on, so the
  // count stays at 2 and the earlier banners remain.
  ads().HideBanner();
  world.Frames(2);
  EXPECT_EQ(world.CountAlive("AdBanner"), 2);
  ads().HideBanner();  // nothing newer left to hide
  world.Frames(2);
  EXPECT_EQ(world.CountAlive("AdBanner"), 2);
}

TEST_F(AdManagerTest, BannerOpenedAndClosedAreLogged) {
  Start();
  world.FramesUntil([&] { return world.Visible("AdBanner"); });
  // Clicking the banner opens a view with its own close button; opening and closing it must log
  // one line each.
  ASSERT_TRUE(world.Click("AdBanner"));
  world.FramesUntil([&] { return world.Visible("AdCloseButton"); });
  ASSERT_TRUE(world.Click("AdCloseButton"));
  world.Frames(3);
  EXPECT_EQ(Count("HandleAdOpened event received"), 1);
  EXPECT_EQ(Count("HandleAdClosed event received"), 1);
}

TEST_F(AdManagerTest, InterstitialShowsOncePerStart) {
  Start();
  // Showing needs a loaded interstitial, so the test waits for the load that the start began. No
  // later step asks for another load, which is why the second `ShowInterstitial()` has nothing to
  // show.
  world.FramesUntil([&] { return ads().interstitial->IsLoaded(); });
  ads().ShowInterstitial();
  ASSERT_TRUE(ads().interstitial->isShowing());
  world.Frame();
  ASSERT_TRUE(world.Click("AdCloseButton"));
  world.Frames(3);
  ads().ShowInterstitial();
  world.Frames(40);  // long past any latency: it was not loaded again
  EXPECT_FALSE(ads().interstitial->isShowing());
  EXPECT_FALSE(world.Visible("AdCloseButton"));
}

// One row of the failure table; `name` becomes the suffix of the test's name, so it may hold only
// characters that are valid there.
struct FailingNetwork {
  const char* name;
  const char* network;
  const char* bannerLog;  // what the banner's failure logs
};

// Adds the table parameter to the ordinary fixture, so the failure tests share its scene and
// helpers.
class AdManagerFailures : public AdManagerTest,
                          public ::testing::WithParamInterface<FailingNetwork> {};

TEST_P(AdManagerFailures, LogTheBannerAndLeaveEveryFlowUsable) {
  SceneOptions o;
  o.network = GetParam().network;
  Start(o);
  world.Frames(60);
  EXPECT_TRUE(AnyLineContains(world.log, GetParam().bannerLog));
  EXPECT_EQ(world.CountAlive("AdBanner"), 0);

  ads().ShowInterstitial();
  // Both presses are made with 60 frames after each: one to try the load, the other to show what
  // was loaded. With no ad delivered, neither may open a view or pay money.
  ads().WatchAd();
  world.Frames(60);
  ads().WatchAd();
  world.Frames(60);
  EXPECT_FALSE(world.Visible("AdCloseButton"));
  EXPECT_EQ(wallet().money, 0);

  // The menu goes on working around the missing advertisements.
  menu().RightArrowButton();
  // Stepping right displays bicycle 1 and selecting it stores index 1. The reward button stays
  // visible because nothing unlocked that bicycle.
  menu().SelectMotoButton();
  world.Frame();
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kIdBike), 1);
  EXPECT_TRUE(world.Find("RewardButton").activeSelf());
}

// A `failureRate` of 1 makes the requests fail with the given message, while a `fillRate` of 0
// finds no ad and sets no message, so that row expects the log text only up to the colon.
INSTANTIATE_TEST_SUITE_P(
    Networks, AdManagerFailures,
    ::testing::Values(
        FailingNetwork{"Failure",
                       R"({"type": "SimulatedAdNetwork", "name": "Net", "failureRate": 1,
                           "failureMessage": "offline"})",
                       "HandleFailedToReceiveAd event received with message: offline"},
        FailingNetwork{"NoFill", R"({"type": "SimulatedAdNetwork", "name": "Net", "fillRate": 0})",
                       "HandleFailedToReceiveAd event received with message: "}),
    [](const auto& param) { return std::string(param.param.name); });

// The scene is replaced while the ad is on screen, before its two-second countdown can end.
// Neither the new scene's wallet nor the stored balance may change, so the money key must not even
// exist.
TEST_F(AdManagerTest, SceneChangeDuringARewardedAdPaysNothingAndRunsNoHandler) {
  Start();
  ads().WatchAd();
  world.FramesUntil([&] { return ads().rewardedAd->IsLoaded(); });
  ads().WatchAd();
  world.engine.LoadScene("Menu");
  world.Frames(60);
  EXPECT_EQ(wallet().money, 0);
  EXPECT_FALSE(world.prefs().HasKey(pref_keys::kMoney));
}

// The first press of a reward button only starts the load, and nothing on screen answered it.
// Its label says the advertisement is loading, then that it is ready; a load that fails gives
// the label back.
TEST(RewardedAdLabel, ShowsWhileTheAdvertisementLoadsAndWhenItIsReady) {
  // `fills` says whether the load succeeds; the same steps run for both rows, and the failing one
  // stops after its label has been given back.
  struct Case {
    const char* network;
    bool fills;
  };
  const Case cases[] = {
      {R"({"type": "SimulatedAdNetwork", "name": "Net", "latency": 0.5})", true},
      {R"({"type": "SimulatedAdNetwork", "name": "Net", "latency": 0.5, "failureRate": 1})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network);
    MenuWorld world;
    world.WriteScene("Menu", std::string(R"({"assets": [)") + c.network + R"(], "objects": [
      {"name": "Ads", "components": [{"type": "AdManager", "bannerUnitId": "b",
        "interstitialUnitId": "i", "rewardedUnitId": "r"}]},
      {"name": "RewardButton", "components": [{"type": "Text", "text": "Watch to unlock"},
        {"type": "RewardedAdLabel", "ads": "Ads", "loadingText": "Loading the ad...",
         "readyText": "Ready: watch to unlock"}]}]})");
    world.Start("Menu");
    world.Frame();
    AdManager& ads = *world.engine.scene().FindObjectOfType<AdManager>();
    // A reference to the component's own string, not a copy, so each check below sees the current
    // text. It is valid only while this scene stays loaded, which holds for the rest of the loop
    // body.
    const std::string& label = world.Find("RewardButton").GetComponent<Text>()->text;
    EXPECT_EQ(label, "Watch to unlock");
    ads.WatchAd();
    world.Frame();
    EXPECT_EQ(label, "Loading the ad...");
    world.Frames(60);
    if (!c.fills) {
      EXPECT_EQ(label, "Watch to unlock") << "given back when the load fails";
      // With no ad loaded there is nothing to show, so the remaining steps apply to the filling
      // network only.
      continue;
    }
    ASSERT_TRUE(ads.rewardedAd->IsLoaded());
    EXPECT_EQ(label, "Ready: watch to unlock");
    ads.WatchAd();
    world.Frame();
    ASSERT_TRUE(ads.rewardedAd->isShowing());
    // Once the ad is on screen the "ready" text no longer applies, and the label goes back to its
    // original wording.
    EXPECT_EQ(label, "Watch to unlock");
  }
}

// Uses `Load`, which returns false and fills in a message, so that the refusal itself can be
// examined. The message has to name the field left out, here `interstitialUnitId`.
TEST_F(AdManagerTest, SceneWithoutUnitIdentifiersIsRefusedWithThePlace) {
  world.WriteScene("Menu", R"({"objects": [{"name": "Ads", "components": [
    {"type": "AdManager", "bannerUnitId": "b", "rewardedUnitId": "r"}]}]})");
  std::string error;
  EXPECT_FALSE(world.Load("Menu", error));
  EXPECT_NE(error.find("interstitialUnitId"), std::string::npos) << error;
}

}  // namespace
}  // namespace bg
