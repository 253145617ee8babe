// The frame loop's own cost: dispatching callbacks to many components, routines resuming,
// components going live into their place by execution order, and world transforms read through a
// hierarchy.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine_internals.h"
#include "platform/engine.h"

namespace {

using namespace bg;

// Has work in both the frame and the physics-step phase, so a tick exercises both kinds of
// dispatch; the two callbacks share one angle.
class Spinner : public Component {
 public:
  float angle = 0;
  void OnFrame() override { angle += engine().time().deltaTime(); }
  void OnPhysicsStep() override { angle -= 0.0001f; }
};

class Idle : public Component {};  // overrides nothing: must cost nothing per frame

class Ticker : public Component {
 public:
  int ticks = 0;
  void OnStart() override { StartRoutine(Run()); }
  // Never returns: each resumption adds one tick and suspends again at NextFrame, so every Ticker
  // keeps one routine waiting for as long as it lives.
  Routine Run() {
    for (;;) {
      co_await NextFrame{};
      ++ticks;
    }
  }
};

void BM_FrameWithComponents(benchmark::State& state) {
  Engine engine;
  EngineInternals::Of(engine).NewEmptyScene();
  for (int i = 0; i < state.range(0); ++i) {
    Object* o = engine.scene().CreateObject("O");
    o->AddComponent<Spinner>();
    o->AddComponent<Idle>();
  }
  // One untimed frame first, so that start-up work done once stays out of the measured iterations.
  engine.Tick(1.0f / 60);
  for (auto _ : state)
    engine.Tick(1.0f / 60);
  // Items are objects, not components: Arg(100) makes 200 components, of which 100 are Spinners.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000)->Arg(10000);

// Execution order is registered per type, so each order needs its own subclass; the callbacks stay
// those of Spinner.
class EarlySpinner : public Spinner {
 public:
  static void Describe(Fields<EarlySpinner>&) {}
};
class LateSpinner : public Spinner {
 public:
  static void Describe(Fields<LateSpinner>&) {}
};

// One disable and one enable per iteration among N components of three execution orders, then a
// frame: the cost of keeping the phase lists sorted.
void BM_ToggleWithExecutionOrders(benchmark::State& state) {
  // The benchmark function is entered again for each argument, but a static initialiser runs once,
  // so the two types are registered a single time per process.
  static const bool registered = [] {
    ComponentRegistry::Get().Add<EarlySpinner>("BenchEarlySpinner", ExecutionOrder::kBicycleInput);
    ComponentRegistry::Get().Add<LateSpinner>("BenchLateSpinner", ExecutionOrder::kTouchControls);
    return true;
  }();
  (void)registered;
  Engine engine;
  EngineInternals::Of(engine).NewEmptyScene();
  std::vector<Component*> all;
  for (int i = 0; i < state.range(0); ++i) {
    Object* o = engine.scene().CreateObject("O");
    all.push_back(o->AddComponent<Spinner>());
    all.push_back(o->AddComponent<EarlySpinner>());
    all.push_back(o->AddComponent<LateSpinner>());
  }
  engine.Tick(1.0f / 60);
  std::size_t i = 0;
  for (auto _ : state) {
    all[i % all.size()]->SetEnabled(false);
    // The stride 7 shares no factor with 90 or 900, the sizes for Arg(30) and Arg(300), so the
    // enables reach every component in turn. With 90, component 0 is disabled at i = 0 and enabled
    // at i = 51, since 51 * 7 + 3 = 360.
    all[(i * 7 + 3) % all.size()]->SetEnabled(true);
    engine.Tick(1.0f / 60);
    ++i;
  }
}
BENCHMARK(BM_ToggleWithExecutionOrders)->Arg(30)->Arg(300);

void BM_FrameWithRoutines(benchmark::State& state) {
  Engine engine;
  EngineInternals::Of(engine).NewEmptyScene();
  for (int i = 0; i < state.range(0); ++i)
    engine.scene().CreateObject("R")->AddComponent<Ticker>();
  // Runs OnStart before timing begins, so that the loop measures resuming routines and not
  // creating them.
  engine.Tick(1.0f / 60);
  for (auto _ : state)
    engine.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutines)->Arg(100)->Arg(1000);

void BM_WorldPositionAtDepth(benchmark::State& state) {
  Engine engine;
  EngineInternals::Of(engine).NewEmptyScene();
  Object* o = nullptr;
  for (int i = 0; i < state.range(0); ++i) {
    // Each link becomes the parent of the next, the first having none, so o ends as the deepest of
    // range(0) levels.
    o = engine.scene().CreateObject("Link", o);
    o->setLocalPosition({0, 0.1f, 0.2f});
    o->setLocalRotation(Quat::Euler(3, 5, 7));
  }
  // Nothing moves between reads: this times repeated reads of a chain at rest.
  for (auto _ : state)
    benchmark::DoNotOptimize(o->position());
}
BENCHMARK(BM_WorldPositionAtDepth)->Arg(1)->Arg(4)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
