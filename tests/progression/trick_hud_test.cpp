// The trick display in the ride scene: what a landed trick, a building combo, an ended one and a
// bail put on screen and sound like, and that none of it shows on foot, over the pause panel or a
// full-screen advertisement.
#include "progression/trick_hud.h"

#include <gtest/gtest.h>

#include "game_flow/ad_manager.h"
#include "ride_park.h"

namespace bg::test {
namespace {

TEST(TrickHud, ShowsALandedTrickItsComboAndWhatTheComboPaid) {
  RidePark park;
  park.StartRiding();
  park.tracker().tricks->pay.pointsPerMoney = 10;  // so that one hop pays
  EXPECT_EQ(park.Label("RideScoreLabel"), "Score 0");
  EXPECT_EQ(park.Label("RideMoneyLabel"), "Money +0");
  park.Pedal(1.5, 0.5);  // a short hop on the flat before the first kicker
  ASSERT_EQ(park.tracker().lastTrick, "Bunny hop");
  const int points = park.tracker().lastTrickPoints;
  EXPECT_EQ(park.Label("TrickName"), "Bunny hop");
  EXPECT_EQ(park.Label("TrickPoints"), "+" + std::to_string(points) + "  clean");
  EXPECT_EQ(park.Label("ComboLabel"), "Combo " + std::to_string(points) + " x1");
  EXPECT_EQ(park.Alpha("TrickName"), 1);
  EXPECT_EQ(park.audio.Count("trick"), 1);

  // Coasting on, the window passes: the combo ends, scored and paid.
  const int moneyBefore = DinheiroCarteira::dinheiro()->money;
  park.world.FramesUntil([&] { return park.tracker().comboCount == 0; }, 600);
  ASSERT_EQ(park.tracker().rideScore, points) << "a lone hop is its own combo";
  const int paid = points / 10;
  EXPECT_EQ(park.Label("ComboLabel"),
            "+" + std::to_string(points) + "  (+" + std::to_string(paid) + " money)");
  EXPECT_EQ(park.Label("RideScoreLabel"), "Score " + std::to_string(points));
  EXPECT_EQ(park.Label("RideMoneyLabel"), "Money +" + std::to_string(paid));
  EXPECT_EQ(DinheiroCarteira::dinheiro()->money, moneyBefore + paid);

  park.Coast(3.5);  // past showSeconds and the fade
  EXPECT_EQ(park.Alpha("TrickName"), 0);
  EXPECT_EQ(park.Alpha("ComboLabel"), 0);
  EXPECT_EQ(park.audio.Count("comboLost"), 0);
}

TEST(TrickHud, ABailShowsTheComboLostWithItsSound) {
  RidePark park;
  park.StartRiding();
  park.Pedal(1.5, 0.5);
  ASSERT_EQ(park.tracker().comboCount, 1);
  // The crash rule's flag, as a hard contact sets it.
  park.mode()->status()->dislodged = true;
  park.world.Frames(3);
  EXPECT_EQ(park.tracker().comboCount, 0);
  EXPECT_EQ(park.tracker().rideScore, 0);
  EXPECT_EQ(park.Label("ComboLabel"), "Combo lost");
  EXPECT_EQ(park.audio.Count("comboLost"), 1);
  EXPECT_EQ(park.Label("RideMoneyLabel"), "Money +0");
}

TEST(TrickHud, HidesOnFootUnderThePausePanelAndAFullScreenAdvertisement) {
  RidePark park;
  park.world.Start("Ride");
  park.Coast(1.2);
  EXPECT_FALSE(park.hud().shown()) << "the walker has no ride to score";
  ASSERT_TRUE(park.mode()->Mount());
  park.world.Frames(30);
  park.Pedal(0.5);
  EXPECT_TRUE(park.hud().shown());
  ASSERT_TRUE(park.mode()->Dismount());
  park.world.Frame();
  EXPECT_FALSE(park.hud().shown());
  ASSERT_TRUE(park.mode()->Mount());
  park.world.Frames(30);
  EXPECT_TRUE(park.hud().shown());
  park.pause().Open();
  park.world.Frame();
  EXPECT_FALSE(park.hud().shown());
  park.pause().Close();
  park.world.Frame();
  EXPECT_TRUE(park.hud().shown());

  AdManager& ads = *park.world.engine.scene().FindObjectOfType<AdManager>();
  park.world.FramesUntil([&] { return ads.interstitial && ads.interstitial->IsLoaded(); });
  ads.ShowInterstitial();
  park.world.Frame();
  ASSERT_TRUE(ads.interstitial->isShowing());
  EXPECT_FALSE(park.hud().shown());
}

}  // namespace
}  // namespace bg::test
