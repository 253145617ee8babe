// The walking character, its camera and the touch-control lookups allocate nothing once walking.
#include <gtest/gtest.h>

#include "support/allocation_counter.h"
#include "walk_lab.h"

namespace bg::test {
namespace {

TEST_F(WalkLabTest, SteadyWalkingAndFlyingFramesAllocateNothing) {
  ASSERT_TRUE(loaded_);
  input.SetKey(Key::W, true);
  input.SetKey(Key::D, true);
  Frames(30);
  AllocationCounter::Start();
  for (int i = 0; i < 240; ++i) {
    input.AddMouseDelta(0.5f, 0.1f);
    if (i == 120) input.SetKey(Key::F, true);  // into flight
    if (i == 121) input.SetKey(Key::F, false);
    input.SetKey(Key::Space, i > 120 && i < 180);
    Frames(1);
  }
  EXPECT_EQ(AllocationCounter::Stop(), 0);
  EXPECT_TRUE(engine.scene().FindObjectOfType<WalkingCharacter>()->flying());
}

}  // namespace
}  // namespace bg::test
