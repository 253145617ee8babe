// Steady animation frames allocate nothing: one humanoid with a cross-fading state machine and a
// rig of five constraints.
#include <gtest/gtest.h>

#include "anim_world.h"
#include "platform/animation.h"
#include "support/allocation_counter.h"

namespace bg::test {
namespace {

TEST(AnimationAllocation, SteadyFramesWithFadesAllocateNothing) {
  // The counter must see allocations at all, or a zero below would prove nothing.
  AllocationCounter::Start();
  int* volatile probe = new int(1);
  delete probe;
  ASSERT_EQ(AllocationCounter::Stop(), 1);

  AnimWorld world;
  world.LoadOrFail(R"({"objects": [{"template": "humanoid"}]})");
  auto& animator = world.get<Animator>("Humanoid");
  world.Run(10);
  AllocationCounter::Start();
  int fades = 0;
  for (int i = 0; i < 240; ++i) {
    // Ride for a second, stand for a second: each change fades over 0.3 s.
    animator.SetFloat("Speed", (i / 60) % 2 ? 1.5f : 0.0f);
    animator.SetBool("isAirborne", false);
    world.Frame();
    fades += animator.isInTransition();
  }
  EXPECT_EQ(AllocationCounter::Stop(), 0);
  EXPECT_GT(fades, 30) << "the frames counted include cross-fades";
  EXPECT_TRUE(world.log.empty()) << world.log.front();
}

}  // namespace
}  // namespace bg::test
