// A steady frame of the ride scene, riding with the clock, the tutorial's label, the pause
// toggle, the advertisements and the trick tracker all running, allocates nothing on the heap,
// not even in the frames that find a hop, name it and start a combo with it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/type_registry.h"
#include "game_flow/enter.h"
#include "progression/trick_tracker.h"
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
  for (const char* folder : {"templates", "progression"})
    fs::copy(source / folder, world.content / folder, fs::copy_options::recursive);
  fs::copy_file(source / "scenes/Ride.json", world.content / "scenes/Ride.json");
  world.Start("Ride");
  world.RunUntil(1.2);  // past the loading panel
  world.engine.scene().FindObjectOfType<Enter>()->EntrarMoto();
  for (int i = 0; i < 180; ++i)  // starts, first contacts, the advertisements' loads
    world.Frame({Key::Up});
  const Object* bike = world.engine.scene().FindWithTag(Enter::kBikeTag);
  ASSERT_NE(bike, nullptr);
  const TrickTracker* tricks = bike->GetComponent<TrickTracker>();
  ASSERT_NE(tricks, nullptr);
  const Vec3 from = bike->position();
  const int landed = tricks->tricksLanded;
  test::AllocationCounter::Start();
  for (int i = 0; i < 120; ++i) {
    if (i >= 10 && i < 16) {
      world.Frame({Key::Up, Key::Space});  // a short hop
    } else {
      world.Frame({Key::Up});
    }
  }
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
  EXPECT_GT(bike->position().z - from.z, 2) << "riding, not standing";
  EXPECT_EQ(tricks->tricksLanded, landed + 1) << "the hop was found and named";
  EXPECT_EQ(tricks->lastTrick, "Bunny hop");
  EXPECT_EQ(tricks->comboCount, 1);
}

}  // namespace
}  // namespace bg
