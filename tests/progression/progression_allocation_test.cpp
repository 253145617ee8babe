// Steady riding frames of the ride scene with a time-trial run on, its ghost racing, the
// challenges measuring and the riding hints of a first ride allocate nothing on the heap.
#include <gtest/gtest.h>

#include "park_world.h"
#include "progression/ghost_rider.h"
#include "progression/time_trial.h"
#include "progression/trick_tracker.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

TEST(ProgressionAllocation, ARunAgainstTheGhostAllocatesNothingInSteadyFrames) {
  test::ParkWorld w;  // a first ride: the riding hints come and go as they do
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
