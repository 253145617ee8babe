// The clock rewrites its labels and two stored keys every physics step; none of it may reach
// the heap once the keys exist.
#include <gtest/gtest.h>

#include "clock_world.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

TEST(DayClockAllocation, StepsAllocateNothing) {
  test::ClockWorld world;
  world.LoadClockScene(R"(, "VelocidadeDoRelogio": 50)");  // a minute every step
  world.Steps(10);
  test::AllocationCounter::Start();
  world.Steps(24 * 60);  // every period and the turn of the day
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
  EXPECT_EQ(world.hour(), 0);
  EXPECT_EQ(world.minute(), 10);
}

}  // namespace
}  // namespace bg
