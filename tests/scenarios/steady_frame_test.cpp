// A steady frame of the sandbox allocates nothing on the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/type_registry.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/engine.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// The replacements pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace bg {
namespace {

TEST(SteadyFrame, SandboxFramesAllocateNothing) {
  RegisterAllTypes();
  JsonSceneSource scenes(BG_SOURCE_DIR "/content");
  InputState input;
  Engine engine;
  BulletPhysics physics(engine);
  engine.services().input = &input;
  engine.setSceneSource(&scenes);
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow("Sandbox", error)) << error;
  // Warm up: starts, the first blinks, the falling crate's first contacts.
  for (int i = 0; i < 120; ++i)
    engine.Tick(1.0f / 60);
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < 120; ++i) {
    input.BeginFrame();
    engine.Tick(1.0f / 60);
  }
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  engine.Shutdown();
}

}  // namespace
}  // namespace bg
