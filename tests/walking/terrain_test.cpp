#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "walking_fixture.h"

namespace bg::test {
namespace {

// Walking forward (W) across whatever the test built, from the origin along +z.
class TerrainTest : public WalkingTest {
 protected:
  // Holds W for `seconds`; the lowest and highest feet seen and whether it ever left the ground.
  struct Walked {
    float minY = 1e9f, maxY = -1e9f;
    int airborneFrames = 0;
  };
  Walked WalkForward(float seconds) {
    Walked w;
    Hold(Key::W);
    for (int i = 0; i * kFrame < seconds; ++i) {
      engine.Tick(kFrame);
      w.minY = std::min(w.minY, Feet().y);
      w.maxY = std::max(w.maxY, Feet().y);
      w.airborneFrames += walker->IsGrounded() ? 0 : 1;
    }
    return w;
  }
};

TEST_F(TerrainTest, RunsOnFlatGroundWithoutSinkingOrLeavingIt) {
  AddWalker();
  const Walked w = WalkForward(2);
  EXPECT_NEAR(Feet().x, 0, 1e-4f);
  EXPECT_NEAR(Feet().z, walker->runSpeed * 2, 0.6f);  // less the first tenths accelerating
  EXPECT_GE(w.minY, -1e-4f);
  EXPECT_LE(w.maxY, 0.01f);
  EXPECT_EQ(w.airborneFrames, 0);
  EXPECT_NEAR(walker->speed(), walker->runSpeed, 1e-3f);
}

TEST_F(TerrainTest, ClimbsANormalStairAndIsStoppedByAStepTooHigh) {
  struct Case {
    float rise;
    bool climbs;
  } cases[] = {{0.15f, true}, {0.2f, true}, {0.5f, false}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rise);
    Stair(c.rise, 0.3f, 6, 2, x);
    AddWalker({x, 0, 0});
    x += 10;
    const Walked w = WalkForward(4);
    const float top = c.rise * 6;
    if (c.climbs) {
      EXPECT_NEAR(Feet().y, top, 0.01f);
      EXPECT_GT(Feet().z, 2 + 0.3f * 6);
      // Every step is taken walking, not by a hop.
      EXPECT_EQ(w.airborneFrames, 0);
    } else {
      EXPECT_LT(w.maxY, 0.01f);
      EXPECT_NEAR(Feet().z, 2 - walker->radius, 0.01f);
    }
  }
}

TEST_F(TerrainTest, WalksUpSlopesUpToTheLimitAndNotSteeperOnes) {
  struct Case {
    float degrees;
    bool climbs;
  } cases[] = {{14, true}, {30, true}, {44, true}, {50, false}, {60, false}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    Slope(c.degrees, 2, 6, x);
    AddWalker({x, 0, 0});
    x += 10;
    const Walked w = WalkForward(3);
    if (c.climbs) {
      // To the top, 6 m up the slope, then off its back.
      EXPECT_NEAR(w.maxY, 6 * std::tan(c.degrees * 3.14159265f / 180), 0.1f);
      EXPECT_GT(Feet().z, 8);
    } else {
      // The step height is the most a walker gains on a wall of a slope.
      EXPECT_LT(w.maxY, walker->stepOffset);
      EXPECT_LT(Feet().z, 2.5f);
    }
  }
}

TEST_F(TerrainTest, SlidesDownASteepSlopeAndStandsAtItsFoot) {
  Slope(55, 0, 4);  // 5.7 m high at z = 4
  AddWalker({0, 4.0f, 2.2f});
  bool groundedOnSlope = false;
  const int frames = FramesUntil(4, [&] {
    groundedOnSlope |= walker->IsGrounded() && Feet().y > 0.3f;
    return walker->IsGrounded() && Feet().y < 0.01f;
  });
  EXPECT_LT(frames * kFrame, 4);
  EXPECT_FALSE(groundedOnSlope);
  EXPECT_LT(Feet().z, 0.2f);  // at the foot, in front of the slope
  EXPECT_GE(Feet().y, -1e-4f);
}

TEST_F(TerrainTest, WalksUpTheKickerAndOffItsBack) {
  Slope(14.04f, 17, 6);  // the test scenes' kicker: 1.5 m over 6 m
  AddWalker({0, 0, 14});
  const Walked w = WalkForward(3.5f);
  EXPECT_NEAR(w.maxY, 1.5f, 0.05f);
  EXPECT_GT(Feet().z, 23);  // over the top and down its 1.5 m back
  EXPECT_NEAR(Feet().y, 0, 0.01f);
  EXPECT_TRUE(walker->IsGrounded());
}

TEST_F(TerrainTest, AWallStopsTheWalkerDeadAndItSlidesAlongItAtAnAngle) {
  StaticBox("Wall", {0, 1.5f, 3.25f}, {20, 3, 0.5f});
  AddWalker();
  WalkForward(1.5f);
  const float stop = 3 - walker->radius;
  EXPECT_NEAR(Feet().z, stop, 0.01f);
  // Pressing on: not a tenth of a millimetre of shaking, no climbing.
  float minZ = Feet().z, maxZ = Feet().z;
  for (int i = 0; i < 60; ++i) {
    engine.Tick(kFrame);
    minZ = std::min(minZ, Feet().z);
    maxZ = std::max(maxZ, Feet().z);
    EXPECT_NEAR(Feet().y, 0, 0.005f);
  }
  EXPECT_LT(maxZ - minZ, 1e-4f);

  // Pushing into it at 45 degrees keeps the along-wall part of the walk.
  Release(Key::W);
  Frames(30);
  input.SetKey(Key::W, true);
  input.SetKey(Key::D, true);
  const float x0 = Feet().x;
  Frames(60);
  EXPECT_GT(Feet().x - x0, 1.5f);
  EXPECT_NEAR(Feet().z, stop, 0.01f);
}

TEST_F(TerrainTest, FeetPutBelowTheGroundComeBackOnTopOfIt) {
  Slope(20, 2);
  // On flat ground, and on a slope 3 m up it, where its surface is 1.09 m high.
  const float onSlope = 3 * std::tan(20 * 3.14159265f / 180);
  struct Case {
    Vec3 at;
    float surface;
  } cases[] = {{{0, -0.2f, 0}, 0}, {{0, onSlope - 0.25f, 5}, onSlope}};
  for (const Case& c : cases) {
    AddWalker(c.at);
    Frames(2);
    // On a slope a round capsule's lowest point is above the surface under its axis.
    const float lift =
        c.surface > 0 ? walker->radius * (1 / std::cos(20 * 3.14159265f / 180) - 1) : 0;
    EXPECT_NEAR(Feet().y, c.surface + lift, 0.005f) << c.at.z;
    EXPECT_TRUE(walker->IsGrounded());
    // And stays there: walkable ground holds a character that stands still.
    const Vec3 standing = Feet();
    Frames(120);
    EXPECT_LT(Distance(Feet(), standing), 1e-4f) << c.at.z;
  }
}

TEST_F(TerrainTest, PushingIntoACornerOrATipNeitherShakesNorEscapes) {
  // Two 8 m walls at 45 degrees to the walking line. In a V their inner faces meet ahead at
  // z = 9; in a tip their ends cross at z = 3.3, the crossing a notch 1.6 mm wide.
  struct Case {
    const char* what;
    float turn;  // of the right-hand wall, about y; the left one is mirrored
    float minZ, maxZ;
  } cases[] = {{"V", 45, 7.5f, 9}, {"tip", -45, 2.9f, 3.1f}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (float side : {-1.0f, 1.0f}) {
      Object* wall = StaticBox("Wall", {}, {8, 3, 0.2f});
      const Vec3 along{side * 0.7071f, 0, -0.7071f};
      wall->SetPositionAndRotation(Vec3{x, 1.5f, 9} + along * 4,
                                   Quat::AngleAxis(side * c.turn, Vec3::Up()));
    }
    AddWalker({x, 0, 0});
    WalkForward(3);
    const Vec3 stopped = Feet();
    float drift = 0;
    for (int i = 0; i < 60; ++i) {
      engine.Tick(kFrame);
      drift = std::max(drift, Distance(Feet(), stopped));
    }
    EXPECT_LT(drift, 1e-4f);
    EXPECT_NEAR(Feet().x, x, 0.01f);
    EXPECT_GT(Feet().z, c.minZ);  // against the walls, not through them
    EXPECT_LT(Feet().z, c.maxZ);
    EXPECT_NEAR(Feet().y, 0, 0.005f);
    x += 20;
  }
}

TEST_F(TerrainTest, NeverEndsUpBelowTheGround) {
  // A fall at the speed limit, in frames as long as the loop allows.
  AddWalker({0, 60, 0});
  for (int i = 0; i < 40; ++i) {
    engine.Tick(Time::kMaxFrameDuration);
    ASSERT_GE(Feet().y, -1e-4f) << i;
  }
  EXPECT_TRUE(walker->IsGrounded());
  EXPECT_NEAR(Feet().y, 0, 0.01f);
}

}  // namespace
}  // namespace bg::test
