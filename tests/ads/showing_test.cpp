/*
 * Drives ads through a whole engine, frame by frame, and checks what is on screen and which events
 * were reported. A typical test creates an ad in an AdsWorld, attaches an AdEventLog, waits for
 * the load and then shows the ad, clicks or presses a key. Requests and clicks are followed by at
 * least one frame before their events are checked, because events are delivered while a frame
 * runs. Elements are found by object name, so the names used here must match those the overlay
 * gives its objects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ads_world.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/core/engine_internals.h"
#include "platform/ui.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

using test::AdEventLog;
using test::AdsWorld;

// Runs frames until the load has finished, since Load only starts it. The assertion leaves this
// helper alone: a caller carries on after a failed load, so its own checks may then fail too.
template <class AdType>
void LoadNow(AdsWorld& world, AdType& ad) {
  ad.Load(AdRequest::Default());
  world.FramesUntil([&] { return ad.IsLoaded(); });
  ASSERT_TRUE(ad.IsLoaded());
}

TEST(Interstitial, ShowsFullScreenUntilTheCloseButtonAndOnlyOncePerLoad) {
  AdsWorld world;
  auto ad = world.ads.CreateInterstitial("unit");
  AdEventLog events;
  events.Attach(*ad, world.engine);
  LoadNow(world, *ad);

  ad->Show();
  EXPECT_TRUE(ad->isShowing());
  // Show uses up the load at once, before any frame has run.
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_TRUE(world.Visible("AdCloseButton"));
  EXPECT_EQ(events.kinds(), std::vector{AdEventKind::Loaded});  // Opened comes at delivery
  world.Frame();
  EXPECT_EQ(events.kinds(), (std::vector{AdEventKind::Loaded, AdEventKind::Opened}));

  ASSERT_TRUE(world.Click("AdCloseButton"));
  world.Frame();
  EXPECT_FALSE(ad->isShowing());
  EXPECT_EQ(events.kinds().back(), AdEventKind::Closed);
  // The button is looked for only after one more frame, which gives the closed page time to leave
  // the scene.
  world.Frame();
  EXPECT_FALSE(world.Visible("AdCloseButton"));

  ad->Show();  // not loaded again: ignored
  world.Frame();
  EXPECT_FALSE(ad->isShowing());
  // Loaded, Opened and Closed; the ignored Show adds no event of its own.
  EXPECT_EQ(events.size(), 3u);
}

// The first Show comes before any load and the second after Load but before a frame could finish
// it. Neither is kept for later: a frame on, nothing is showing.
TEST(Interstitial, ShowBeforeItIsReadyIsIgnored) {
  AdsWorld world;
  auto ad = world.ads.CreateInterstitial("unit");
  AdEventLog events;
  events.Attach(*ad, world.engine);
  ad->Show();
  ad->Load(AdRequest::Default());
  ad->Show();
  world.Frame();
  EXPECT_FALSE(ad->isShowing());
  EXPECT_FALSE(world.Visible("AdCloseButton"));
}

TEST(Interstitial, PageTakesThePointersOfTheGameBeneath) {
  AdsWorld world;
  Object* canvas = world.engine.scene().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  Object* play = world.engine.scene().CreateObject("Play", canvas);
  play->AddComponent<RectTransform>();
  play->AddComponent<Image>();
  int plays = 0;
  play->AddComponent<Button>()->onClick = [&] { ++plays; };
  auto ad = world.ads.CreateInterstitial("unit");
  LoadNow(world, *ad);

  ad->Show();
  // Click returning true means that the element was found, not that it took the click; the count
  // below tells who got it.
  ASSERT_TRUE(world.Click("Play"));  // at the button's centre, under the page
  world.Frame();
  EXPECT_EQ(plays, 0);
  ASSERT_TRUE(world.Click("AdCloseButton"));
  // The first frame handles the close and the second lets the page go, so that the next click can
  // reach the game's button.
  world.Frames(2);
  ASSERT_TRUE(world.Click("Play"));
  world.Frame();
  EXPECT_EQ(plays, 1);
}

TEST(Rewarded, CountsDownThenRewardsThenClosesOnTheButton) {
  AdsWorld world;
  world.network().rewardSeconds = 1;  // eight frames
  world.network().rewardType = "gems";
  world.network().rewardAmount = 3;
  auto ad = world.ads.CreateRewarded("unit");
  AdEventLog events;
  events.Attach(*ad, world.engine);
  LoadNow(world, *ad);

  ad->Show();
  // The page is built inside Show, so it can be searched before a frame has run. The same text
  // object is read again after the reward, so it must last as long as the page does.
  Object* countdown = world.engine.scene().FindByName("AdOverlay")->Find("AdPage/AdCountdown");
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->GetComponent<Text>()->text, "Reward in 1 s");
  // Seven of the eight frames: 7/8 s is short of the one second, so there is no close button to
  // see or to click.
  world.Frames(7);
  EXPECT_FALSE(world.Visible("AdCloseButton"));
  EXPECT_FALSE(world.Click("AdCloseButton"));
  EXPECT_EQ(events.kinds().back(), AdEventKind::Opened);

  world.Frame();
  ASSERT_EQ(events.kinds().back(), AdEventKind::EarnedReward);
  EXPECT_EQ(events.entries.back().event.reward.type, "gems");
  EXPECT_EQ(events.entries.back().event.reward.amount, 3);
  EXPECT_EQ(countdown->GetComponent<Text>()->text, "Reward earned");
  // Earning the reward does not close the page; that still takes the button, so EarnedReward comes
  // before Closed.
  EXPECT_TRUE(ad->isShowing());

  ASSERT_TRUE(world.Click("AdCloseButton"));
  world.Frame();
  EXPECT_EQ(events.kinds(), (std::vector{AdEventKind::Loaded, AdEventKind::Opened,
                                         AdEventKind::EarnedReward, AdEventKind::Closed}));
  EXPECT_FALSE(ad->isShowing());
  EXPECT_FALSE(ad->IsLoaded());
}

// Escape for one frame, as a key press in an input script.
void PressEscape(AdsWorld& world) {
  // The key is down for one engine frame and then let go without running another, so the caller's
  // next frame starts with it up and a second call counts as a new press.
  world.input.BeginFrame();
  world.input.SetKey(Key::Escape, true);
  world.Frame();
  world.input.BeginFrame();
  world.input.SetKey(Key::Escape, false);
}

// Escape is claimed while the page is up, even when pressing it does nothing yet, and is given
// back after the page has closed.
TEST(Rewarded, EscapeClosesOnlyWhatTheCloseButtonWouldAndHoldsTheKeyMeanwhile) {
  AdsWorld world;
  world.network().rewardSeconds = 1;
  auto ad = world.ads.CreateRewarded("unit");
  LoadNow(world, *ad);
  EXPECT_FALSE(world.input.claimed(Key::Escape));

  ad->Show();
  world.Frame();
  EXPECT_TRUE(world.input.claimed(Key::Escape)) << "Escape must not quit the program now";
  PressEscape(world);  // during the countdown: no close button yet
  EXPECT_TRUE(ad->isShowing());

  world.FramesUntil([&] { return world.Visible("AdCloseButton"); });
  PressEscape(world);
  EXPECT_FALSE(ad->isShowing());
  world.Frame();
  EXPECT_FALSE(world.input.claimed(Key::Escape));
}

TEST(Banner, ShowsWhenLoadedOpensAPageAndGoesWithItsObject) {
  AdsWorld world;
  auto banner = world.ads.CreateBanner("unit", AdSize::Banner, AdPosition::Top);
  AdEventLog events;
  events.Attach(*banner, world.engine);
  EXPECT_FALSE(world.Visible("AdBanner"));
  LoadNow(world, *banner);
  // There is no call to Show: a banner appears by being loaded.
  EXPECT_TRUE(world.Visible("AdBanner"));
  Vec2 at;
  world.ui.ElementCenter("AdBanner", at);
  // Half of the strip's height of 50 puts its centre at 25.
  EXPECT_NEAR(at.y, 25, 1);  // a 50-unit strip along the top edge
  EXPECT_NEAR(at.x, 400, 1);

  ASSERT_TRUE(world.Click("AdBanner"));
  world.Frame();
  world.Frame();
  EXPECT_EQ(events.kinds().back(), AdEventKind::Opened);
  ASSERT_TRUE(world.Click("AdCloseButton"));
  world.Frame();
  EXPECT_EQ(events.kinds().back(), AdEventKind::Closed);
  EXPECT_TRUE(banner->IsLoaded());  // a banner stays up

  banner.reset();
  world.Frame();
  EXPECT_FALSE(world.Visible("AdBanner"));
}

TEST(Banner, TwoBannersAreTwoStripsAndDestroyingOneLeavesTheOther) {
  AdsWorld world;
  auto older = world.ads.CreateBanner("unit", AdSize::Banner, AdPosition::Top);
  auto newer = world.ads.CreateBanner("unit", AdSize::Banner, AdPosition::Top);
  // Both loads are started before any frame runs, so the two banners are loading at the same time.
  older->Load(AdRequest::Default());
  newer->Load(AdRequest::Default());
  world.FramesUntil([&] { return older->IsLoaded() && newer->IsLoaded(); });
  std::vector<Object*> strips;
  world.engine.scene().ForEachObject([&](Object& o) {
    // Both strips have the same name, so they are counted by walking the scene; objects already
    // destroyed but still visited are left out.
    if (o.name() == "AdBanner" && o.alive()) strips.push_back(&o);
  });
  EXPECT_EQ(strips.size(), 2u);
  newer.reset();
  world.Frame();
  EXPECT_TRUE(world.Visible("AdBanner"));
}

TEST(AdOverlays, ASceneChangeClosesWhatWasShownAndTheBannerFollows) {
  AdsWorld world;
  auto interstitial = world.ads.CreateInterstitial("unit");
  auto banner = world.ads.CreateBanner("unit", AdSize::Banner, AdPosition::Bottom);
  AdEventLog events;
  events.Attach(*interstitial, world.engine);
  LoadNow(world, *interstitial);
  LoadNow(world, *banner);
  interstitial->Show();
  world.Frame();

  // The scene is replaced under both ads. The full-screen page ends with a Closed event, as if the
  // user had closed it, while the banner must be on screen in the new scene.
  EngineInternals::Of(world.engine).NewEmptyScene("Next");
  world.Frame();
  EXPECT_FALSE(interstitial->isShowing());
  EXPECT_EQ(events.kinds().back(), AdEventKind::Closed);
  EXPECT_FALSE(world.Visible("AdCloseButton"));
  EXPECT_TRUE(world.Visible("AdBanner"));
  // Shuts the engine down while both ads still exist; they are declared after the world and so are
  // destroyed before it.
  EngineInternals::Of(world.engine).Shutdown();
}

// The ad is destroyed last, after the service and the engine (a sanitizer run checks that it
// touches neither).
TEST(AdOverlays, AdsOutlivingTheServiceDoNothing) {
  // Held by pointer so that the world can be destroyed first; as a plain local declared before the
  // ad it would outlive it.
  auto world = std::make_unique<AdsWorld>();
  auto ad = world->ads.CreateInterstitial("unit");
  LoadNow(*world, *ad);
  ad->Show();
  world.reset();
  ad->Load(AdRequest::Default());
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());
}

TEST(AdOverlays, SteadyFramesWithAdsUpAllocateNothing) {
  AdsWorld world;
  auto banner = world.ads.CreateBanner("unit", AdSize::Banner, AdPosition::Top);
  auto interstitial = world.ads.CreateInterstitial("unit");
  LoadNow(world, *banner);
  LoadNow(world, *interstitial);
  // Lets work left over from loading finish before the count starts. The 60 counted frames have
  // the banner on screen and the interstitial loaded.
  world.Frames(2);
  test::AllocationCounter::Start();
  world.Frames(60);
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
}

}  // namespace
}  // namespace bg
