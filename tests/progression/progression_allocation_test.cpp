// Steady riding frames of the ride scene with a time-trial run on, its ghost racing and the
// challenges measuring allocate nothing on the heap.
#include <gtest/gtest.h>

#include "park_world.h"
#include "progression/ghost_rider.h"
#include "progression/time_trial.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

TEST(ProgressionAllocation, ARunAgainstTheGhostAllocatesNothingInSteadyFrames) {
  test::ParkWorld w;
  ASSERT_TRUE(w.RideCourse({.sprint = true}));
  w.trial->Restart();
  // Through the start gate and well into the run before counting.
  w.RideCourse({.sprint = true, .timeLimit = 8});
  ASSERT_EQ(w.trial->state, TrialState::running);
  ASSERT_TRUE(w.trial->ghost->object().activeSelf());
  const float before = w.trial->time;
  test::AllocationCounter::Start();
  w.RideCourse({.sprint = true, .timeLimit = 2});
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
  EXPECT_EQ(w.trial->state, TrialState::running);
  EXPECT_GT(w.trial->time, before + 1.9f) << "the clock ran";
}

}  // namespace
}  // namespace bg
