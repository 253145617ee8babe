// A steady frame of the sandbox allocates nothing on the heap.
#include <gtest/gtest.h>

#include "app/type_registry.h"
#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/engine.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

TEST(SteadyFrame, SandboxFramesAllocateNothing) {
  // The counter must see allocations at all, or a zero below would prove nothing.
  test::AllocationCounter::Start();
  int* volatile probe = new int(1);  // volatile: the pair may not be optimised away
  delete probe;
  ASSERT_EQ(test::AllocationCounter::Stop(), 1);

  RegisterAllTypes();
  JsonSceneSource scenes(BG_SOURCE_DIR "/content");
  InputState input;
  Engine engine;
  BulletPhysics physics(engine);
  engine.services().input = &input;
  EngineInternals::Of(engine).setSceneSource(&scenes);
  std::string error;
  ASSERT_TRUE(EngineInternals::Of(engine).LoadSceneNow("Sandbox", error)) << error;
  // Warm up: starts, the first blinks, the falling crate's first contacts.
  for (int i = 0; i < 120; ++i)
    engine.Tick(1.0f / 60);
  test::AllocationCounter::Start();
  for (int i = 0; i < 120; ++i) {
    input.BeginFrame();
    engine.Tick(1.0f / 60);
  }
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
  EngineInternals::Of(engine).Shutdown();
}

TEST(SteadyFrame, TimingThePhasesAndSummingThemAllocatesNothing) {
  RegisterAllTypes();
  JsonSceneSource scenes(BG_SOURCE_DIR "/content");
  Engine engine;
  BulletPhysics physics(engine);
  FrameTimer timer;
  EngineInternals::Of(engine).setSceneSource(&scenes);
  EngineInternals::Of(engine).setFrameTimer(&timer);
  std::string error;
  ASSERT_TRUE(EngineInternals::Of(engine).LoadSceneNow("Sandbox", error)) << error;
  for (int i = 0; i < 120; ++i)
    engine.Tick(1.0f / 60);
  test::AllocationCounter::Start();
  for (int i = 0; i < 120; ++i) {
    timer.BeginFrame();
    engine.Tick(1.0f / 60);
    timer.EndFrame();
  }
  const PhasePercentiles physicsTimes = timer.Percentiles(FramePhase::Physics);
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
  EXPECT_GT(physicsTimes.p99, 0) << "the steps were timed";
  EngineInternals::Of(engine).Shutdown();
}

}  // namespace
}  // namespace bg
