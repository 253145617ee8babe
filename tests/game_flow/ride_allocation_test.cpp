// A steady frame of the ride scene, riding with the clock, the tutorial's label, the pause
// toggle and the advertisements all running, allocates nothing on the heap.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/type_registry.h"
#include "game_flow/enter.h"
#include "ride_world.h"
#define BG_ALLOCATION_COUNTER_CLASS_ONLY
#include "support/allocation_counter.h"

namespace bg {
namespace {

TEST(RideSceneAllocation, SteadyRidingFramesAllocateNothing) {
  RegisterAllTypes();
  test::RideWorld world;
  namespace fs = std::filesystem;
  const fs::path source = BG_SOURCE_DIR "/content";
  fs::copy(source / "templates", world.content / "templates", fs::copy_options::recursive);
  fs::copy_file(source / "scenes/Ride.json", world.content / "scenes/Ride.json");
  world.Start("Ride");
  world.RunUntil(1.2);  // past the loading panel
  world.engine.scene().FindObjectOfType<Enter>()->EntrarMoto();
  for (int i = 0; i < 180; ++i)  // starts, first contacts, the advertisements' loads
    world.Frame({Key::Up});
  const Object* bike = world.engine.scene().FindWithTag(Enter::kBikeTag);
  ASSERT_NE(bike, nullptr);
  const Vec3 from = bike->position();
  test::AllocationCounter::Start();
  for (int i = 0; i < 120; ++i)
    world.Frame({Key::Up});
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
  EXPECT_GT(bike->position().z - from.z, 2) << "riding, not standing";
}

}  // namespace
}  // namespace bg
