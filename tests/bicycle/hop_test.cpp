/*
 * Checks how the bunny hop charges, decays and clears its flag, with Space driven through
 * BikeWorld. Key changes take effect in the next Frame, so each release is followed by a frame
 * before anything is measured. The tests read the charge and the flag from the controller, and the
 * velocity from its rigid body.
 */
#include <gtest/gtest.h>

#include "bike_world.h"

namespace bg::test {
namespace {

TEST(BicycleHop, ChargeApproachesOneMinusEightFrameTimes) {
  for (float dt : {1.0f / 60, 1.0f / 30}) {
    BikeWorld w;
    w.LoadOrFail("BikeLab");
    w.Run(0.5f, dt);
    w.Hold(Key::Space);
    w.Run(1.0f, dt);
    // The limit depends on the frame time: about 0.867 at 60 frames per second and 0.733 at 30.
    EXPECT_NEAR(w.bike().bunnyHopAmount, 1 - 8 * dt, 1e-3f) << "frame time " << dt;
    EXPECT_TRUE(w.bike().isBunnyHopping);
    // After the release the charge stays at most 1 and decays by (1 - 8 dt) per frame.
    w.Release(Key::Space);
    w.Frame(dt);
    const float released = w.bike().bunnyHopAmount;
    EXPECT_LE(released, 1.0f);
    w.Frame(dt);
    EXPECT_NEAR(w.bike().bunnyHopAmount, released * (1 - 8 * dt), 1e-5f);
  }
}

TEST(BicycleHop, ReleaseInTheAirAddsNoVelocity) {
  // Both worlds fall for the same number of frames, so a difference in vertical speed can only
  // come from the hop.
  BikeWorld hopping, falling;
  for (BikeWorld* w : {&hopping, &falling}) {
    w->LoadLab("bicycle_road", "{}", {0, 30, 0});
    w->Run(0.2f);
  }
  hopping.Hold(Key::Space);
  hopping.Run(0.3f);
  falling.Run(0.3f);
  const float charged = hopping.bike().bunnyHopAmount;
  hopping.Release(Key::Space);
  hopping.Frame();
  falling.Frame();
  hopping.Frame();
  falling.Frame();
  EXPECT_NEAR(hopping.bike().rb->velocity().y, falling.bike().rb->velocity().y, 1e-4f);
  EXPECT_LT(hopping.bike().bunnyHopAmount, charged) << "the charge decays from the release on";
}

TEST(BicycleHop, HopFlagClearsHalfASecondAfterReleaseEvenWhenHeldAgain) {
  BikeWorld w;
  w.LoadOrFail("BikeLab");
  w.Run(0.5f);
  w.Hold(Key::Space);
  w.Run(0.2f);
  w.Release(Key::Space);
  w.Frame();
  const float releasedAt = w.time();
  w.Run(0.2f);
  w.Hold(Key::Space);
  float clearedAt = -1;
  // Forty frames from 0.2 s after the release reach to about 0.87 s, well past the expected 0.5 s.
  // If the flag stays set, clearedAt remains -1 and the assertion fails.
  for (int i = 0; i < 40 && clearedAt < 0; ++i) {
    w.Frame();
    if (!w.bike().isBunnyHopping) clearedAt = w.time();
  }
  ASSERT_GT(clearedAt, 0);
  EXPECT_NEAR(clearedAt - releasedAt, 0.5f, 1.5f / 60);
  w.Frame();
  EXPECT_TRUE(w.bike().isBunnyHopping) << "held again, the next frame sets it back";
}

}  // namespace
}  // namespace bg::test
