// Steady riding frames of the ride scene with a time-trial run on, its ghost racing and the
// challenges measuring allocate nothing on the heap.
#include <gtest/gtest.h>

#include "game_flow/pref_keys.h"
#include "park_world.h"
#include "progression/ghost_rider.h"
#include "progression/riding_hints.h"
#include "progression/time_trial.h"
#include "progression/trick_tracker.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

// A returning rider: the riding hints were all shown in earlier rides (a hint coming and going
// is an event of its own, not a steady frame).
void SeenEveryRidingHint(test::ParkWorld& w) {
  const RidingHints* hints = w.engine.scene().FindObjectOfType<RidingHints>(true);
  ASSERT_TRUE(hints && hints->hints);
  for (const RidingHint& hint : hints->hints->hints)
    w.prefs().SetInt(pref_keys::RidingHintKey(hint.name), 1);
  w.RestartGame();
}

TEST(ProgressionAllocation, ARunAgainstTheGhostAllocatesNothingInSteadyFrames) {
  test::ParkWorld w;
  SeenEveryRidingHint(w);
  ASSERT_TRUE(w.RideCourse({.sprint = true}));
  w.trial->Restart();
  // Through the start gate and past the table-top's jump, whose combo ends and is paid (a log
  // line) 3 s after the landing, before counting; the frames counted ride the flat towards the
  // third checkpoint and through it.
  w.RideCourse({.sprint = true, .timeLimit = 12.5f});
  ASSERT_EQ(w.trial->state, TrialState::running);
  ASSERT_TRUE(w.trial->ghost->object().activeSelf());
  const float before = w.trial->time;
  const int gate = w.trial->nextGate;
  const TrickTracker* tricks = w.bike->GetComponent<TrickTracker>();
  const int landed = tricks->tricksLanded;
  test::AllocationCounter::Start();
  for (int slice = 0; slice < 60 && w.trial->nextGate == gate; ++slice)
    w.RideCourse({.sprint = true, .timeLimit = 0.1f});
  w.RideCourse({.sprint = true, .timeLimit = 0.5f});
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
  EXPECT_EQ(w.trial->state, TrialState::running);
  EXPECT_EQ(w.trial->nextGate, gate + 1) << "a gate was passed in the frames counted";
  EXPECT_GT(w.trial->time, before + 1) << "the clock ran";
  EXPECT_EQ(tricks->tricksLanded, landed) << "riding, no trick";
}

}  // namespace
}  // namespace bg
