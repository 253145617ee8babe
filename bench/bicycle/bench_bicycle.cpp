// A riding frame of BikeLab headless, and one physics step of BicycleController, with the heap
// allocations each makes (global new is counted).
#include <benchmark/benchmark.h>

#include "bench/support/riding_lab.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

using bench::RidingLab;

void BM_RidingFrame(benchmark::State& state) {
  RidingLab lab("BikeLab", true);
  bg::test::AllocationCounter::Start();
  for (auto _ : state)
    lab.Frame();
  const long allocations = bg::test::AllocationCounter::Stop();
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["speed"] = lab.bike->rb->velocity().Length();
}
BENCHMARK(BM_RidingFrame)->Unit(benchmark::kMicrosecond);

// Without sprint, so that no pulse routine starts: driven outside the frame loop, started
// routines would never end (the frame benchmark covers them).
void BM_DriveStep(benchmark::State& state) {
  RidingLab lab("BikeLab", false);
  bg::test::AllocationCounter::Start();
  for (auto _ : state)
    lab.bike->OnPhysicsStep();
  const long allocations = bg::test::AllocationCounter::Stop();
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DriveStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg

BENCHMARK_MAIN();
