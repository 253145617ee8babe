// A steady frame of the ride scene, riding with the clock, the tutorial's label, the pause
// toggle, the advertisements and the trick tracker all running, allocates nothing on the heap,
// not even in the frames that find a hop, name it and start a combo with it, nor in those where
// a riding hint ends and the next comes.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/type_registry.h"
#include "game_flow/enter.h"
#include "progression/riding_hints.h"
#include "progression/trick_tracker.h"
#include "ride_world.h"
#define BG_ALLOCATION_COUNTER_CLASS_ONLY
#include "support/allocation_counter.h"

namespace bg {
namespace {

// The ride scene of the content folder, a first ride (no riding hint seen yet), on the bicycle.
void MountInTheRideScene(test::RideWorld& world) {
  RegisterAllTypes();
  namespace fs = std::filesystem;
  const fs::path source = BG_SOURCE_DIR "/content";
  for (const char* folder : {"templates", "progression"})
    fs::copy(source / folder, world.content / folder, fs::copy_options::recursive);
  fs::copy_file(source / "scenes/Ride.json", world.content / "scenes/Ride.json");
  world.Start("Ride");
  world.RunUntil(1.2);  // past the loading panel
  world.engine.scene().FindObjectOfType<Enter>()->EntrarMoto();
}

TEST(RideSceneAllocation, SteadyRidingFramesAllocateNothing) {
  test::RideWorld world;
  MountInTheRideScene(world);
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

// Riding slowly round in circles on the square by the spawn, the first riding hint's seven
// seconds end and the next comes: neither frame allocates (each ending looked the next hint's
// store key up by a string made there, and a hint's first showing wrote a key new to the store).
TEST(RideSceneAllocation, ARidingHintEndingAndTheNextComingAllocateNothing) {
  test::RideWorld world;
  MountInTheRideScene(world);
  const RidingHints* hints = world.engine.scene().FindObjectOfType<RidingHints>(true);
  ASSERT_NE(hints, nullptr);
  int frame = 0;
  auto circle = [&] {  // pedalling a third of the time, steering left throughout
    if (frame++ % 90 < 30) {
      world.Frame({Key::Up, Key::Left});
    } else {
      world.Frame({Key::Left});
    }
  };
  while (hints->current != "pedal" && frame < 240)
    circle();
  ASSERT_EQ(hints->current, "pedal");
  for (int i = 0; i < 300; ++i)  // most of its seven seconds
    circle();
  ASSERT_EQ(hints->current, "pedal");
  const Object* bike = world.engine.scene().FindWithTag(Enter::kBikeTag);
  Vec3 last = bike->position();
  float ridden = 0;
  test::AllocationCounter::Start();
  bool ended = false;
  for (int i = 0; i < 60 * 9 && hints->current != "hop"; ++i) {
    circle();
    ended = ended || hints->current.empty();
    ridden += Distance(bike->position(), last);
    last = bike->position();
  }
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
  EXPECT_TRUE(ended) << "the pedal hint ended in the frames counted";
  EXPECT_EQ(hints->current, "hop") << "and the next came";
  EXPECT_GT(ridden, 5) << "riding, not standing";
}

}  // namespace
}  // namespace bg
