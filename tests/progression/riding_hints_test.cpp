// The riding hints of the ride scene: one after another as the rider gets there, each once for
// good, in the words of the input mode, never over the pause panel, and passed over when the
// rider has already done what they teach.
#include "progression/riding_hints.h"

#include <gtest/gtest.h>

#include "game_flow/controls_tutorial.h"
#include "game_flow/pref_keys.h"
#include "ride_park.h"

namespace bg::test {
namespace {

const ControlsTutorial& Tutorial(const RidePark& park) {
  return *park.world.engine.scene().FindObjectOfType<ControlsTutorial>(true);
}

TEST(RidingHints, TheFirstComesOnMountingInTheWordsOfTheInputMode) {
  for (const InputMode mode : {InputMode::Keyboard, InputMode::Gamepad, InputMode::Touch}) {
    RidePark park;
    park.world.input.setTouchMode(mode == InputMode::Touch);
    park.world.input.UseMode(mode);
    park.StartRiding();
    park.Pedal(0.5);
    const RidingHint& pedal = park.hints().hints->hints[0];
    const std::string& words = mode == InputMode::Touch     ? pedal.touch
                               : mode == InputMode::Gamepad ? pedal.gamepad
                                                            : pedal.keyboard;
    EXPECT_EQ(park.hints().current, "pedal") << static_cast<int>(mode);
    EXPECT_EQ(Tutorial(park).currentMessage, words);
    EXPECT_TRUE(Tutorial(park).showMessage);
    EXPECT_EQ(park.world.prefs().GetInt(pref_keys::RidingHintKey("pedal")), 1);
  }
}

TEST(RidingHints, EachIsShownOnceForGood) {
  RidePark park;
  park.StartRiding();
  park.Pedal(0.5);
  ASSERT_EQ(park.hints().current, "pedal");
  park.Pedal(7.5);  // the hint's seven seconds
  EXPECT_EQ(park.hints().current, "");
  EXPECT_FALSE(Tutorial(park).showMessage);

  park.world.Restart();
  park.StartRiding();
  park.Pedal(1);
  EXPECT_EQ(park.hints().current, "") << "not the pedal hint again";
  EXPECT_EQ(park.hints().next, 1) << "the hop's turn";
}

TEST(RidingHints, WhatTheRiderHasDoneIsNotTaughtAgain) {
  RidePark park;
  park.StartRiding();
  park.Pedal(1.5, 0.5);  // a hop while the pedal hint is up
  ASSERT_EQ(park.tracker().lastTrick, "Bunny hop");
  park.Pedal(6);
  EXPECT_EQ(park.world.prefs().GetInt(pref_keys::RidingHintKey("hop")), 1);
  EXPECT_GE(park.hints().next, 2) << "passed over the hop";
  EXPECT_NE(park.hints().current, "hop");
}

TEST(RidingHints, WaitWhileThePausePanelIsUp) {
  RidePark park;
  park.StartRiding();
  park.Pedal(0.5);
  ASSERT_EQ(park.hints().current, "pedal");
  park.pause().Open();
  park.world.Frame();
  EXPECT_FALSE(Tutorial(park).showMessage) << "not over the panel";
  park.world.RunUntil(park.world.engine.time().time() + 10);
  EXPECT_EQ(park.hints().current, "pedal") << "its time does not run under the panel";
  park.pause().Close();
  park.world.Frame();
  EXPECT_TRUE(Tutorial(park).showMessage);
}

}  // namespace
}  // namespace bg::test
