// The frame loop's own cost: dispatching callbacks to many components, routines resuming, and
// world transforms read through a hierarchy.
#include <benchmark/benchmark.h>

#include "engine/core/engine_internals.h"
#include "platform/engine.h"

namespace {

using namespace bg;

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
  engine.Tick(1.0f / 60);
  for (auto _ : state)
    engine.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FrameWithRoutines(benchmark::State& state) {
  Engine engine;
  EngineInternals::Of(engine).NewEmptyScene();
  for (int i = 0; i < state.range(0); ++i)
    engine.scene().CreateObject("R")->AddComponent<Ticker>();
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
    o = engine.scene().CreateObject("Link", o);
    o->setLocalPosition({0, 0.1f, 0.2f});
    o->setLocalRotation(Quat::Euler(3, 5, 7));
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(o->position());
}
BENCHMARK(BM_WorldPositionAtDepth)->Arg(1)->Arg(4)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
