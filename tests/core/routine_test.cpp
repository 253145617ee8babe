/*
 * Checks coroutines started on a component: when they resume, what ends them and where their
 * frames are stored. Waiter's routine records its progress in phase, and the tests step the engine
 * and read phase, resumedFrame and the engine's count of live routines.
 */
#include <gtest/gtest.h>

#include "engine/core/engine_internals.h"
#include "platform/engine.h"
#define BG_ALLOCATION_COUNTER_CLASS_ONLY
#include "support/allocation_counter.h"

namespace bg {
namespace {

class Waiter : public Component {
 public:
  // 1 means waiting, 2 means the timed wait is over, 3 means the following frame has come too.
  int phase = 0;
  // -1 as long as no routine has come back from its timed wait.
  int64_t resumedFrame = -1;
  Routine WaitThenMark(float seconds) {
    phase = 1;
    co_await WaitSeconds{seconds};
    phase = 2;
    resumedFrame = engine().time().frameCount();
    co_await NextFrame{};
    phase = 3;
  }
};

struct RoutineFixture : ::testing::Test {
  Engine engine;
  Waiter* waiter = nullptr;
  void SetUp() override {
    EngineInternals::Of(engine).NewEmptyScene();
    waiter = engine.scene().CreateObject("W")->AddComponent<Waiter>();
  }
};

TEST_F(RoutineFixture, StartingRunsAtOnceUpToTheFirstWait) {
  waiter->StartRoutine(waiter->WaitThenMark(0.5f));
  EXPECT_EQ(waiter->phase, 1);
  EXPECT_EQ(EngineInternals::Of(engine).routineCount(), 1u);
}

// A wait ends in the first frame whose time has reached its end, with equality included. Two
// frames of 0.25 s reach 0.5 s exactly, in the frame with counter 1; thirty frames of 1/60 s do so
// in the frame with counter 29.
TEST_F(RoutineFixture, HalfSecondWaitResumesInTheFirstFrameAtOrAfterItsEnd) {
  struct Case {
    float frame;
    int64_t expectedFrame;
  };
  // Started before the first frame (counter 0); 0.5 s is reached in the frame with counter N.
  const Case cases[] = {{1.0f / 60, 29}, {1.0f / 30, 14}, {0.3f, 1}, {0.25f, 1}};
  for (const Case& c : cases) {
    Engine e;
    EngineInternals::Of(e).NewEmptyScene();
    auto* w = e.scene().CreateObject("W")->AddComponent<Waiter>();
    w->StartRoutine(w->WaitThenMark(0.5f));
    // The slowest case needs 30 frames for the wait and one more for NextFrame, so 40 is only a
    // bound against an endless loop.
    for (int i = 0; i < 40 && w->phase < 3; ++i)
      e.Tick(c.frame);
    EXPECT_EQ(w->resumedFrame, c.expectedFrame) << "frame " << c.frame;
    EXPECT_EQ(w->phase, 3) << "next frame after the wait";
    EXPECT_EQ(EngineInternals::Of(e).routineCount(), 0u);
  }
}

TEST_F(RoutineFixture, WaitsCountScaledTime) {
  engine.time().setTimeScale(0.5f);
  waiter->StartRoutine(waiter->WaitThenMark(0.5f));
  for (int i = 0; i < 100 && waiter->phase < 2; ++i)
    engine.Tick(1.0f / 60);
  // At half speed each frame adds 1/120 s, so the wait takes 60 frames and ends at counter 59.
  EXPECT_EQ(waiter->resumedFrame, 59);
}

TEST_F(RoutineFixture, DestroyingTheOwnerMidWaitEndsTheRoutineWithoutResuming) {
  waiter->StartRoutine(waiter->WaitThenMark(0.1f));
  engine.Tick(1.0f / 60);
  engine.Destroy(&waiter->object());
  engine.Tick(1.0f / 60);
  EXPECT_EQ(EngineInternals::Of(engine).routineCount(), 0u);
  // Runs well past the 0.1 s wait to show that nothing resumes later.
  for (int i = 0; i < 20; ++i)
    engine.Tick(1.0f / 60);
  EXPECT_EQ(waiter->phase, 1);
}

TEST_F(RoutineFixture, DisablingTheOwnerDoesNotStopItsRoutines) {
  waiter->StartRoutine(waiter->WaitThenMark(0.1f));
  // Both the component and its object are switched off; a routine ends early with its owner's
  // destruction, not with this.
  waiter->SetEnabled(false);
  waiter->object().SetActive(false);
  for (int i = 0; i < 20; ++i)
    engine.Tick(1.0f / 60);
  EXPECT_EQ(waiter->phase, 3);
}

TEST_F(RoutineFixture, SteadyRestartsReuseFramesFromThePool) {
  // Each round finishes its routine within the four frames: two for the 0.02 s wait, one for
  // NextFrame. The first rounds fill the pool, and later ones must take their frame from it.
  for (int i = 0; i < 3; ++i) {
    waiter->StartRoutine(waiter->WaitThenMark(0.02f));
    for (int f = 0; f < 4; ++f)
      engine.Tick(1.0f / 60);
  }
  std::size_t before = RoutinePool::heapAllocations();
  for (int i = 0; i < 50; ++i) {
    waiter->StartRoutine(waiter->WaitThenMark(0.02f));
    for (int f = 0; f < 4; ++f)
      engine.Tick(1.0f / 60);
  }
  EXPECT_EQ(RoutinePool::heapAllocations(), before);
}

// A crash starts a two-second wait every frame it lasts: its frames come from the heap in a slab,
// not one allocation each, and the list of waits has room for them.
TEST_F(RoutineFixture, ABurstOfConcurrentWaitsTakesItsFramesInOneAllocation) {
  const std::size_t before = RoutinePool::heapAllocations();
  test::AllocationCounter::Start();
  // All 200 routines share one Waiter, so phase only shows the latest progress; the routine count
  // tells whether all have finished.
  for (int i = 0; i < 200; ++i)
    waiter->StartRoutine(waiter->WaitThenMark(2));
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
  EXPECT_LE(RoutinePool::heapAllocations() - before, 1u);
  EXPECT_EQ(EngineInternals::Of(engine).routineCount(), 200u);
  // 2 s take 120 frames, and NextFrame one more.
  for (int f = 0; f < 130; ++f)
    engine.Tick(1.0f / 60);
  EXPECT_EQ(EngineInternals::Of(engine).routineCount(), 0u);
  EXPECT_EQ(waiter->phase, 3);
}

}  // namespace
}  // namespace bg
