/*
 * Runs the follow camera frame by frame behind a target that the test places and turns by hand,
 * with no bicycle or physics involved. Build makes the target and the camera, the rig advances the
 * engine, and the tests compare the camera's position, direction and heading with values worked
 * out from a distance of 6, a height of 2 and a look-at height of 1. Some tests add the mouse
 * look, whose state decides whether the camera may swing back behind the target.
 */
#include "cameras/bicycle_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "camera_rig.h"
#include "cameras/perfect_mouse_look.h"

namespace bg::test {
namespace {

// Maps a heading to the range around zero, so 350 becomes -10 and left and right turns can be told
// apart by sign.
float Signed(float degrees) {
  return DeltaAngle(0, degrees);
}

struct FollowFixture : ::testing::Test {
  CameraRig rig;
  Object* target = nullptr;
  Object* camera = nullptr;
  BicycleCamera* follow = nullptr;

  // A target at `at` with heading `yaw`, and a follow camera (with free look when asked).
  void Build(Vec3 at, float yaw, bool withLook = false, bool autoRotate = true) {
    target = rig.engine.scene().CreateObject("Target");
    target->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
    camera = rig.Dormant("Camera");
    if (withLook) camera->AddComponent<PerfectMouseLook>()->autoRotate = autoRotate;
    follow = camera->AddComponent<BicycleCamera>();
    follow->target = target;
    follow->distance = 6;
    follow->height = 2;
    follow->lookAtHeight = 1;
    camera->SetActive(true);
  }
  float cameraYaw() const { return camera->eulerAngles().y; }
};

TEST_F(FollowFixture, SettlesBehindAndAboveLookingAtThePointAboveTheTarget) {
  Build({3, 1, -2}, 30);
  rig.Run(8);
  // The height is 1 + 2 = 3, and 6 behind a heading of 30 is an offset of about (-3, 0, -5.2),
  // which puts the camera near (0, 3, -7.2).
  const Vec3 expected = Vec3{3, 3, -2} + Quat::Euler(0, 30, 0) * Vec3{0, 0, -6};
  EXPECT_NEAR(Distance(camera->position(), expected), 0, 0.01f);
  const Vec3 toLookAt = (Vec3{3, 2, -2} - camera->position()).Normalized();
  EXPECT_NEAR(Dot(camera->forward(), toLookAt), 1, 1e-4f);
}

TEST_F(FollowFixture, StartsAtTheTargetAndBacksOffWithinAFewTenthsOfASecond) {
  Build({0, 0, 0}, 0);
  rig.Frame();
  const float first = FieldOf<float>(*follow, "currentDistance");
  EXPECT_GT(first, 0);
  // Less than half the full distance of 6 after one frame shows that the camera starts close and
  // does not jump out.
  EXPECT_LT(first, 3);
  rig.Run(0.5f);
  EXPECT_NEAR(FieldOf<float>(*follow, "currentDistance"), 6, 0.05f);
}

TEST_F(FollowFixture, FirstFrameLooksAtTheTargetItselfThenAboveIt) {
  Build({0, 0, 0}, 0);
  rig.Frame();
  EXPECT_NEAR(Dot(camera->forward(), (target->position() - camera->position()).Normalized()), 1,
              1e-4f);
  rig.Frame();
  const Vec3 above = target->position() + Vec3{0, 1, 0};
  EXPECT_NEAR(Dot(camera->forward(), (above - camera->position()).Normalized()), 1, 1e-4f);
}

TEST_F(FollowFixture, TurnsTheShortWayRound) {
  Build({0, 0, 0}, 0);
  rig.Run(3);
  target->setRotation(Quat::Euler(0, 350, 0));
  float mostNegative = 0;
  for (int i = 0; i < 120; ++i) {
    rig.Frame();
    const float yaw = Signed(cameraYaw());
    // The short way from 0 to 350 runs through negative angles down to -10, so a positive yaw
    // means the camera is going the long way.
    EXPECT_LE(yaw, 0.01f) << "turned the long way at frame " << i;
    mostNegative = std::min(mostNegative, yaw);
  }
  // The lowest yaw seen must be -10 itself, which rules out both stopping short and overshooting.
  EXPECT_NEAR(mostNegative, -10, 0.05f);
}

// A flip takes the target's nose past the vertical, where its Euler yaw turns half round: the
// camera swung round behind the new yaw and back. It follows the heading the flip keeps.
TEST_F(FollowFixture, AFlipOfTheTargetLeavesTheCameraWhereItWas) {
  for (const float flipSpeed : {360.0f, -360.0f}) {  // degrees a second, back or front
    Build({0, 0, 0}, 40);
    rig.Run(3);
    float worst = 0;
    for (int i = 1; i <= 60; ++i) {
      // Each frame adds 6 degrees, making a full turn in 60 frames. The flip is multiplied on the
      // right, so it turns about the target's own sideways axis and the heading of 40 is kept.
      target->setRotation(Quat::Euler(0, 40, 0) *
                          Quat::AngleAxis(-flipSpeed * i / 60, Vec3::Right()));
      rig.Frame();
      worst = std::max(worst, std::fabs(DeltaAngle(40, cameraYaw())));
    }
    EXPECT_LT(worst, 1) << flipSpeed;
  }
}

TEST_F(FollowFixture, OrbitsWithoutSwingingBackWhileThePlayerLooksAround) {
  // Free look without auto-rotate keeps `movement` set: the camera holds its own heading.
  Build({0, 0, 0}, 0, /*withLook=*/true, /*autoRotate=*/false);
  rig.Run(3);
  const Vec3 offsetBefore = camera->position() - target->position();
  target->setRotation(Quat::Euler(0, 90, 0));
  rig.Run(2);
  const Vec3 offsetAfter = camera->position() - target->position();
  EXPECT_NEAR(Distance(offsetBefore, offsetAfter), 0, 0.01f);
}

TEST_F(FollowFixture, SwingsBackBehindTheTargetOnceTheLookIsReleased) {
  Build({0, 0, 0}, 0, /*withLook=*/true, /*autoRotate=*/true);
  rig.Run(2);
  // The drag has to move the camera clearly off centre first, or the return to 0 would prove
  // nothing.
  for (int i = 0; i < 20; ++i)
    rig.Frame(1.0f / 60, {3, 0});  // drag sideways
  EXPECT_GT(std::fabs(Signed(cameraYaw())), 20);
  rig.Run(4);
  EXPECT_NEAR(Signed(cameraYaw()), 0, 0.5f);
}

TEST_F(FollowFixture, HeightRateFollowsTheFixedStepNotTheFrameTime) {
  auto firstStepRise = [this](float fixedDt) {
    Build({0, 0, 0}, 0);
    rig.engine.time().setFixedDeltaTime(fixedDt);
    // Placing the camera at height 0 leaves a gap of exactly 2 to the wanted height.
    camera->setPosition({0, 0, -6});
    rig.Frame();
    return camera->position().y;  // from 0 towards 2
  };
  const float full = firstStepRise(0.02f);
  const float half = firstStepRise(0.01f);
  // The rise is the gap of 2 times a rate of 2 times the fixed step: 0.08 for 0.02 and 0.04 for
  // 0.01. The frame time is 1/60 in both runs, so the halving can only come from the fixed step.
  EXPECT_NEAR(full, 2 * 2 * 0.02f, 1e-5f);
  EXPECT_NEAR(half, full / 2, 1e-5f);
}

TEST_F(FollowFixture, WithoutATargetNothingMoves) {
  Build({0, 0, 0}, 0);
  follow->target = nullptr;
  camera->setPosition({1, 2, 3});
  rig.Run(1);
  EXPECT_EQ(camera->position(), (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace bg::test
