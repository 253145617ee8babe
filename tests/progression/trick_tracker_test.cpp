// The tracker on the ride scene's bicycle: how a combo ends, what is stored across starts (the
// best combo, a feat's diamond paid once), and the rare diamond of a big combo.
#include "progression/trick_tracker.h"

#include <gtest/gtest.h>

#include "game_flow/pref_keys.h"
#include "ride_park.h"

namespace bg::test {
namespace {

TEST(TrickTracker, AStopEndsTheComboBeforeItsWindow) {
  RidePark park;
  park.StartRiding();
  park.Pedal(1.5, 0.5);
  ASSERT_EQ(park.tracker().comboCount, 1);
  const double landed = park.world.engine.time().time();
  // Not pedalling, the brake held: the bicycle stops well within the three seconds.
  while (park.tracker().comboCount > 0 && park.world.engine.time().time() < landed + 3)
    park.world.Frame({Key::Down});
  EXPECT_EQ(park.tracker().comboCount, 0);
  EXPECT_LT(park.world.engine.time().time(), landed + 3) << "ended by the stop";
  EXPECT_GT(park.tracker().rideScore, 0) << "and scored";
}

TEST(TrickTracker, TheBestComboIsStoredAndOnlyABetterOneReplacesIt) {
  RidePark park;
  park.StartRiding();
  park.Pedal(1.5, 0.5);
  park.world.FramesUntil([&] { return park.tracker().comboCount == 0; }, 600);
  const int best = park.tracker().bestCombo;
  ASSERT_GT(best, 0);
  EXPECT_EQ(park.world.prefs().GetInt(pref_keys::kBestCombo), best);

  park.world.Restart();
  park.StartRiding();
  EXPECT_EQ(park.tracker().bestCombo, best) << "read back at the next start";
  EXPECT_EQ(park.tracker().rideScore, 0) << "a new ride";
  park.world.prefs().SetInt(pref_keys::kBestCombo, best * 10);
  park.world.Restart();
  park.StartRiding();
  park.Pedal(1.5, 0.5);
  park.world.FramesUntil([&] { return park.tracker().comboCount == 0; }, 600);
  EXPECT_EQ(park.tracker().bestCombo, best * 10);
  EXPECT_EQ(park.world.prefs().GetInt(pref_keys::kBestCombo), best * 10) << "not lowered";
}

TEST(TrickTracker, AComboOverTheSetScorePaysADiamond) {
  RidePark park;
  park.StartRiding();
  park.tracker().tricks->pay.diamondComboScore = 100;  // a lone hop's combo is over it
  const int before = DinheiroCarteira::dinheiro()->diamantes;
  park.Pedal(1.5, 0.5);
  park.world.FramesUntil([&] { return park.tracker().comboCount == 0; }, 600);
  ASSERT_GE(park.tracker().rideScore, 100);
  EXPECT_EQ(park.tracker().diamondsEarned, 1);
  EXPECT_EQ(DinheiroCarteira::dinheiro()->diamantes, before + 1);
}

// With the feat set at no flips at all, the first trick ever is the feat: it pays one diamond,
// and neither a second trick nor the next start pays it again.
TEST(TrickTracker, TheFirstDoubleFlipsDiamondIsPaidOnceForGood) {
  RidePark park;
  park.StartRiding();
  park.tracker().tricks->pay.diamondFlips = 0;
  park.Pedal(1.5, 0.5);
  EXPECT_EQ(park.tracker().diamondsEarned, 1);
  EXPECT_EQ(park.world.prefs().GetInt(pref_keys::kDoubleFlipDiamond), 1);
  park.Pedal(1.5, 0.5);
  ASSERT_EQ(park.tracker().tricksLanded, 2);
  EXPECT_EQ(park.tracker().diamondsEarned, 1);

  park.world.Restart();
  park.StartRiding();
  park.tracker().tricks->pay.diamondFlips = 0;
  park.Pedal(1.5, 0.5);
  ASSERT_EQ(park.tracker().tricksLanded, 1);
  EXPECT_EQ(park.tracker().diamondsEarned, 0);
}

}  // namespace
}  // namespace bg::test
