// A riding frame with the rider animated, its constraints solved and its targets moved allocates
// nothing on the heap.
#include <gtest/gtest.h>

#include "rider_world.h"
#include "support/allocation_counter.h"

namespace bg::test {
namespace {

TEST(RidingFrame, TheAnimatedRiderAllocatesNothing) {
  AllocationCounter::Start();
  int* volatile probe = new int(1);  // the counter sees allocations, or a zero proves nothing
  delete probe;
  ASSERT_EQ(AllocationCounter::Stop(), 1);

  RiderWorld w;
  w.world.Hold(Key::Up);
  w.world.Hold(Key::Right);
  // Warm up: setting off, the foot blend, the first glances and the pedalling state.
  w.world.Run(5);
  ASSERT_EQ(w.animator().currentStateName(), "Pedal");
  AllocationCounter::Start();
  w.world.Run(2);
  EXPECT_EQ(AllocationCounter::Stop(), 0);
  EXPECT_GT(w.rig().weight(), 0.99f);
}

}  // namespace
}  // namespace bg::test
