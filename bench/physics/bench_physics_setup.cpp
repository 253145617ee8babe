// Set-up of the physics layer: N bodies of one box each, and N box colliders on one body (the
// body added before its colliders, and after them), beside raw Bullet adding N boxes at the same
// places. The layer's own work is linear; Bullet's broadphase tree grows about 2 sqrt(N) deep
// for objects added row by row, which is what bends the curves above N log N.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/physics/bullet_physics.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace {

using namespace bg;

struct SetUpScene {
  Engine engine;
  std::unique_ptr<BulletPhysics> physics;
  SetUpScene() {
    EngineInternals::Of(engine).NewEmptyScene("Bench");
    physics = std::make_unique<BulletPhysics>(engine);
  }
};

// A grid with room between its cells, so that the bodies do not touch.
Vec3 Cell(int i, int side, float spacing) {
  return Vec3(float(i % side) * spacing, 0.5f, float(i / side) * spacing);
}

int SideOf(int n) {
  int side = 1;
  while (side * side < n)
    ++side;
  return side;
}

// Objects are filled while inactive and then activated, as the scene loader does.
void AddBodies(SetUpScene& scene, int n) {
  const int side = SideOf(n);
  for (int i = 0; i < n; ++i) {
    Object* o = scene.engine.scene().CreateObject("Box");
    o->SetActive(false);
    o->setPosition(Cell(i, side, 2));
    o->AddComponent<BoxCollider>();
    o->AddComponent<RigidBody>();
    o->SetActive(true);
  }
}

void AddCollidersToOneBody(SetUpScene& scene, int n, bool bodyFirst) {
  Object* o = scene.engine.scene().CreateObject("Heap");
  o->SetActive(false);
  if (bodyFirst) o->AddComponent<RigidBody>();
  const int side = SideOf(n);
  for (int i = 0; i < n; ++i) {
    auto* box = o->AddComponent<BoxCollider>();
    box->size = Vec3(0.5f, 0.5f, 0.5f);
    box->center = Cell(i, side, 0.6f);
  }
  if (!bodyFirst) o->AddComponent<RigidBody>();
  o->SetActive(true);
  scene.physics->FlushRebuilds();  // the last rebuild may still wait
}

// Times the set-up only: the scene is made and torn down outside the timing.
template <class SetUp>
void MeasureSetUp(benchmark::State& state, SetUp&& setUp) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<SetUpScene>();
    state.ResumeTiming();
    setUp(*scene, n);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

// The same boxes straight into a Bullet world with the layer's broadphase and filter masks.
void BM_SetUpRawBulletBoxes(benchmark::State& state) {
  const int n = int(state.range(0));
  const int side = SideOf(n);
  for (auto _ : state) {
    state.PauseTiming();
    auto configuration = std::make_unique<btDefaultCollisionConfiguration>();
    auto dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    auto world =
        std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), configuration.get());
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<btCollisionObject> objects{std::size_t(n)};
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) {
      const Vec3 at = Cell(i, side, 2);
      objects[std::size_t(i)].setCollisionShape(&box);
      objects[std::size_t(i)].setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      world->addCollisionObject(&objects[std::size_t(i)], -1, -1);
    }
    state.PauseTiming();
    for (auto& o : objects)
      world->removeCollisionObject(&o);
    world.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

void BM_SetUpBodies(benchmark::State& state) {
  MeasureSetUp(state, AddBodies);
}
void BM_SetUpCollidersAfterTheirBody(benchmark::State& state) {
  MeasureSetUp(state, [](SetUpScene& s, int n) { AddCollidersToOneBody(s, n, true); });
}
void BM_SetUpCollidersBeforeTheirBody(benchmark::State& state) {
  MeasureSetUp(state, [](SetUpScene& s, int n) { AddCollidersToOneBody(s, n, false); });
}

#define BG_SETUP_BENCHMARK(name) \
  BENCHMARK(name)                \
      ->RangeMultiplier(4)       \
      ->Range(1000, 16000)       \
      ->Complexity()             \
      ->Unit(benchmark::kMillisecond)
BG_SETUP_BENCHMARK(BM_SetUpRawBulletBoxes);
BG_SETUP_BENCHMARK(BM_SetUpBodies);
BG_SETUP_BENCHMARK(BM_SetUpCollidersAfterTheirBody);
BG_SETUP_BENCHMARK(BM_SetUpCollidersBeforeTheirBody);
#undef BG_SETUP_BENCHMARK

}  // namespace

BENCHMARK_MAIN();
